/*
 * Answers lookups in the two tables, stores single cells and whole lists, and keeps what is
 * derived from them in step. A lookup goes through grid_, which is built from the angles and steps
 * alone and is handed a table's values on each call. A setter therefore passes its result to one
 * of the functions ending in Changed, or to UpdateLuminanceMax, which on success renews just what
 * depends on the new data.
 */
#include "emission/photometric_obj/photometric_obj.h"

#include <algorithm>

#include "foundation/constants.h"

namespace fixtara {

// Direct ratios are fractions, unlike the efficiencies, which are in percent.
constexpr Range kRatio{0, 1};

// Each form is a function of its own, so that the linear one, the innermost step of most lighting calculations,
// calls nothing and has hardly any registers to save.
inline HRESULT CPhotometricObj::LookUp(const Table& table, double c, double gamma, long interpolation,
                                       double* out) const noexcept {
    // Every number other than LDTINTERPOL_LINEAR takes the quadratic form; none is refused.
    return interpolation == LDTINTERPOL_LINEAR ? LookUpWith<true>(table, c, gamma, out)
                                               : LookUpWith<false>(table, c, gamma, out);
}

template <bool linear>
HRESULT CPhotometricObj::LookUpWith(const Table& table, double c, double gamma, double* out) const noexcept {
    if (!out) return E_POINTER;
    // Callers give radians, while the lists hold degrees: pi/2 becomes 90.
    c *= g_dRadToDeg;
    gamma *= g_dRadToDeg;
    // The table's values are passed along with the angles because a table may be shorter than the
    // lists promise. A direction that is not covered gives 0 as well as the error code.
    if (!grid_.Covers(table.values, darkBand_, c, gamma)) {
        *out = 0;
        return kInvalidIndex;
    }
    // Read on each call and not built into the grid, so a new symmetry needs no PrepareLookup.
    const bool rotational = symmetry_ == LDTSYM_ROTSYM;
    *out = PerLumen(linear ? grid_.InterpolateLinear(table.values, c, gamma, rotational)
                           : grid_.InterpolateQuadratic(table.values, c, gamma, rotational));
    return S_OK;
}

STDMETHODIMP CPhotometricObj::get_I(double c, double gamma, long interpolation, double* out) noexcept {
    return LookUp(intensities_, c, gamma, interpolation, out);
}

// Shares the whole path with get_I: the dark band found in the intensities and the scaling by
// PerLumen apply to luminances too.
STDMETHODIMP CPhotometricObj::get_Luminance(double c, double gamma, long interpolation, double* out) noexcept {
    return LookUp(luminances_, c, gamma, interpolation, out);
}

STDMETHODIMP CPhotometricObj::put_I2(long plane, long angle, double value) noexcept {
    const HRESULT result = PutCell(intensities_, plane, angle, value);
    // PutCell has checked the angle by now, so Admit gets a valid index. The grid stays, as it
    // does not depend on the values.
    if (SUCCEEDED(result)) darkBand_.Admit(gammas_, angle, value);
    return result;
}

STDMETHODIMP CPhotometricObj::put_Drr(long index, double value) noexcept {
    return IsIndexOf(index, drr_) ? Put(drr_[index], value, kRatio) : kInvalidIndex;
}

STDMETHODIMP CPhotometricObj::get_Drr(double* ratios) noexcept {
    if (!ratios) return E_POINTER;
    std::ranges::copy(drr_, ratios);
    return S_OK;
}

STDMETHODIMP CPhotometricObj::put_Drr(double* ratios) noexcept {
    // All ratios are checked before the first is copied, so a refused call changes nothing. The
    // caller's array must hold kRoomCount values; its length cannot be checked here.
    if (!ratios || !std::all_of(ratios, ratios + kRoomCount, [](double ratio) { return kRatio.Contains(ratio); }))
        return E_INVALIDARG;
    std::copy_n(ratios, kRoomCount, drr_.begin());
    return S_OK;
}

STDMETHODIMP CPhotometricObj::put_LampData(ILampData* lamp) noexcept {
    lamp_.Set(lamp);
    return S_OK;
}

// Keeps the two shares at a sum of 100: a percent of 30 stores 70 in the other. A refused value
// leaves both alone.
HRESULT CPhotometricObj::PutShare(double& share, double& rest, double percent) noexcept {
    if (!kNotNegative.Contains(percent)) return E_INVALIDARG;
    share = percent;
    rest = 100 - percent;
    return S_OK;
}

// A negative count empties the list.
HRESULT CPhotometricObj::PutList(CountedArray<double>& list, long count, const double* values) noexcept {
    // A null pointer is refused before the count is looked at, so emptying a list takes a negative
    // count and a pointer that is not null.
    return count == 0 || !values ? E_INVALIDARG : list.Assign(count, values);
}

std::optional<std::size_t> CPhotometricObj::CellOf(const Table& table, long plane, long angle) const noexcept {
    if (!IsIndexOf(plane, planes_) || !IsIndexOf(angle, gammas_)) return std::nullopt;
    // Values lie plane after plane, with gamma running fastest. With 37 gammas, plane 2 and angle
    // 5 give 2 * 37 + 5 = 79. The product is formed in 64 bits, so that large counts do not wrap
    // round.
    const std::uint64_t cell = std::uint64_t{gammas_.size()} * plane + angle;
    // Valid indices are not enough, since the table may hold fewer values than the lists span.
    return cell < table.values.size() ? std::optional(static_cast<std::size_t>(cell)) : std::nullopt;
}

HRESULT CPhotometricObj::GetCell(const Table& table, long plane, long angle, double* out) const noexcept {
    const auto cell = CellOf(table, plane, angle);
    // No list has the index -1, so a missing cell is treated as a wrong index.
    return GetAtOrZero(table.values, cell ? static_cast<long>(*cell) : -1, out);
}

// One value can raise the peak, but does not lower it.
HRESULT CPhotometricObj::PutCell(Table& table, long plane, long angle, double value) noexcept {
    const auto cell = CellOf(table, plane, angle);
    if (!cell) return kInvalidIndex;
    table.values[*cell] = value;
    // The angles are copied into the peak, so it keeps them even if the lists change later.
    if (value > table.peak.value) table.peak = {value, planes_[plane], gammas_[angle]};
    return S_OK;
}

HRESULT CPhotometricObj::GetTable(const Table& table, long* planes, long* angles, double** values) const noexcept {
    if (!planes || !angles || !values) return E_POINTER;
    // A table that is too short fails, as the caller will read planes times angles values.
    if (CellCount() == 0 || table.values.size() < CellCount()) return E_FAIL;
    long count = 0;
    const HRESULT result = table.values.CopyToTaskMem(&count, values);
    GetCount(planes_, planes);
    GetCount(gammas_, angles);
    return result;
}

HRESULT CPhotometricObj::GetTable(const Table& table, VARIANT* out) const noexcept {
    return out && table.values.size() < CellCount() ? E_FAIL : table.values.CopyToVariant(out, E_FAIL);
}

HRESULT CPhotometricObj::StepsChanged(HRESULT result) noexcept {
    // A failed setter has changed nothing to follow up, so its code is returned as it is.
    // Otherwise the outcome of the rebuild becomes the setter's answer.
    return FAILED(result) ? result : Guard([&] { PrepareLookup(); });
}

HRESULT CPhotometricObj::AnglesChanged(HRESULT result) noexcept {
    // The band depends on angles and intensities together. The peak, the quarter planes and the
    // check of the steps are left to RecalcDerivedValues, so a step survives while angles are
    // replaced one by one.
    if (SUCCEEDED(result)) darkBand_ = FindDarkBand(ViewOf(intensities_));
    return StepsChanged(result);
}

HRESULT CPhotometricObj::IntensitiesChanged(HRESULT result) noexcept {
    return FAILED(result) ? result : Guard([&] { RecalcDerivedValues(); });
}

HRESULT CPhotometricObj::UpdateLuminanceMax(HRESULT result) noexcept {
    if (SUCCEEDED(result)) luminances_.peak = FindPeak(ViewOf(luminances_));
    return result;
}

// A step comes from the data. It is withdrawn when the angles contradict it, and never made up.
void CPhotometricObj::RecalcDerivedValues() {
    intensities_.peak = FindPeak(ViewOf(intensities_));
    darkBand_ = FindDarkBand(ViewOf(intensities_));
    quarters_ = FindQuarterPlanes(planes_);
    // Has to come before PrepareLookup, which hands the steps to the grid. Planes at 0, 90 and 270
    // are 90 and 180 apart, so a deltaC_ of 90 is set to 0.
    if (!HasEqualSteps(planes_)) deltaC_ = 0;
    if (!HasEqualSteps(gammas_)) deltaG_ = 0;
    PrepareLookup();
}

void CPhotometricObj::PrepareLookup() {
    grid_ = {};  // Without memory for the new one, no answer is better than one from the old angles.
    grid_ = DistributionGrid(planes_, deltaC_, gammas_, deltaG_);
}

}  // namespace fixtara
