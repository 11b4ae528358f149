// Interpolation in a table over C planes and gamma angles, in degrees.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "photometry/distribution/angle_axis.h"
#include "photometry/distribution/statistics.h"

namespace fixtara {

// It has its own copy of the angles, and is made anew whenever they change.
class DistributionGrid {
public:
    DistributionGrid() = default;
    DistributionGrid(std::span<const double> planes, double deltaC, std::span<const double> gammas, double deltaG);

    // Whether the table has a value for that direction, and there is light in it. Only then may it be interpolated.
    // No test branches on its own: directions on either side of the dark band come in any order, and a branch that
    // guesses wrong costs more than all the comparisons together.
    bool Covers(std::span<const double> table, DarkBand dark, double c, double gamma) const noexcept {
        const bool inside = (c >= 0) & (c <= AngleAxis::kReach) & (gamma >= 0) & (gamma <= lastGamma_);
        const bool inDark = (gamma > dark.start + kRoundingError) & (gamma < dark.end - kRoundingError);
        return inside & !inDark & (table.size() >= tableSize_);
    }

    // The two angles of the list around an angle, and how far towards the upper one it lies.
    struct Place {
        const Bracket* bracket = nullptr;
        double weight = 0;
    };

    // Only for an angle that Covers admits. A rotationally symmetric table is not interpolated between its planes.
    Place PlaneAt(double c, bool rotational) const noexcept {
        const Bracket& plane = planes_.Find(c);
        return {&plane, rotational ? 0 : plane.Weight(c)};
    }
    Place GammaAt(double gamma) const noexcept {
        const Bracket& angle = gammas_.Find(gamma);
        return {&angle, angle.Weight(gamma)};
    }

    // Places found once serve many directions: finding them costs more than the interpolation.
    double InterpolateLinear(std::span<const double> table, Place plane, Place angle) const noexcept {
        const auto between = [&](int g) {
            const double lower = At(table, plane.bracket->lower, g);
            return lower + plane.weight * (At(table, plane.bracket->upper, g) - lower);
        };
        const double lower = between(angle.bracket->lower);
        return lower + angle.weight * (between(angle.bracket->upper) - lower);
    }
    double InterpolateLinear(std::span<const double> table, double c, double gamma, bool rotational) const noexcept {
        return InterpolateLinear(table, PlaneAt(c, rotational), GammaAt(gamma));
    }

    // Over three planes and three angles; linear in the first and last bracket of either list.
    double InterpolateQuadratic(std::span<const double> table, double c, double gamma, bool rotational) const noexcept;

private:
    // More than an angle of the table can move on its way through radians.
    static constexpr double kRoundingError = 1e-9;

    double At(std::span<const double> table, int plane, int g) const noexcept { return table[plane * rowSize_ + g]; }

    AngleAxis planes_, gammas_;
    int rowSize_ = 0;
    std::uint64_t tableSize_ = 0;
    double lastGamma_ = -1;  // Below 0 for a grid that covers nothing.
};

// A table holds candela per 1000 lumen. Interpolation may leave the range of the table, but light is never negative.
inline double PerLumen(double tableValue) noexcept { return tableValue > 0 ? tableValue / 1000 : 0; }

}  // namespace fixtara
