/*
 * Answers the questions about a light emitting object that take more than one stored value: what
 * is still missing, the maintenance factor at an interval, the luminance and the available
 * filters. It also ties lamps and the photometric object to their owner when they are put in. The
 * product is reached through the data item, so missing values and filters fail with E_FAIL until
 * put_DataItem has set one. The methods are noexcept, so work that can throw runs inside Guard or
 * GetResult and comes back as an HRESULT.
 */
#include "emission/light_emitting_obj/light_emitting_obj.h"

#include "emission/factor_table.h"
#include "emission/light_emitting_obj/position_index.h"
#include "foundation/constants.h"
#include "photometry/distribution/luminance.h"

namespace fixtara {
namespace {

// One side near zero is enough. The height is not looked at, because a flat area is complete
// without it.
bool LacksExtent(const tagVec3D& size) { return IsNearZero(size.m_X) || IsNearZero(size.m_Y); }

}  // namespace

// Only a product that is new or was imported is held to be incomplete; any other creator answers for its own.
STDMETHODIMP CLightEmittingObj::get_MissingValues(long* out) noexcept {
    return GetResult(out, [&]() -> long {
        long creator = 0;
        // The flag stays 0 when there is no product or it lacks IFXDInit, so the checks below are
        // made in these cases too.
        if (const auto product = TryAs<IFXDInit>(OwningProduct())) product->get_CreatorFlag(&creator);
        if (creator != 0 && creator != 1) return MV_NONE;

        double flux = 0;
        tagVec3D body{};
        if (!lamps_.empty()) lamps_[0]->get_TotalFlux(&flux);
        // The data item can be used without a test, because OwningProduct has already thrown if
        // there is none.
        dataItem_.Get()->get_Size(&body);
        // The first lamp alone decides, and MV_LAMP and MV_FLUX exclude each other. A lamp with
        // flux 0, a good luminous area and a body without width give MV_FLUX and MV_SIZE_GEOMETRY
        // together.
        const long lamp = lamps_.empty() ? MV_LAMP : flux == 0 ? MV_FLUX : MV_NONE;
        return lamp | (LacksExtent(size_) ? MV_SIZE_LEO : MV_NONE) | (LacksExtent(body) ? MV_SIZE_GEOMETRY : MV_NONE);
    });
}

STDMETHODIMP CLightEmittingObj::get_LuminaireMaintenanceFactors(long condition, long* count, double** values) noexcept {
    if (!count || !values) return E_POINTER;
    return IsIndexOf(condition, factors_) ? factors_[condition].CopyToTaskMem(count, values) : kInvalidIndex;
}

STDMETHODIMP CLightEmittingObj::put_LuminaireMaintenanceFactors(long condition, long count, double* values) noexcept {
    return IsIndexOf(condition, factors_) ? factors_[condition].Assign(count, values) : kInvalidIndex;
}

STDMETHODIMP CLightEmittingObj::get_LuminaireMaintenanceFactors(long condition, VARIANT* out) noexcept {
    if (!out) return E_POINTER;
    return IsIndexOf(condition, factors_) ? factors_[condition].CopyToVariant(out) : kInvalidIndex;
}

STDMETHODIMP CLightEmittingObj::put_LuminaireMaintenanceFactors(long condition, VARIANT* values) noexcept {
    if (!values) return E_INVALIDARG;
    return IsIndexOf(condition, factors_) ? factors_[condition].Assign(values) : kInvalidIndex;
}

STDMETHODIMP CLightEmittingObj::get_LuminaireMaintenanceFactor(long condition, double interval, double* out) noexcept {
    return GetResult(out, [&] {
        Require(IsIndexOf(condition, factors_) && kNotNegative.Contains(interval), kInvalidIndex);
        // A new luminaire has the factor 1, whatever the table holds, so this works with empty
        // lists too.
        return IsNearZero(interval) ? 1 : InterpolateFactorTable(intervals_, factors_[condition], interval);
    });
}

HRESULT CLightEmittingObj::AddLamp(IUnknown* lamp) noexcept {
    return Guard([&] {
        // The cast comes first, so an object that is no ILampData fails before the list changes.
        const auto added = As<ILampData>(lamp);
        lamps_.Add(added);
        added->put_LightEmittingObj(this);
    });
}

STDMETHODIMP CLightEmittingObj::put_PhotometricObj(IPhotometricObj* photometry) noexcept {
    photometry_ = photometry;
    if (photometry) photometry->put_LightEmittingObj(this);
    // The photometric object may have belonged to a lamp; from now on this object is its owner.
    // The answers to both links are ignored.
    if (const auto ownable = TryAs<IPhotometricObj3>(photometry)) ownable->put_LampData(nullptr);
    return S_OK;
}

STDMETHODIMP CLightEmittingObj::put_PhotometricObj(IDispatch* photometry) noexcept {
    const auto typed = TryAs<IPhotometricObj>(photometry);
    // Null removes the photometric object. An object of the wrong kind is refused, and the old one
    // stays.
    return photometry && !typed ? E_NOINTERFACE : put_PhotometricObj(typed.Get());
}

STDMETHODIMP CLightEmittingObj::get_Luminance(double flux, double c, double gamma, double* out) noexcept {
    if (!out) return E_POINTER;
    // Written as a negation so that a flux that is not a number is refused as well.
    if (!(flux > 0) || !kAnyTurn.Contains(c) || !Range{0, 180}.Contains(gamma)) return E_INVALIDARG;
    *out = 0;
    return GetResult(out, [&] { return GetObjectLuminance(*this, flux, c, gamma); });
}

STDMETHODIMP CLightEmittingObj::get_PositionIndex(double H, double T, double R, double* out) noexcept {
    // Just the two ratios matter, so the lengths may be in any common unit: 2, 1 and 4 give 0.5
    // and 0.25.
    return Get(GetPositionIndex(H / R, T / R), out);
}

// E_FAIL without a data item; null when that has no product.
ComPtr<IProduct> CLightEmittingObj::OwningProduct() const {
    Require(dataItem_.Get() != nullptr, E_FAIL);
    ComPtr<IProduct> product;
    Check(dataItem_.Get()->get_Product(&product));
    return product;
}

// A product without a catalogue has no filters, and says so with S_FALSE.
HRESULT CLightEmittingObj::AskFilterController(auto* out, auto&& ask) noexcept {
    if (!out) return E_POINTER;
    return Guard([&] {
        const auto product = TryAs<IProduct6>(OwningProduct());
        // A missing product and one that does not offer IProduct6 both end here.
        Require(product != nullptr, E_INVALIDARG);
        ComPtr<IFilterController> controller;
        const HRESULT found = product->get_FilterController(&controller);
        if (found == S_OK && controller) return ask(*controller);
        // The caller gets zero or null in `out` and not a leftover value, while the product's own
        // answer is passed on.
        Check(Get({}, out));
        return found;
    });
}

STDMETHODIMP CLightEmittingObj::get_NrAvailableFilter(long* out) noexcept {
    return AskFilterController(
        out, [&](IFilterController& filters) { return filters.get_NrFilterForLightEmittingObj(this, out); });
}

STDMETHODIMP CLightEmittingObj::get_AvailableFilter(long index, IFilterObj** out) noexcept {
    return AskFilterController(
        out, [&](IFilterController& filters) { return filters.get_FilterForLightEmittingObj(this, index, out); });
}

}  // namespace fixtara
