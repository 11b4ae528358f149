/*
 * Places and writes the texts of a polar diagram from the finished PolarLayout, in its drawing
 * units. The Layout methods only measure and return labels with their boxes; the Draw methods
 * write on the canvas. Ring values are laid out apart from their drawing, so the caller holds
 * their boxes in between, while the angles are laid out at the moment they are drawn. Unit, light
 * output ratio and curve names go into the band below the plot area, whose lines have to match the
 * height that PolarLayout has set aside.
 */
#include "photometry/diagram/polar_legend.h"

#include <cmath>
#include <optional>

#include "foundation/constants.h"
#include "foundation/text/numbers.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

std::wstring WholeNumber(double value) { return FormatFixed(std::round(value), 0); }

// Whether any piece of the line from `from` to `to` lies in the box.
bool MeetsBox(CVec2D from, CVec2D to, const Box& box) noexcept {
    // Clips the line against the four sides in turn and keeps the stretch between `enter` and
    // `leave`, as fractions of its length. From (0, 5) to (10, 5), a box from x 4 to 6 and y 0 to
    // 10 gives enter 0.4 and leave 0.6, so they meet.
    const CVec2D way = to - from;
    const double along[] = {-way.x, way.x, -way.y, way.y};
    const double room[] = {from.x - box.x, box.x + box.width - from.x, from.y - box.y, box.y + box.height - from.y};
    double enter = 0, leave = 1;
    for (int side = 0; side < 4; ++side) {
        if (along[side] == 0) {
            // Parallel to this side, so there is nothing to divide by: the line is wholly outside
            // it or the side does not matter. A line of no length comes here four times and is
            // tested as a point.
            if (room[side] < 0) return false;
        } else if (along[side] < 0) {
            enter = std::max(enter, room[side] / along[side]);
        } else {
            leave = std::min(leave, room[side] / along[side]);
        }
        // Equal values still count, so a line that just touches a corner meets the box.
        if (enter > leave) return false;
    }
    return true;
}

bool RunsThrough(const LVKCurve& curve, const Box& box) noexcept {
    const std::span<const CVec2D> points = curve.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The remainder joins the last point to the first, as the curve is drawn closed. A curve
        // without points meets nothing.
        if (MeetsBox(points[i], points[(i + 1) % points.size()], box)) return true;
    }
    return false;
}

enum class Edge { Top, Bottom, Left, Right };

struct Hit {
    Edge edge;
    CVec2D point;
};

// The edges are tried in a fixed order, so a ray through a corner counts for the top or bottom
// rather than for a side. Hits behind the start are skipped, as the line also runs backwards.
std::optional<Hit> WhereRayLeaves(const Box& area, const CLine2D& ray) {
    constexpr double kTolerance = 5e10 * Epsilon;
    const double right = area.x + area.width, bottom = area.y + area.height;
    const std::pair<Edge, CLine2D> edges[] = {{Edge::Top, {{area.x, area.y}, {right, area.y}}},
                                              {Edge::Bottom, {{area.x, bottom}, {right, bottom}}},
                                              {Edge::Left, {{area.x, area.y}, {area.x, bottom}}},
                                              {Edge::Right, {{right, area.y}, {right, bottom}}}};
    for (const auto& [edge, line] : edges) {
        double along = 0, across = 0;
        if (!ray.Intersect(line, along, across) || along <= 0) continue;
        const CVec2D point = ray.GetStart() + ray.GetDirection() * along;
        const CVec2D fromStart = point - line.GetStart(), toEnd = line.GetEnd() - point;
        // Edges run rightwards or downwards, so both differences are at least 0 on the edge.
        // Across the edge they are about 0, and without the tolerance a rounding error could lose
        // the hit.
        if (std::min({fromStart.x, fromStart.y, toEnd.x, toEnd.y}) >= -kTolerance) return Hit{edge, point};
    }
    return std::nullopt;
}

// Moves a label from the point on its edge into the area, and centres it on its spoke where there is room.
Box PlacedInside(const Box& area, Edge edge, Box box) {
    const auto fits = [&](double x, double y, double width, double height) {
        constexpr double kSlack = 1e-6;  // A label starts on an edge, give or take a rounding error.
        return x >= area.x - kSlack && y >= area.y - kSlack && x + width <= area.x + area.width + kSlack &&
               y + height <= area.y + area.height + kSlack;
    };
    const auto isInside = [&] { return fits(box.x, box.y, box.width, box.height); };

    // The box comes with its top left corner on the edge, so at the bottom and right it sticks out
    // and first has to step back by its own size.
    if (edge == Edge::Bottom && !isInside()) box.y -= box.height + 1;
    if (edge == Edge::Right && !isInside()) box.x -= box.width + 1;
    if (edge == Edge::Top || edge == Edge::Bottom) {
        // In an area from 0 to 100, a label 20 wide that hits at 50 is centred and starts at 40.
        // At 95 it would stick out and starts at 74; at 5 centring would push it out, so it stays
        // at 5.
        box.x -= !isInside() ? box.width + 1 : fits(box.x - box.width / 2, box.y, 0, 0) ? box.width / 2 : 0;
    } else {
        box.y -= !isInside() ? box.height + 1 : fits(box.x, box.y - box.height / 2, 0, 0) ? box.height / 2 : 0;
    }
    return box;
}

}  // namespace

CPolarLVKLegend::CPolarLVKLegend(const PolarLayout& layout, const PolarLVKSettings& settings) noexcept
    : layout_(layout),
      settings_(settings),
      font_{settings.strFontName.c_str(), layout.fontSize},
      smallFont_{settings.strFontName.c_str(), layout.smallFontSize},
      symbolFont_{L"Symbol", layout.fontSize} {}

