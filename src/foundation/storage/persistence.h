// The three OLE persistence interfaces, on top of what each class writes itself.
#pragma once

#include <string>

#include "com/implements.h"
#include "foundation/storage/version_info.h"

namespace fixtara {

class CPersistStorageBase : public Implements<IPersistStorage> {
public:
    STDMETHODIMP IsDirty() noexcept override;
    STDMETHODIMP InitNew(IStorage*) noexcept override;
    STDMETHODIMP Load(IStorage* storage) noexcept override;
    STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) noexcept override;
    STDMETHODIMP SaveCompleted(IStorage*) noexcept override { return S_OK; }
    STDMETHODIMP HandsOffStorage() noexcept override { return S_OK; }

protected:
    // The object's own record, in either direction.
    virtual void Serialize(CArchiveBase& archive) = 0;
    virtual CFXDVersionInfoHolder& VersionInfo() noexcept = 0;

    // All but the version record. A class with children overrides both.
    virtual void LoadElements(IStorage* storage) { LoadFromContentsStream(storage); }
    virtual void SaveElements(IStorage* storage, BOOL /*sameAsLoad*/) { SaveToContentsStream(storage); }

    // The stream "CONTENTS": the class identifier, then the record.
    void LoadFromContentsStream(IStorage* storage);
    void SaveToContentsStream(IStorage* storage);
};

// A bare stream holds the record alone, without class identifier or version.
class CPersistStreamInitBase : public Implements<IPersistStreamInit, IPersistStream> {
public:
    STDMETHODIMP IsDirty() noexcept override { return S_FALSE; }
    STDMETHODIMP Load(IStream* stream) noexcept override;
    STDMETHODIMP Save(IStream* stream, BOOL) noexcept override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() noexcept override { return S_OK; }

protected:
    virtual void SerializeStream(CArchiveBase& archive) = 0;
};

// A compound file for an object with IPersistStorage, else the bytes of its IPersistStream.
class CPersistFileBase : public Implements<IPersistFile> {
public:
    STDMETHODIMP IsDirty() noexcept override { return S_FALSE; }
    STDMETHODIMP Load(LPCOLESTR path, DWORD mode) noexcept override;
    STDMETHODIMP Save(LPCOLESTR path, BOOL remember) noexcept override;
    STDMETHODIMP SaveCompleted(LPCOLESTR) noexcept override { return S_OK; }
    STDMETHODIMP GetCurFile(LPOLESTR* out) noexcept override;

private:
    std::wstring fileName_;
};

// The one child "PhotometricObj". Saving null removes it.
ComPtr<IPhotometricObj> LoadPhotometricObjStorage(IStorage* parent);
void SavePhotometricObjStorage(IStorage* parent, IUnknown* photometricObj, BOOL sameAsLoad);

}  // namespace fixtara
