/*
 * Offers an object as clipboard data, and accepts such data, by way of one table of directions,
 * formats and media. GetData and SetData look up a row and pass the object and the medium to its
 * handler, which saves the object into a new compound file or loads it from one. QueryGetData and
 * EnumFormatEtc consult the same table, so a new row shows up in them too. The searches throw, and
 * Guard or GetResult turns that into the HRESULT for the caller.
 */
#include "product/product/data_object.h"

#include <array>
#include <vector>

#include "com/object.h"
#include "com/property.h"
#include "foundation/clipboard_formats.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"

namespace fixtara {
namespace {

// No row has this direction, so GetDataHere ends in one of FindFormat's refusals.
constexpr DWORD kGetHere = 0x80000001;

using MediumRelease = Owner<STGMEDIUM*, ReleaseStgMedium>;

void RenderStorage(IUnknown* object, STGMEDIUM& medium) {
    ComPtr<IStorage> storage = CreateMemoryDocfile(nullptr, true);
    SaveObjectToStorage(object, storage, FALSE);
    // The medium is filled after the save, so a save that throws leaves it empty and the ComPtr
    // releases the storage. Detach passes that reference on to whoever releases the medium.
    medium.pstg = storage.Detach();
    medium.tymed = TYMED_ISTORAGE;
}

void AcceptStorage(IUnknown* object, STGMEDIUM& medium) { LoadObjectFromStorage(medium.pstg, object); }

void RenderHGlobal(IUnknown* object, STGMEDIUM& medium) {
    medium.hGlobal = CGlobalStorage::FromObject(object, FALSE).Detach();
    medium.tymed = TYMED_HGLOBAL;
}

// From a copy, because the block is the caller's, and opening a compound file may write to it.
void AcceptHGlobal(IUnknown* object, STGMEDIUM& medium) {
    CGlobalStorage copy;
    copy.SetData(LockedBytes(medium.hGlobal).Get());
    LoadObjectFromStorage(copy.OpenDocfile(), object);
}

// `medium` holds a single TYMED bit. FindFormat tests it against a mask and FindMedium compares it
// for equality, and both rely on that.
struct DataFormatEntry {
    DWORD direction;
    CLIPFORMAT format;
    DWORD medium;
    void (*handler)(IUnknown* object, STGMEDIUM& medium);
};

std::array<DataFormatEntry, 4> GetDataFormatTable() noexcept {
    // The order counts. AcceptDataOf takes the first row, which must stay the one that gets a
    // storage, and a caller who allows both media is served by the earlier row.
    return {{{DATADIR_GET, g_cfProductData, TYMED_ISTORAGE, RenderStorage},
             {DATADIR_SET, g_cfProductData, TYMED_ISTORAGE, AcceptStorage},
             {DATADIR_GET, g_cfProductData, TYMED_HGLOBAL, RenderHGlobal},
             {DATADIR_SET, g_cfProductData, TYMED_HGLOBAL, AcceptHGlobal}}};
}

template <class Fits>
DataFormatEntry FindRow(DWORD direction, const FORMATETC* wanted, Fits&& fits, HRESULT otherwise) {
    for (const DataFormatEntry& row : GetDataFormatTable()) {
        // Returned as a copy, because the table is a temporary that ends with the loop.
        if (row.direction == direction && row.format == wanted->cfFormat && fits(row.medium)) return row;
    }
    Throw(otherwise);
}

DataFormatEntry FindFormat(DWORD direction, const FORMATETC* wanted) {
    Require(wanted != nullptr, E_POINTER);
    Require(wanted->dwAspect == DVASPECT_CONTENT, DV_E_DVASPECT);
    return FindRow(
        direction, wanted, [&](DWORD medium) { return (medium & wanted->tymed) != 0; }, DV_E_FORMATETC);
}

// A medium holds one kind, which the format must take: under any other `tymed` its handle would be read as another.
DataFormatEntry FindMedium(const FORMATETC* wanted, DWORD kind) {
    // Called for its errors alone: a null format, another aspect or an unknown format is reported
    // here, so that DV_E_TYMED below is left for a medium of the wrong kind.
    FindFormat(DATADIR_SET, wanted);
    return FindRow(
        DATADIR_SET, wanted, [&](DWORD medium) { return medium == kind && (wanted->tymed & kind) != 0; }, DV_E_TYMED);
}

FORMATETC FormatOf(const DataFormatEntry& row) noexcept {
    return {row.format, nullptr, DVASPECT_CONTENT, -1, row.medium};
}

// Walks a list of its own and holds a reference to the data object. `next_` never exceeds the size
// of the list.
class FormatEnumerator final : public Object<IEnumFORMATETC> {
public:
    FormatEnumerator(IDataObject* owner, std::vector<FORMATETC> formats, std::size_t next = 0)
        : owner_(owner), formats_(std::move(formats)), next_(next) {}

