#include "emission/photometric_obj/photometric_obj.h"

#include "foundation/storage/files.h"
#include "photometry/import/import.h"

namespace fixtara {

using namespace LuminairePutInGraphs;

// What a parser leaves is brought up to date, whatever the order in which it set the angles and the intensities.
STDMETHODIMP CPhotometricObj::LoadFile(BSTR path) noexcept {
    if (!path) return E_INVALIDARG;
    if (StrStrIW(PathFindFileNameW(path), L".XML")) return LoadXMLFile(path);
    return Guard([&] {
        RequireExistingFile(path);
        CTextFile file(path);
        ReadPhotometricFile(file, {Unknown()});
        RecalcDerivedValues();
        url_ = path;
    });
}

STDMETHODIMP CPhotometricObj::LoadFromSafearray(VARIANT* bytes) noexcept {
    return Guard([&] {
        CTextFile file = TextFromSafeArray(bytes);
        ReadPhotometricFile(file, {Unknown()});
        RecalcDerivedValues();
    });
}

STDMETHODIMP CPhotometricObj::get_LVKPicture(IPictureDisp** out) noexcept {
    return GetResult(out, [&] { return GetObjectLVKPicture(*this); });
}

STDMETHODIMP CPhotometricObj::get_LVKPicture(IDispatch** out) noexcept {
    return GetResult(out, [&] { return As<IDispatch>(GetObjectLVKPicture(*this)); });
}

}  // namespace fixtara
