// A list of angles in degrees, prepared so that finding an angle in it takes neither a long search nor many divisions.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace fixtara {

// An angle counts as reached from this far below it.
constexpr double kSearchTolerance = 0.0001;

// In an ascending list, the last index up to `start` whose angle `x` has reached; 0 when there is none.
inline int FindAngleIndex(std::span<const double> angles, int start, double x) noexcept {
    const auto candidates = angles.subspan(1, start);
    return static_cast<int>(std::ranges::upper_bound(candidates, x + kSearchTolerance) - candidates.begin());
}

// Two neighbouring angles.
struct Bracket {
    int lower, upper;
    double start, inverseWidth;  // In hundredths of a degree.

    // How far `angle`, which is not negative, lies towards the upper one. It is rounded to 0.01 degrees first.
    double Weight(double angle) const noexcept { return (Hundredths(angle) - start) * inverseWidth; }

    // Rounded as stored tables were always read: half a hundredth up, then cut, which lround would not always match.
    static int Hundredths(double angle) noexcept {
        return static_cast<int>(angle * 100 + 0.5);  // NOLINT(bugprone-incorrect-roundings)
    }
};

class AngleAxis {
public:
    // The largest angle that may be asked for.
    static constexpr double kReach = 360 + kSearchTolerance;

    // Among C planes, the one after the last is the first.
    enum class Kind { Planes, Gammas };

    AngleAxis() = default;

    // `step` is used in place of a search only if the list really starts at 0 and has that step.
    AngleAxis(Kind kind, std::span<const double> angles, double step);

    bool IsUsable() const noexcept { return !brackets_.empty(); }
    int Count() const noexcept { return static_cast<int>(angles_.size()); }
    double operator[](int index) const noexcept { return angles_[index]; }

    // For a usable axis and an angle from 0 to kReach.
    const Bracket& Find(double angle) const noexcept {
        return brackets_[step_ > 0 ? std::min(static_cast<int>(angle / step_), last_) : Search(angle)];
    }

private:
    void PrepareSearch();
    int SlotOf(double angle) const noexcept { return static_cast<int>(angle * slotsPerDegree_); }

    int Search(double angle) const noexcept {
        const int slot = SlotOf(angle + kSearchTolerance), first = slots_[slot], last = slots_[slot + 1];
        if (last - first > 1) return first + FindAngleIndex(std::span(keys_).subspan(first), last - first, angle);
        return first + (last - first) * static_cast<int>(keys_[last] <= angle + kSearchTolerance);
    }

    std::vector<double> angles_;
    std::vector<Bracket> brackets_;  // One for each angle.
    int last_ = 0;
    double step_ = 0;

    std::vector<double> keys_;  // The angles, lowered where needed to make them ascend.
    std::vector<int> slots_;    // For each slot of equal width, the last angle that lies before it.
    double slotsPerDegree_ = 0;
};

}  // namespace fixtara
