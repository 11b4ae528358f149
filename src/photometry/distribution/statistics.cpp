#include "photometry/distribution/statistics.h"

#include <algorithm>
#include <cmath>

namespace fixtara {

constexpr double kAngleTolerance = 0.05;
constexpr double kDarkest = 0.001;  // In cd/klm; a value counts as light above it.

Peak FindPeak(TableView table) noexcept {
    Peak peak;
    auto value = table.values.begin();
    for (const double c : table.planes) {
        for (const double gamma : table.gammas) {
            if (value == table.values.end()) return peak;
            if (*value > peak.value) peak = {*value, c, gamma};
            ++value;
        }
    }
    return peak;
}

DarkBand FindDarkBand(TableView table) noexcept {
    const std::size_t count = table.gammas.size();
    const auto isLit = [&](std::size_t g) {
        for (std::size_t c = 0, at = g; c < table.planes.size() && at < table.values.size(); ++c, at += count) {
            if (table.values[at] > kDarkest) return true;
        }
        return false;
    };
    // Light reaches as far as the neighbours of a lit angle.
    DarkBand band;
    for (std::size_t g = 0; g < count; ++g) {
        if (!isLit(g)) continue;
        if (table.gammas[g] < 90 + kAngleTolerance) band.start = std::max(band.start, table.gammas[(g + 1) % count]);
        if (table.gammas[g] > 90 - kAngleTolerance)
            band.end = std::min(band.end, table.gammas[(g + count - 1) % count]);
    }
    return {std::min(band.start, 90.0), std::max(band.end, 90.0)};
}

QuarterPlanes FindQuarterPlanes(std::span<const double> planes) noexcept {
    const auto count = static_cast<long>(planes.size());
    QuarterPlanes found{count / 4, count / 2, 3 * count / 4};
    for (long c = 0; c < count; ++c) {
        if (std::abs(planes[c] - 90) < kAngleTolerance) found.c90 = c;
        if (std::abs(planes[c] - 180) < kAngleTolerance) found.c180 = c;
        if (std::abs(planes[c] - 270) < kAngleTolerance) found.c270 = c;
    }
    return found;
}

bool HasEqualSteps(std::span<const double> angles) noexcept {
    for (std::size_t i = 2; i < angles.size(); ++i) {
        if (angles[i] - angles[i - 1] != angles[1] - angles[0]) return false;
    }
    return true;
}

double EqualStep(std::span<const double> angles) noexcept {
    return angles.size() >= 2 && HasEqualSteps(angles) ? angles[1] - angles[0] : 0;
}

}  // namespace fixtara
