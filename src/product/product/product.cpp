/*
 * Holds the longer methods of a product: composing its identifying texts, taking in children,
 * summing its record and finishing an import. Children arrive as IUnknown, are asked for the
 * interface that the product needs, and are told their product through put_Product. What throws on
 * the way is turned into an HRESULT by Guard or GetResult.
 */
#include "product/product/product.h"

#include "foundation/checksum/crc32.h"
#include "foundation/storage/global_storage.h"
#include "foundation/text/numbers.h"

namespace fixtara {
namespace {

// In metres, for a mounting type without a height of its own.
constexpr double kUsualMountingHeight = 1.8;

double ValueOr(const MountingValues& values, long type, double otherwise) noexcept {
    const auto found = values.find(type);
    return found == values.end() ? otherwise : found->second;
}

}  // namespace

// Files often name a brand or a database behind a slash.
STDMETHODIMP CProduct::put_Manufacturer(BSTR value) noexcept {
    if (!value) return E_INVALIDARG;
    return Guard([&] {
        const std::wstring name = NormalizeManufacturer(value);
        // "Brand/Database" is kept as "Brand". Without a slash find gives npos, and substr keeps
        // the whole name.
        manufacturer_ = name.substr(0, name.find(L'/'));
    });
}

std::wstring CProduct::BuildIDString(LANGID language) const {
    return manufacturer_ + L' ' + std::wstring(texts_.Text(&Texts::articleNo, language)) + L' ' +
           std::wstring(texts_.Text(&Texts::articleName, language));
}

STDMETHODIMP CProduct::get_UniqueID(BSTR* out) noexcept {
    return GetResult(out, [&] { return manufacturer_ + L' ' + FormatHex(articleId_, Letters::Lower); });
}

double CProduct::DistanceFor(long type) const noexcept { return ValueOr(distances_, type, 0); }

double CProduct::HeightFor(long type) const noexcept { return ValueOr(heights_, type, kUsualMountingHeight); }

HRESULT CProduct::PutMountingValue(MountingValues& values, long type, double value) noexcept {
    // A second value for a type replaces the first. A refused type adds no entry.
    return IsOneOfBits(type, MT_LAST) ? Guard([&] { values[type] = value; }) : E_INVALIDARG;
}

HRESULT CProduct::AddItem(IUnknown* item) noexcept {
    if (!item) return E_POINTER;
    const auto added = TryAs<IDataItem7>(item);
    if (!added) return E_INVALIDARG;
    return Guard([&] {
        dataItems_.Add(added);
        added->put_Product(this);
        // Both start at 0 and the results of the two calls are ignored, so an item that cannot
        // answer counts as having no children and not using the mode.
        long children = 0, advanced = 0;
        added->get_NrDataItems(&children);
        added->get_UseAdvancedJointMode(&advanced);
        if (children != 0 || advanced != 0) SetAdvancedJointMode();
    });
}

HRESULT CProduct::AddUserItem(IUnknown* item) noexcept {
    if (!item) return E_POINTER;
    const auto added = TryAs<IUserDataItem>(item);
    if (!added) return E_INVALIDARG;
    return Guard([&] {
        added->put_Product(this);
        userDataItems_.Add(added);
    });
}

// The catalogue that the product had is let go first, even when the new one is refused.
// An object of another kind leaves the catalogue that the product has.
HRESULT CProduct::TakeFilters(IUnknown* controller) noexcept {
    return Guard([&] {
        ComPtr<IFilterController> taken;
        // Throws for another kind of object before filters_ is touched. Null skips both steps and
        // so clears filters_.
        if (controller) taken = As<IFilterController>(controller);
        if (taken) taken->put_Product(this);
        filters_ = std::move(taken);
    });
}

STDMETHODIMP CProduct::GetUserPictureAsSafearray(PictureFormat format, long index, VARIANT* out) noexcept {
    return GetResult(out, [&] {
        ComPtr<IPicture> picture;
        Check(get_UserPicture(index, &picture));
        return PictureToSafeArray(picture, format);
    });
}

STDMETHODIMP CProduct::AddUserPictureFromSafearray(VARIANT* bytes) noexcept {
    return Guard([&] { userPictures_.AddFromStream(CGlobalStorage::FromSafeArray(bytes).OpenStream()); });
}

long CProduct::ComputeChecksum() {
    CMemoryArchive archive;
    Serialize(archive);
    return static_cast<long>(CalcCRC32(archive.Content()));
}

STDMETHODIMP CProduct::VerifyChecksum(long* out) noexcept {
    // Zero first, so that a caller who ignores the HRESULT reads a failure as no match.
    if (out) *out = 0;
    return GetResult(out, [&] { return ComputeChecksum() == checksum_; });
}

STDMETHODIMP CProduct::put_LumNr(BSTR text) noexcept {
    if (!text) return E_INVALIDARG;
    const HRESULT result = put_OrderNo(kNeutralLanguage, text);
    // When this second step fails, the order number keeps its new value.
    return FAILED(result) ? result : put_ArticleNo(kNeutralLanguage, text);
}

STDMETHODIMP CProduct::CompleteImport() noexcept {
    // Overwrites the mounting that the product had. Heights, and distances for other mounting
    // types, stay.
    referencePlane_ = RP_CEILING;
    mountingType_ = MT_SURFACEMOUNTED;
    return put_DefaultDistance(MT_SURFACEMOUNTED, 0);
}

}  // namespace fixtara
