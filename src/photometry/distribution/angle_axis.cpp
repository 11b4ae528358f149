/*
 * Builds one bracket for each angle of a list, with its inverse width, so that a later lookup only
 * has to pick an index. An evenly spaced list gets that index by division, another list through a
 * slot table that narrows the search. A list too short for a bracket stays unusable.
 */
#include "photometry/distribution/angle_axis.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace fixtara {
namespace {

bool Follows(std::span<const double> angles, double step) {
    constexpr double kSmallestStep = 0.01, kTolerance = 1e-6;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (!(std::abs(angles[i] - static_cast<double>(i) * step) < kTolerance)) return false;
    }
    return step > kSmallestStep;
}

}  // namespace

AngleAxis::AngleAxis(Kind kind, std::span<const double> angles, double step)
    : angles_(angles.begin(), angles.end()), last_(Count() - 1) {
    if (Count() < (kind == Kind::Planes ? 1 : 2)) return;
    brackets_.reserve(angles.size());
    for (int i = 0; i <= last_; ++i) {
        const int lower = kind == Kind::Planes ? i : std::min(i, last_ - 1), upper = (lower + 1) % Count();
        double width = angles[upper] - angles[lower];
        // The bracket after the last plane wraps: from 345 to 0 the width is -345 + 360 = 15. A
        // single plane gets the full 360.
        if (kind == Kind::Planes && width <= 0) width += 360;
        brackets_.push_back({lower, upper, angles[lower] * 100, width == 0 ? 0 : 1 / (width * 100)});
    }
    if (Follows(angles, step)) {
        step_ = step;
    } else {
        PrepareSearch();
    }
}

void AngleAxis::PrepareSearch() {
    constexpr double kTop = kReach + 1;
    keys_.resize(angles_.size());
    double lowest = kTop;
    // Going from the end makes the keys ascend, as the binary search needs: 0, 20, 10, 30 becomes
    // 0, 10, 10, 30.
    for (int i = last_; i >= 0; --i) keys_[i] = lowest = std::min(lowest, angles_[i]);

    // Enough of them that a slot seldom holds more than one angle.
    slotsPerDegree_ = std::clamp(Count() * 8.0, 64.0, 8192.0) / 360;
    slots_.assign(SlotOf(kTop) + 2, 0);
    for (int i = 1; i <= last_; ++i) slots_[keys_[i] < 0 ? 0 : SlotOf(keys_[i]) + 1] = i;
    std::partial_sum(slots_.begin(), slots_.end(), slots_.begin(), [](int a, int b) { return std::max(a, b); });
}

}  // namespace fixtara
