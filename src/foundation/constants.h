// Numbers that the whole library shares.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>

namespace fixtara {

constexpr double g_dPi = std::numbers::pi;
constexpr double g_d2Pi = g_dPi + g_dPi;
constexpr double g_dDegToRad = g_dPi / 180.0;
constexpr double g_dRadToDeg = 180.0 / g_dPi;

constexpr double kMillimetresPerMetre = 1000.0;

// About 2.2e-15, and absolute: above 16 neighbouring doubles lie further apart than that, so
// IsNearlyEqual then takes only equal values unless given a wider epsilon.
constexpr double Epsilon = 10 * std::numeric_limits<double>::epsilon();

// NaN is never near zero.
inline bool IsNearZero(double x, double epsilon = Epsilon) { return std::abs(x) < epsilon; }
inline bool IsNearlyEqual(double a, double b, double epsilon = Epsilon) { return IsNearZero(a - b, epsilon); }

}  // namespace fixtara
