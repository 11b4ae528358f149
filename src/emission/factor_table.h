// Maintenance factors over time, of a lamp or of a luminaire.
#pragma once

#include <span>

namespace fixtara {

// Linear between the listed times, the first factor before them, and 0 after the last. Only the times that have a
// factor count. A table without any says nothing of a loss, and gives 1.
double InterpolateFactorTable(std::span<const double> times, std::span<const double> factors, double time) noexcept;

}  // namespace fixtara
