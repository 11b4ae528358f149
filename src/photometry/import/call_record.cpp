/*
 * Replays the kept calls in the order they were made, and keeps the ratios by value, because the
 * caller's array need not outlive the call.
 */
#include "photometry/import/call_record.h"

#include <algorithm>
#include <array>

#include "photometry/distribution/direct_ratio_tables.h"

namespace fixtara::LuminairePutInGraphs {

void CCallRecord::Replay(IEulumdat& target) const {
    for (const Call& call : calls_) {
        const HRESULT result = call.make(target);
        if (call.answer == kTolerated) Tolerate(result);
    }
}

STDMETHODIMP CCallRecord::put_Drr(double* ratios) noexcept {
    // Refused outside Keep, so a null array adds no call and leaves Completeness as it was.
    if (!ratios) return E_POINTER;
    std::array<double, kRoomCount> copy{};
    std::copy_n(ratios, kRoomCount, copy.begin());
    return Keep([&] {
        calls_.push_back({kPassedOver, [copy](IEulumdat& target) mutable { return target.put_Drr(copy.data()); }});
    });
}

}  // namespace fixtara::LuminairePutInGraphs
