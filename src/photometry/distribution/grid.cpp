/*
 * Interpolates a table by parabolas across three planes and three gamma angles, and falls back to
 * the linear way near the ends of a list or when the result is not finite. The brackets found in
 * the two axes decide which neighbours are used and with what weights. The caller has to ask
 * Covers first, as nothing here tests the angles or the table size.
 */
#include "photometry/distribution/grid.h"

#include <array>
#include <cmath>

namespace fixtara {
namespace {

// Three neighbours in an angle list, and the share of each in a Lagrange interpolation.
struct Stencil {
    std::array<int, 3> indices;
    std::array<double, 3> weights;
};

// Around the nearer end of the bracket. Past the last plane the angles go on from 360.
Stencil StencilAround(const AngleAxis& axis, const Bracket& bracket, double angle) {
    const double x = Bracket::Hundredths(angle) / 100.0;
    const auto angleAt = [&](int i) { return i < axis.Count() ? axis[i] : axis[i - axis.Count()] + 360; };
    // At 12 among the angles 0, 10, 20 and 30 the lower end of the bracket is nearer, so the three
    // are 0, 10 and 20; at 17 they are 10, 20 and 30.
    const bool upperIsNearer = std::abs(x - angleAt(bracket.lower + 1)) <= std::abs(x - angleAt(bracket.lower));
    const int first = upperIsNearer ? bracket.lower : bracket.lower - 1;

    const double x0 = angleAt(first), x1 = angleAt(first + 1), x2 = angleAt(first + 2);
    const double w1 = (x - x2) * (x - x0) / ((x1 - x2) * (x1 - x0));
    const double w2 = (x - x1) * (x - x0) / ((x2 - x0) * (x2 - x1));
    // The first weight is what the others leave of 1, so a table of equal values comes out
    // unchanged.
    return {{first, (first + 1) % axis.Count(), (first + 2) % axis.Count()}, {1 - w1 - w2, w1, w2}};
}

// In the first bracket the stencil could begin at index -1, and in the last gamma bracket it could
// run past the list.
bool IsAtAnEnd(const AngleAxis& axis, const Bracket& bracket) {
    return bracket.lower == 0 || bracket.lower == axis.Count() - 2;
}

}  // namespace

DistributionGrid::DistributionGrid(std::span<const double> planes, double deltaC, std::span<const double> gammas,
                                   double deltaG)
    : planes_(AngleAxis::Kind::Planes, planes, deltaC),
      gammas_(AngleAxis::Kind::Gammas, gammas, deltaG),
      rowSize_(gammas_.Count()),
      tableSize_(std::uint64_t{planes.size()} * gammas.size()) {
    if (planes_.IsUsable() && gammas_.IsUsable()) lastGamma_ = std::min(gammas.back(), 360.0) + kRoundingError;
}

double DistributionGrid::InterpolateQuadratic(std::span<const double> table, double c, double gamma,
                                              bool rotational) const noexcept {
    const Bracket &plane = planes_.Find(c), &angle = gammas_.Find(gamma);
    if (IsAtAnEnd(planes_, plane) || IsAtAnEnd(gammas_, angle)) return InterpolateLinear(table, c, gamma, rotational);

    const Stencil across = StencilAround(planes_, plane, c), along = StencilAround(gammas_, angle, gamma);
    double result = 0;
    for (std::size_t g = 0; g < 3; ++g) {
        double sum = 0;
        for (std::size_t p = 0; p < 3; ++p) sum += across.weights[p] * At(table, across.indices[p], along.indices[g]);
        result += along.weights[g] * sum;
    }
    // An angle that is listed twice has no parabola through it.
    return std::isfinite(result) ? result : InterpolateLinear(table, c, gamma, rotational);
}

}  // namespace fixtara
