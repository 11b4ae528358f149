// Points and lines in the plane.
#pragma once

#include <span>
#include <vector>

#include "foundation/archive/persist_obj.h"

namespace fixtara {

struct CVec2D {
    double x = 0, y = 0;

    CVec2D operator+(CVec2D other) const noexcept { return {x + other.x, y + other.y}; }
    CVec2D operator-(CVec2D other) const noexcept { return {x - other.x, y - other.y}; }
    CVec2D operator*(double factor) const noexcept { return {x * factor, y * factor}; }
    bool operator==(const CVec2D&) const = default;

    void Serialize(CArchiveBase& archive) { archive.Fields(x, y); }
};

struct Box {
    double x, y, width, height;

    bool Contains(CVec2D point) const noexcept {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};

// The pieces of a line of joined segments that lie inside the box, each ending where it meets an edge.
std::vector<std::vector<CVec2D>> CutPath(std::span<const CVec2D> path, const Box& box);

// What of a polygon lies inside the box: one polygon, which runs along the box where the first one left it.
std::vector<CVec2D> CutPolygon(std::span<const CVec2D> polygon, const Box& box);

// The dashes of a line: the pattern counts dash, gap, dash, gap ... in `unit`s and repeats. A pattern that has no
// length, or that would cut the line into more pieces than any picture shows, leaves the line whole.
std::vector<std::vector<CVec2D>> CutIntoDashes(std::span<const CVec2D> line, std::span<const float> pattern,
                                               double unit);

// The ellipse inside the bounds, as a closed line that is never farther than the tolerance from it.
std::vector<CVec2D> FlattenEllipse(const Box& bounds, double tolerance);

class CLine2D final : public CPersistObj {
public:
    CLine2D() noexcept : CLine2D({0, 0}, {1, 0}) {}
    CLine2D(CVec2D start, CVec2D end) noexcept : start_(start), end_(end), direction_(end - start) {}

    CVec2D GetStart() const noexcept { return start_; }
    CVec2D GetEnd() const noexcept { return end_; }
    CVec2D GetDirection() const noexcept { return direction_; }

    // Where the lines meet: `t` directions from the start of this one, `u` from that of the other. False if parallel.
    bool Intersect(const CLine2D& other, double& t, double& u) const noexcept;

    const PersistClassRecord& GetRuntimeClass() const noexcept override;
    void Serialize(CArchiveBase& archive) override;

private:
    CVec2D start_, end_, direction_;
};

}  // namespace fixtara
