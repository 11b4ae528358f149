// An object on the clipboard: its compound file, as a storage or as a block of memory.
#pragma once

#include "com/com_ptr.h"
#include "com/implements.h"
#include "com/property.h"

namespace fixtara {

// The object must have IPersistStorage. What it accepts is loaded into it, and adds to what it holds.
class ITrelixDataObjectImpl : public Implements<IDataObject> {
public:
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override;
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) noexcept override;
    STDMETHODIMP QueryGetData(FORMATETC* format) noexcept override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) noexcept override {
        return AreGiven(format, canonical) ? E_NOTIMPL : E_POINTER;
    }
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) noexcept override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) noexcept override;
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) noexcept override;
    STDMETHODIMP DUnadvise(DWORD connection) noexcept override {
        return adviseHolder_ ? adviseHolder_->Unadvise(connection) : OLE_E_NOCONNECTION;
    }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) noexcept override;

protected:
    void AcceptDataOf(IUnknown* source);

private:
    ComPtr<IDataAdviseHolder> adviseHolder_;
};

}  // namespace fixtara
