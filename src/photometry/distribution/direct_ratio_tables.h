// How much of the light of each zone reaches the working plane directly, in the ten standard rooms.
#pragma once

#include <cstddef>

namespace fixtara {

// The room indices 0.60, 0.80, 1.00, 1.25, 1.50, 2.00, 2.50, 3.00, 4.00 and 5.00.
constexpr std::size_t kRoomCount = 10;

// Zones of 5 degrees, from straight down to the horizontal.
constexpr std::size_t kLowerZoneCount = 18;

// How fast the intensity falls off along a linear luminaire: as cos, cos^2, cos^3 or cos^6.
constexpr std::size_t kLinearClassCount = 4;

// The share of the zone's flux.
extern const double PointDirectTable[kRoomCount][kLowerZoneCount];

// The multiplier of the zone's mean intensity in the plane C0-C180.
extern const double LinearDirectTable[kRoomCount][kLinearClassCount][kLowerZoneCount];

}  // namespace fixtara
