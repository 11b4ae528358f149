/*
 * Cuts lines and polygons to a box, splits lines into dashes, turns ellipses into closed lines and
 * finds where two lines meet. The cutting functions keep no state and return new point lists, so
 * one's result can feed the next: a flattened ellipse can be cut to a box, and each piece of it
 * into dashes. CLine2D is the one persistent type here and registers its class record when the
 * program starts.
 */
#include "photometry/diagram/geometry_2d.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/constants.h"

namespace fixtara {
namespace {

constinit PersistClassRecord lineRecord = PersistClassRecord::Of<CLine2D>(L"CLine2D");
// The record is constant-initialised, so it is complete before this registration runs, whatever
// the order of the other initialisers.
const PersistClassRecord& registeredLineRecord = RegisterPersistClass(lineRecord);

double Cross(CVec2D a, CVec2D b) { return a.x * b.y - a.y * b.x; }

// Rounding may leave a point of an edge a little outside.
CVec2D Nearest(CVec2D point, const Box& box) noexcept {
    // Width and height must not be negative, or std::clamp has no defined result.
    return {std::clamp(point.x, box.x, box.x + box.width), std::clamp(point.y, box.y, box.y + box.height)};
}

// The part of a segment inside the box, from `enter` to `leave` on the way from its start (0) to its end (1).
struct Share {
    double enter = 0, leave = 1;
};

// Liang and Barsky: each edge limits how far along the way the segment may enter or must have left.
std::optional<Share> ShareInside(CVec2D from, CVec2D to, const Box& box) noexcept {
    const CVec2D way = to - from;
    // Each pair holds the movement towards an edge and the room left before it, negative if the
    // start is already beyond. In a box from 0 to 10, the way from (-5, 5) to (15, 5) gives -20
    // and -5 on the left, so it enters at 0.25, and 20 and 15 on the right, so it leaves at 0.75.
    const std::pair<double, double> edges[] = {{-way.x, from.x - box.x},
                                               {way.x, box.x + box.width - from.x},
                                               {-way.y, from.y - box.y},
                                               {way.y, box.y + box.height - from.y}};
    Share share;
    for (const auto& [toward, room] : edges) {
        if (toward == 0) {
            // A segment parallel to the edge never crosses it, so its start decides; the negated
            // test also turns away NaN.
            if (!(room >= 0)) return std::nullopt;
        } else if (toward < 0) {
            share.enter = std::max(share.enter, room / toward);
        } else {
            share.leave = std::min(share.leave, room / toward);
        }
    }
    if (share.enter > share.leave) return std::nullopt;
    return share;
}

}  // namespace

std::vector<std::vector<CVec2D>> CutPath(std::span<const CVec2D> path, const Box& box) {
    std::vector<std::vector<CVec2D>> pieces;
    bool goesOn = false;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const CVec2D from = path[i - 1], to = path[i];
        const std::optional<Share> share = ShareInside(from, to, box);
        if (!share) {
            goesOn = false;
            continue;
        }
        const auto at = [&](double t) { return t == 0 ? from : t == 1 ? to : Nearest(from + (to - from) * t, box); };
        // While the path goes on inside, this segment's start is already the last point of the
        // piece. A path (-5, 5), (5, 5), (15, 5) in a box from 0 to 10 thus gives one piece: (0,
        // 5), (5, 5), (10, 5).
        if (!goesOn || share->enter > 0) pieces.push_back({at(share->enter)});
        pieces.back().push_back(at(share->leave));
        goesOn = share->leave == 1;
    }
    return pieces;
}

// Sutherland and Hodgman: the polygon is cut at one edge after the other.
std::vector<CVec2D> CutPolygon(std::span<const CVec2D> polygon, const Box& box) {
    struct Edge {
        double CVec2D::*axis;
        double limit, inward;
    };
    const Edge edges[] = {{&CVec2D::x, box.x, 1},
                          {&CVec2D::x, box.x + box.width, -1},
                          {&CVec2D::y, box.y, 1},
                          {&CVec2D::y, box.y + box.height, -1}};
    std::vector<CVec2D> kept(polygon.begin(), polygon.end());
    for (const auto& [axis, limit, inward] : edges) {
        const std::vector<CVec2D> before = std::exchange(kept, {});
        const auto inside = [&](CVec2D point) { return inward * (point.*axis - limit) >= 0; };
        const auto crossing = [&](CVec2D from, CVec2D to) {
            // Called only for ends on different sides of the edge, so the divisor is not zero.
            CVec2D point = from + (to - from) * ((limit - from.*axis) / (to.*axis - from.*axis));
            point.*axis = limit;
            return point;
        };
        for (std::size_t i = 0; i < before.size(); ++i) {
            const CVec2D previous = before[i == 0 ? before.size() - 1 : i - 1], current = before[i];
            // The crossing goes in before the current point, which keeps the order of the outline.
            // Cut at x = 10, the triangle (0, 0), (20, 0), (0, 20) becomes (0, 0), (10, 0), (10,
            // 10), (0, 20).
            if (inside(current) != inside(previous)) kept.push_back(crossing(previous, current));
            if (inside(current)) kept.push_back(current);
        }
    }
    return kept;
}

