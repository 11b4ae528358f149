// Guth's position index, as the unified glare rating uses it.
#pragma once

namespace fixtara {

constexpr double kUndefinedPositionIndex = 1e10;

// For a source at the height H and the sideways distance T, at the distance R along the line of sight.
double GetPositionIndex(double hOverR, double tOverR) noexcept;

}  // namespace fixtara
