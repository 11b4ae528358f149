/*
 * Paints the polar diagram from back to front: background, curve fills, grid, curve outlines,
 * frame and last the labels. The boxes of the scale labels are laid out once, before anything is
 * painted, because the grid and the outlines leave holes for them, and the legend writes into
 * these holes at the end. Without scale labels the list stays empty and nothing is left out.
 */
#include "photometry/diagram/draw_polar.h"

#include <cmath>

namespace fixtara::LuminairePutInGraphs {

void CDrawPolarLVK::Draw() const {
    std::vector<Label> scaleLabels;
    if (settings_.bShowScaleLabels) scaleLabels = legend_.LayoutScaleLabels(canvas_, source_);

    // From here on, coordinates count from the top left corner of the plot area, which is what
    // PlotArea() with its corner at 0, 0 relies on.
    canvas_.SetOrigin({layout_.margin / 2, layout_.margin / 2});
    canvas_.FillBox(PlotArea(), settings_.clrBackground);
    DrawCurves(scaleLabels);
    canvas_.DrawFrame(PlotArea(), {settings_.clrFrame, PolarLayout::kLineUnit * settings_.dFrameWidth});
    DrawLegendParts(scaleLabels);
}

// The grid lies over the fill and under the lines, and no line runs through the value of a ring.
void CDrawPolarLVK::DrawCurves(std::span<const Label> scaleLabels) const {
    canvas_.SetClip(PlotArea(), {});
    for (const LVKCurve& curve : layout_.curves) {
        if (settings_.bFillCurves && !curve.points.empty()) canvas_.FillPolygon(curve.points, settings_.clrCurveFill);
    }
    // This clip has to go before the next one is set: the metafile canvas intersects a new clip
    // with the one in force.
    canvas_.ResetClip();

    std::vector<Box> holes;
    for (const Label& label : scaleLabels) holes.push_back(label.box);
    canvas_.SetClip(PlotArea(), holes);
    DrawPolarGrid();
    for (const LVKCurve& curve : layout_.curves) {
        if (!curve.points.empty()) canvas_.DrawPolygon(curve.points, curve.pen);
    }
    canvas_.ResetClip();
}

void CDrawPolarLVK::DrawPolarGrid() const {
    const Pen pen{settings_.clrGrid, PolarLayout::kLineUnit * settings_.dGridWidth};
    // Two rings beyond the scale reach into the corners.
    for (int ring = 1; ring <= layout_.scale.rings + 2; ++ring) {
        const double radius = ring * layout_.RingSpacing(), side = std::trunc(2 * radius);
        const CVec2D corner = Whole(layout_.center - CVec2D{radius, radius});
        canvas_.DrawEllipse({corner.x, corner.y, side, side}, pen);
    }
    for (int angle = 0; angle < 360; angle += 15) {
        // The 24 spokes start one ring spacing out, so that they do not run together in the
        // centre.
        const CVec2D start = layout_.center + Direction(angle) * layout_.RingSpacing();
        canvas_.DrawLine(Whole(start), Whole(start + layout_.Spoke(angle)), pen);
    }
}

void CDrawPolarLVK::DrawLegendParts(std::span<const Label> scaleLabels) const {
    legend_.DrawScaleLabels(canvas_, scaleLabels);
    if (settings_.bShowUnitLabel) legend_.DrawUnitLabel(canvas_);
    if (settings_.bShowLORLabel) {
        double eta = 0;
        Check(source_.get_Eta(&eta));
        legend_.DrawLORLabel(canvas_, eta);
    }
    if (settings_.bShowCurveLegend) legend_.DrawCurveLegend(canvas_);
    if (settings_.bShowAngleLabels) legend_.DrawAngleLabels(canvas_);
}

}  // namespace fixtara::LuminairePutInGraphs