    STDMETHODIMP Next(ULONG count, FORMATETC* out, ULONG* fetched) noexcept override {
        if (!out || (count != 1 && !fetched)) return E_POINTER;
        // Taken before Skip moves `next_`. With two formats and a count of 3, two are copied,
        // *fetched becomes 2 and the result is S_FALSE.
        const auto first = formats_.begin() + next_;
        const HRESULT result = Skip(count);
        const FORMATETC* end = std::copy(first, formats_.begin() + next_, out);
        if (fetched) *fetched = static_cast<ULONG>(end - out);
        return result;
    }

    STDMETHODIMP Skip(ULONG count) noexcept override {
        const std::size_t step = std::min<std::size_t>(count, formats_.size() - next_);
        next_ += step;
        return step == count ? S_OK : S_FALSE;
    }

    STDMETHODIMP Reset() noexcept override { return Put(next_, 0); }

    STDMETHODIMP Clone(IEnumFORMATETC** out) noexcept override {
        return GetResult(out, [&] { return Make<FormatEnumerator>(owner_, formats_, next_); });
    }

private:
    ComPtr<IDataObject> owner_;
    std::vector<FORMATETC> formats_;
    std::size_t next_;
};

}  // namespace

STDMETHODIMP ITrelixDataObjectImpl::GetData(FORMATETC* format, STGMEDIUM* medium) noexcept {
    if (!medium) return E_POINTER;
    return Guard([&] {
        // Found before the medium is cleared, so a refused format leaves the caller's medium
        // alone, while a handler that fails leaves it empty.
        const DataFormatEntry row = FindFormat(DATADIR_GET, format);
        *medium = {};
        row.handler(this, *medium);
    });
}

STDMETHODIMP ITrelixDataObjectImpl::GetDataHere(FORMATETC* format, STGMEDIUM* medium) noexcept {
    if (!medium) return E_POINTER;
    return Guard([&] { FindFormat(kGetHere, format).handler(this, *medium); });
}

STDMETHODIMP ITrelixDataObjectImpl::QueryGetData(FORMATETC* format) noexcept {
    return Guard([&] { FindFormat(DATADIR_GET, format); });
}

STDMETHODIMP ITrelixDataObjectImpl::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) noexcept {
    if (!medium) return E_POINTER;
    return Guard([&] {
        FindMedium(format, medium->tymed).handler(this, *medium);
        // Only a call that succeeds takes the medium: after a failure the host still owns it, and frees it.
        const MediumRelease taken(release ? medium : nullptr);
    });
}

STDMETHODIMP ITrelixDataObjectImpl::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) noexcept {
    return GetResult(out, [&] {
        std::vector<FORMATETC> formats;
        for (const DataFormatEntry& row : GetDataFormatTable()) {
            // A direction without rows gives an empty enumerator, not an error.
            if (row.direction == direction) formats.push_back(FormatOf(row));
        }
        return Make<FormatEnumerator>(this, std::move(formats));
    });
}

STDMETHODIMP ITrelixDataObjectImpl::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                            DWORD* connection) noexcept {
    if (!AreGiven(format, sink, connection)) return E_POINTER;
    return Guard([&] {
        // Made for the first connection. Until then DUnadvise answers OLE_E_NOCONNECTION and
        // EnumDAdvise E_FAIL.
        if (!adviseHolder_) Check(CreateDataAdviseHolder(&adviseHolder_));
        return adviseHolder_->Advise(this, format, flags, sink, connection);
    });
}

STDMETHODIMP ITrelixDataObjectImpl::EnumDAdvise(IEnumSTATDATA** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return adviseHolder_ ? adviseHolder_->EnumAdvise(out) : E_FAIL;
}

void ITrelixDataObjectImpl::AcceptDataOf(IUnknown* source) {
    FORMATETC format = FormatOf(GetDataFormatTable().front());
    STGMEDIUM medium{};
    Check(As<IDataObject>(source)->GetData(&format, &medium));
    // Built once GetData has succeeded, and frees the medium whether or not SetData does. SetData
    // must therefore get FALSE: with TRUE the medium would be released twice.
    const MediumRelease afterwards(&medium);
    Check(SetData(&format, &medium, FALSE));
}

}  // namespace fixtara
