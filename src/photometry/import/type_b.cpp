/*
 * Turns a table over vertical and horizontal Type B angles into values over C planes and gammas.
 * For each target direction it works out the two Type B angles, finds the neighbours of each in
 * its angle list and interpolates, first along two rows and then between them.
 */
#include "photometry/import/type_b.h"

#include <algorithm>
#include <cmath>

#include "foundation/constants.h"
#include "photometry/import/expansion.h"
#include "photometry/import/parsing.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

struct Between {
    std::size_t lower, upper;
    double weight;

    double Of(double atLower, double atUpper) const { return atLower + weight * (atUpper - atLower); }
};

Between Locate(const std::vector<double>& angles, double radians) {
    // Rounded to a hundredth of a degree, so that 29.9999999 from the trigonometry meets a listed
    // 30 exactly.
    const double angle = std::floor(radians * g_dRadToDeg * 100 + 0.5) / 100;
    // The list must hold at least one angle. With just one, both neighbours are that angle, the
    // width is 0 and so is the weight.
    std::size_t upper = std::min<std::size_t>(1, angles.size() - 1);
    while (upper + 1 < angles.size() && angles[upper] < angle) ++upper;
    const std::size_t lower = upper == 0 ? 0 : upper - 1;
    const double width = angles[upper] - angles[lower];
    // For 0, 10, 20 and an angle of 25, the neighbours are 10 and 20 and the weight is 1.5, which
    // carries the line on.
    return {lower, upper, width == 0 ? 0 : (angle - angles[lower]) / width};
}

}  // namespace

double SampleTypeB(const TypeBGrid& grid, double c, double gamma) noexcept {
    c *= g_dDegToRad;
    gamma *= g_dDegToRad;
    // In plane C0 a gamma of 30 gives 30 vertically and 0 horizontally.
    const Between v = Locate(grid.VAngles, std::atan(std::sin(gamma) * std::cos(c) / std::cos(gamma)));
    const Between h = Locate(grid.HAngles, std::asin(std::sin(c) * std::sin(gamma)));
    const auto inRow = [&](std::size_t row) {
        return h.Of(grid.Table[row * grid.HAngles.size() + h.lower], grid.Table[row * grid.HAngles.size() + h.upper]);
    };
    return v.Of(inRow(v.lower), inRow(v.upper));
}

TypeCGrid ResampleTypeBToC(const TypeBGrid& grid) {
    TypeCGrid result{EvenAngles(24, 15), EvenAngles(19, 5), {}};
    for (const double c : result.planes) {
        for (const double gamma : result.gammas) result.values.push_back(Finite(SampleTypeB(grid, c, gamma)));
    }
    return result;
}

}  // namespace fixtara::LuminairePutInGraphs