// Values stand below the centre when the light goes down, and above it otherwise, where the plot
// has its room.
std::vector<Label> CPolarLVKLegend::LayoutScaleLabels(TextMeasure& measure, IEulumdat& source) const {
    const bool downward = layout_.kind == DiagramKind::Downward;
    const double step = layout_.scale.maximum / layout_.scale.rings, band = layout_.fontSize + layout_.unit;
    std::vector<Label> labels;
    // The innermost and the outermost ring have no value: a scale of 100 with 5 rings gets 40, 60
    // and 80.
    for (int ring = 2; ring < layout_.scale.rings; ++ring) {
        const auto crossesNearby = [&](const LVKCurve& curve) {
            // With a step of 20, the value 60 is dropped when a curve has between 56 and 64 on the
            // vertical.
            return std::abs(IntensityOf(source, curve.dC, downward ? 0 : 180) - ring * step) <= 0.2 * step;
        };
        if (std::ranges::any_of(layout_.curves, crossesNearby)) continue;

        std::wstring text = WholeNumber(ring * step);
        const CVec2D size = measure.Measure(text, smallFont_) - CVec2D{0, measure.Descent(symbolFont_)};
        const double radius = std::round(ring * layout_.RingSpacing() * 100) / 100;
        const CVec2D corner = layout_.center + CVec2D{0, downward ? radius : -radius} - size * 0.5;
        // The ends of the vertical are left to the labels of its own angles.
        if (settings_.bShowAngleLabels && (corner.y < band || corner.y > layout_.height - band)) continue;
        // The grid gives way to a value, but a curve does not.
        const Box box{corner.x, corner.y, size.x, size.y};
        // The earlier test knows only the intensity on the vertical; this one also finds a curve
        // that cuts the label beside it.
        if (std::ranges::any_of(layout_.curves, [&](const LVKCurve& curve) { return RunsThrough(curve, box); }))
            continue;
        labels.push_back({std::move(text), box});
    }
    return labels;
}

std::vector<Label> CPolarLVKLegend::LayoutAngleLabels(TextMeasure& measure) const {
    const double inset = layout_.unit;
    const Box area{inset, inset, layout_.width - 2 * inset, layout_.height - 2 * inset};
    std::vector<Label> labels;
    for (int angle = 0; angle < 360; angle += 15) {
        // The area is inset by one unit, so that labels keep clear of the frame.
        const auto hit = WhereRayLeaves(area, {layout_.center, layout_.center + layout_.Spoke(angle)});
        // The spokes of the cut-off half crowd along their edge.
        if (!hit || (layout_.kind == DiagramKind::Downward && hit->edge == Edge::Top) ||
            (layout_.kind == DiagramKind::Upward && hit->edge == Edge::Bottom)) {
            continue;
        }
        // Both halves count from the nadir, so 345 is written as 15.
        std::wstring text = FormatDegrees(std::min(angle, 360 - angle)) + L'°';
        const CVec2D size = measure.Measure(text, smallFont_);
        labels.push_back(
            {std::move(text), PlacedInside(area, hit->edge, {hit->point.x, hit->point.y, size.x, size.y})});
    }
    return labels;
}

void CPolarLVKLegend::DrawScaleLabels(Canvas& canvas, std::span<const Label> labels) const {
    for (const Label& label : labels) canvas.Write(label.text, smallFont_, {label.box.x, label.box.y});
}

void CPolarLVKLegend::DrawUnitLabel(Canvas& canvas) const {
    canvas.Write(L"cd/klm", font_, {layout_.unit, BandTop() + layout_.unit});
}

// Set from the right: the value ends one unit before the edge, and the name ends where the value
// begins.
void CPolarLVKLegend::DrawLORLabel(Canvas& canvas, double eta) const {
    const std::wstring name = L"h = ", value = WholeNumber(eta) + L'%';  // The h of Symbol is an eta.
    const double valueX = layout_.width - layout_.unit - canvas.Measure(value, font_).x, y = BandTop() + layout_.unit;
    canvas.Write(name, symbolFont_, {valueX - canvas.Measure(name, symbolFont_).x, y - canvas.Descent(symbolFont_)});
    canvas.Write(value, font_, {valueX, y});
}

void CPolarLVKLegend::DrawCurveLegend(Canvas& canvas) const {
    const double unit = layout_.unit;
    const bool isSecondLine = settings_.bShowUnitLabel || settings_.bShowLORLabel;
    // Has to agree with PolarLayout::LegendHeight, or the names leave the band.
    const double firstTop = BandTop() + (isSecondLine ? std::trunc(unit / 2 + layout_.fontSize) : 0) + unit;
    for (std::size_t i = 0; i < layout_.curveLegend.size(); ++i) {
        // Entries are made in the order of the curves and removed only from the end, so the same
        // index finds the pen.
        const auto& [name, x, row] = layout_.curveLegend[i];
        const double top = firstTop + layout_.CurveLegendTop(row), middle = std::trunc(top + layout_.smallFontSize / 2);
        // The line is 6.5 units long and the name starts at 6.75, the offset with which
        // PlaceCurveLegend breaks the rows.
        canvas.DrawLine({std::trunc(x), middle}, {std::trunc(x + 6.5 * unit), middle}, layout_.curves[i].pen);
        canvas.Write(name, smallFont_, {x + 6.75 * unit, top});
    }
}

void CPolarLVKLegend::DrawAngleLabels(Canvas& canvas) const {
    for (const Label& label : LayoutAngleLabels(canvas)) {
        // The background hides what was drawn before, so the angles must come after the grid and
        // curves they are to cover.
        canvas.FillBox(label.box, settings_.clrBackground);
        canvas.Write(label.text, smallFont_, {label.box.x, label.box.y});
    }
}

}  // namespace fixtara::LuminairePutInGraphs
