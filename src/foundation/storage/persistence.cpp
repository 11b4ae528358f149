/*
 * Turns the OLE calls to load and save into calls of the virtual methods by which a class writes
 * its own record. A storage gets the version record first and then the elements, by default the
 * one contents stream; a bare stream goes straight to SerializeStream. The file form writes
 * nothing itself: it asks the object for IPersistStorage, and otherwise for IPersistStream, and
 * passes the work to that interface.
 */
#include "foundation/storage/persistence.h"

#include "com/property.h"
#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/files.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"

namespace fixtara {

constexpr wchar_t kContents[] = L"CONTENTS";
constexpr wchar_t kPhotometricObj[] = L"PhotometricObj";

// The storage form keeps no dirty state: an object that also has IPersistStreamInit answers
// through it, and one without it gets E_FAIL.
STDMETHODIMP CPersistStorageBase::IsDirty() noexcept {
    const auto stream = TryAs<IPersistStreamInit>(this);
    return stream ? stream->IsDirty() : E_FAIL;
}

STDMETHODIMP CPersistStorageBase::InitNew(IStorage* storage) noexcept {
    if (!storage) return E_INVALIDARG;
    const auto stream = TryAs<IPersistStreamInit>(this);
    return stream ? stream->InitNew() : E_FAIL;
}

STDMETHODIMP CPersistStorageBase::Load(IStorage* storage) noexcept {
    if (!storage) return E_INVALIDARG;
    const auto load = [&] {
        VersionInfo().LoadFromStorage(storage);
        LoadElements(storage);
    };
    return Guard(load, STG_E_DOCFILECORRUPT);
}

STDMETHODIMP CPersistStorageBase::Save(IStorage* storage, BOOL sameAsLoad) noexcept {
    if (!storage) return E_INVALIDARG;
    return Guard([&] {
        SaveBalanced(storage, [&](IStorage* staged) {
            VersionInfo().SaveToStorage(staged);
            SaveElements(staged, sameAsLoad);
        });
    });
}

void CPersistStorageBase::LoadFromContentsStream(IStorage* storage) {
    ReadRecord(storage, kContents, [&](CArchiveBase& archive) {
        // The class identifier is read only to move past it and is not compared with the object's
        // own; without this read its 16 bytes would be taken for the start of the record.
        archive.ReadGuid();
        Serialize(archive);
    });
}

void CPersistStorageBase::SaveToContentsStream(IStorage* storage) {
    WriteRecord(storage, kContents, [&](CArchiveBase& archive) {
        CLSID classId;
        Check(GetClassID(&classId));
        // Must stay the first thing written, because LoadFromContentsStream takes an identifier
        // off before it hands the archive to Serialize.
        archive.WriteGuid(classId);
        Serialize(archive);
    });
}

STDMETHODIMP CPersistStreamInitBase::Load(IStream* stream) noexcept {
    if (!stream) return E_INVALIDARG;
    CStreamArchive archive(stream, ArchiveMode::Load);
    // Loading and storing run the same SerializeStream, and the mode of the archive sets the
    // direction, so one method fixes the order of the fields for both.
    return Guard([&] { SerializeStream(archive); }, STG_E_DOCFILECORRUPT);
}

STDMETHODIMP CPersistStreamInitBase::Save(IStream* stream, BOOL) noexcept {
    if (!stream) return E_INVALIDARG;
    CStreamArchive archive(stream, ArchiveMode::Store);
    return Guard([&] { SerializeStream(archive); });
}

STDMETHODIMP CPersistFileBase::Load(LPCOLESTR path, DWORD mode) noexcept {
    if (!path) return E_INVALIDARG;
    return Guard([&] {
        // A compound file that does not open is answered as it is, not tried again as a stream.
        const auto persistStorage = TryAs<IPersistStorage>(this);
        if (persistStorage && IsCompoundFile(path)) {
            const auto root = OpenCompoundFile(path, mode);
            fileName_ = path;
            return persistStorage->Load(root);
        }
        const auto persistStream = As<IPersistStream>(this);
        return persistStream->Load(OpenFileStream(path));
    });
}

STDMETHODIMP CPersistFileBase::Save(LPCOLESTR path, BOOL remember) noexcept {
    return Guard([&] {
        // A null path means the name kept from an earlier load or save.
        std::wstring name = path ? path : fileName_;
        if (TryAs<IPersistStorage>(this)) {
            SaveCompoundFile(name.c_str(), [&](IStorage* root) { SaveObjectToStorage(this, root, FALSE); });
        } else {
            // The object is written to memory first, so a failure of its own Save comes before the
            // file is touched.
            const auto stream = CreateMemoryStream();
            Check(As<IPersistStream>(this)->Save(stream, TRUE));
            // The save leaves the position behind what it wrote, and the reading has to start at
            // the first byte.
            Rewind(stream);
            SaveBytesToFile(name.c_str(), ReadAllBytes(stream));
        }
        // Reached only when no step above has thrown, so a failed save keeps the earlier name.
        if (remember) fileName_ = std::move(name);
    });
}

STDMETHODIMP CPersistFileBase::GetCurFile(LPOLESTR* out) noexcept {
    // Cleared before anything can fail, so a caller never finds a stale pointer after an error.
    if (out) *out = nullptr;
    return Guard([&] {
        Require(out != nullptr, E_POINTER);
        // Hosts have always been handed a block of at least 512 characters.
        std::wstring block = fileName_;
        // The added one keeps room for the terminator, and resize pads with zeros: a name of 20
        // characters gives 512, one of 512 gives 513. The caller frees the block with
        // CoTaskMemFree.
        block.resize(std::max<std::size_t>(block.size() + 1, 512));
        *out = CopyToTaskMem<wchar_t>(block).Detach();
    });
}

ComPtr<IPhotometricObj> LoadPhotometricObjStorage(IStorage* parent) {
    return CreateObjectFromStorage<IPhotometricObj>(OpenSubStorage(parent, kPhotometricObj));
}

void SavePhotometricObjStorage(IStorage* parent, IUnknown* photometricObj, BOOL sameAsLoad) {
    if (photometricObj) {
        SaveObjectToSubStorage(parent, photometricObj, kPhotometricObj, sameAsLoad);
    } else {
        DestroyElements(parent, kPhotometricObj);
    }
}

}  // namespace fixtara
