/*
 * Looks up a factor by linear interpolation, in a table whose times are taken to rise.
 */
#include "emission/factor_table.h"

#include <algorithm>

namespace fixtara {

double InterpolateFactorTable(std::span<const double> times, std::span<const double> factors, double time) noexcept {
    const std::size_t count = std::min(times.size(), factors.size());
    if (count == 0) return 1;
    if (time <= times[0]) return factors[0];
    if (time >= times[count - 1]) return time == times[count - 1] ? factors[count - 1] : 0;
    for (std::size_t i = 1; i < count; ++i) {
        // Times 0 and 100 with factors 1 and 0.8 give 0.9 at time 50.
        if (time < times[i])
            return factors[i - 1] + (time - times[i - 1]) * (factors[i] - factors[i - 1]) / (times[i] - times[i - 1]);
    }
    // Only a NaN gets this far.
    return 0;
}

}  // namespace fixtara