std::vector<std::vector<CVec2D>> CutIntoDashes(std::span<const CVec2D> line, std::span<const float> pattern,
                                               double unit) {
    constexpr double kMostRepeats = 100'000;
    if (line.empty()) return {};
    const auto stepLength = [&](std::size_t step) { return std::max(0.0, pattern[step] * unit); };
    double period = 0, total = 0;
    for (std::size_t step = 0; step < pattern.size(); ++step) period += stepLength(step);
    for (std::size_t i = 1; i < line.size(); ++i)
        total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    // An empty pattern has to end here, since the code below reads its first step. A period above
    // zero also guarantees that steps of length zero cannot hold up the loop.
    if (!(period > 0 && total / period < kMostRepeats)) return {{line.begin(), line.end()}};

    // Each cut is measured along its segment from the segment's start, so that every one moves on.
    std::vector<std::vector<CVec2D>> pieces{{line.front()}}, dashes;
    std::size_t step = 0;
    double left = stepLength(step);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const CVec2D from = line[i - 1], way = line[i] - from;
        const double length = std::hypot(way.x, way.y);
        double along = 0;
        while (length - along > left) {
            along += left;
            const CVec2D cut = from + way * (along / length);
            pieces.back().push_back(cut);
            step = (step + 1) % pattern.size();
            left = stepLength(step);
            pieces.push_back({cut});
        }
        // The rest of the step carries over, so a dash can bend round a corner.
        left -= length - along;
        pieces.back().push_back(line[i]);
    }
    // Pieces alternate between dash and gap, beginning with a dash.
    for (std::size_t i = 0; i < pieces.size(); i += 2) dashes.push_back(std::move(pieces[i]));
    return dashes;
}

std::vector<CVec2D> FlattenEllipse(const Box& bounds, double tolerance) {
    constexpr int kFewest = 8, kMost = 10'000;
    const CVec2D radii{bounds.width / 2, bounds.height / 2}, center{bounds.x + radii.x, bounds.y + radii.y};
    // A chord of that angle strays from its arc by the tolerance.
    const double longer = std::max(std::abs(radii.x), std::abs(radii.y)), step = 2 * std::acos(1 - tolerance / longer);
    // A radius of 100 and a tolerance of 0.5 give a step of about 0.2 and 32 chords. A tolerance
    // of more than twice the longer radius, or a radius of zero, makes the step NaN and takes the
    // fewest.
    const int count = std::isfinite(step) && step > 0
                          ? std::clamp(static_cast<int>(std::ceil(g_d2Pi / step)), kFewest, kMost)
                          : kFewest;
    std::vector<CVec2D> points;
    for (int i = 0; i <= count; ++i) {
        // Angle 0 again, not a rounded full turn, makes the last point equal the first exactly.
        const double angle = i == count ? 0 : g_d2Pi * i / count;
        points.push_back({center.x + radii.x * std::cos(angle), center.y + radii.y * std::sin(angle)});
    }
    return points;
}

bool CLine2D::Intersect(const CLine2D& other, double& t, double& u) const noexcept {
    const CVec2D backwards = other.direction_ * -1, between = other.start_ - start_;
    const double determinant = Cross(direction_, backwards);
    if (IsNearZero(determinant, 100 * Epsilon)) return false;
    // Cramer's rule for t * direction_ + u * backwards = between. Neither result is held to 0 to
    // 1, so the lines may meet beyond their ends; for parallel lines both stay untouched.
    t = Cross(between, backwards) / determinant;
    u = Cross(direction_, between) / determinant;
    return true;
}

const PersistClassRecord& CLine2D::GetRuntimeClass() const noexcept { return registeredLineRecord; }

void CLine2D::Serialize(CArchiveBase& archive) {
    CPersistObj::Serialize(archive);
    archive.Fields(start_, end_, direction_);
}

}  // namespace fixtara
