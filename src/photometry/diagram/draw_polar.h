// Draws the polar diagram of a light distribution.
#pragma once

#include "photometry/diagram/polar_legend.h"

namespace fixtara::LuminairePutInGraphs {

class CDrawPolarLVK {
public:
    // Both must outlive the drawing. The size of the settings is taken as drawing units.
    CDrawPolarLVK(IEulumdat& source, const PolarLVKSettings& settings)
        : source_(source), settings_(settings), layout_(source, settings), legend_(layout_, settings) {}

    void Draw(Canvas& canvas) const;

private:
    void DrawCurves(Canvas& canvas, std::span<const Label> scaleLabels) const;
    void DrawPolarGrid(Canvas& canvas) const;
    void DrawLegendParts(Canvas& canvas, std::span<const Label> scaleLabels) const;
    Box PlotArea() const noexcept { return {0, 0, layout_.width, layout_.height}; }

    IEulumdat& source_;
    const PolarLVKSettings& settings_;
    PolarLayout layout_;
    CPolarLVKLegend legend_;
};

}  // namespace fixtara::LuminairePutInGraphs
