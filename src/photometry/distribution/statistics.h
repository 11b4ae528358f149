// What can be read off a table of values over C planes and gamma angles, in degrees.
#pragma once

#include <span>

namespace fixtara {

// The plane is the major index. A table may be shorter than its angle lists promise; no function reads beyond it.
struct TableView {
    std::span<const double> planes, gammas, values;
};

struct Peak {
    double value = 0, c = 0, gamma = 0;
};

// The first of the largest values, if it is above 0.
Peak FindPeak(TableView table) noexcept;

// No light leaves between these two gamma angles, which lie on either side of the horizontal.
struct DarkBand {
    double start = 0, end = 180;

    // Makes room for a value at that gamma angle, if it counts as light.
    void Admit(std::span<const double> gammas, std::size_t index, double value) noexcept;
};

DarkBand FindDarkBand(TableView table) noexcept;

// The indices of the planes C90, C180 and C270; for one that is missing, where it would be among even planes.
struct QuarterPlanes {
    long c90 = -1, c180 = -1, c270 = -1;
};

QuarterPlanes FindQuarterPlanes(std::span<const double> planes) noexcept;

// The difference between neighbours if it is exactly the same throughout, else 0.
double EqualStep(std::span<const double> angles) noexcept;
bool HasEqualSteps(std::span<const double> angles) noexcept;

}  // namespace fixtara
