// From Type B photometry, whose polar axis is the C90-C270 axis, to C planes.
#pragma once

#include <vector>

namespace fixtara::LuminairePutInGraphs {

// Ascending angles in degrees, and one row of values for each vertical angle.
struct TypeBGrid {
    std::vector<double> HAngles, VAngles, Table;
};

struct TypeCGrid {
    std::vector<double> planes, gammas, values;
};

// Beyond either end of an angle list, the line through its last two values goes on.
double SampleTypeB(const TypeBGrid& grid, double c, double gamma) noexcept;

// The lower half-space, in 24 planes of 19 angles.
TypeCGrid ResampleTypeBToC(const TypeBGrid& grid);

}  // namespace fixtara::LuminairePutInGraphs
