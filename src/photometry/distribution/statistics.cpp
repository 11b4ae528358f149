/*
 * Scans a table of values and its angle lists for the peak, the range of gamma without light, the
 * quarter planes and an even step. Values are taken in the order of the planes, and a table that
 * ends early just ends the scan. Nothing is kept between calls.
 */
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

// Light reaches as far as the neighbours of a lit angle.
void DarkBand::Admit(std::span<const double> gammas, std::size_t index, double value) noexcept {
    if (!(value > kDarkest)) return;
    const std::size_t count = gammas.size();
    // With angles 10 apart, light at 60 moves the start to 70, and light at 120 moves the end to
    // 110. Light at 90 does both, so that start and end meet at 90. The modulo keeps the index
    // within the list.
    if (gammas[index] < 90 + kAngleTolerance) start = std::min(std::max(start, gammas[(index + 1) % count]), 90.0);
    if (gammas[index] > 90 - kAngleTolerance) end = std::max(std::min(end, gammas[(index + count - 1) % count]), 90.0);
}

DarkBand FindDarkBand(TableView table) noexcept {
    DarkBand band;
    for (std::size_t g = 0; g < table.gammas.size(); ++g) {
        for (std::size_t c = 0, at = g; c < table.planes.size() && at < table.values.size();
             ++c, at += table.gammas.size()) {
            if (!(table.values[at] > kDarkest)) continue;
            band.Admit(table.gammas, g, table.values[at]);
            // One lit plane is enough, since the band depends on the gamma angle alone.
            break;
        }
    }
    return band;
}

QuarterPlanes FindQuarterPlanes(std::span<const double> planes) noexcept {
    const auto count = static_cast<long>(planes.size());
    // Positions among even planes, such as 6, 12 and 18 of 24, stand until a plane with the right
    // angle replaces them.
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
        // There is no tolerance here, so steps such as 0.1 can differ through rounding alone.
        if (angles[i] - angles[i - 1] != angles[1] - angles[0]) return false;
    }
    return true;
}

double EqualStep(std::span<const double> angles) noexcept {
    return angles.size() >= 2 && HasEqualSteps(angles) ? angles[1] - angles[0] : 0;
}

}  // namespace fixtara
