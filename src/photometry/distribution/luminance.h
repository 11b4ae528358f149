// The luminous area of a luminaire as it is seen from a direction, and the luminance that follows from it.
#pragma once

#include "typelib/interfaces.h"

namespace fixtara {

// In millimetres. An area without width is round, and its length is its diameter.
struct LuminousShape {
    double LumLength = 0, LumWidth = 0;
    double LumHeightC0 = 0, LumHeightC90 = 0, LumHeightC180 = 0, LumHeightC270 = 0;
};

// In square millimetres; the angles are radians.
double ProjectedLuminousArea(const LuminousShape& shape, double c, double gamma) noexcept;

// In cd/m^2, or in cd when nothing of the area is seen; the angles are degrees.
// A flux of 0 stands for that of the first lamp set.
double GetObjectLuminance(IEulumdat& object, double lampFlux, double c, double gamma);

}  // namespace fixtara
