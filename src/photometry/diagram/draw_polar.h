// Draws the polar diagram of a light distribution.
#pragma once

#include "photometry/diagram/polar_legend.h"

namespace fixtara::LuminairePutInGraphs {

class CDrawPolarLVK {
public:
    // All three must outlive the drawing. The size of the settings is taken as drawing units.
    CDrawPolarLVK(IEulumdat& source, const PolarLVKSettings& settings, Canvas& canvas)
        : source_(source),
          settings_(settings),
          canvas_(canvas),
          layout_(source, settings, canvas),
          legend_(layout_, settings) {}

    void Draw() const;

private:
    void DrawCurves(std::span<const Label> scaleLabels) const;
    void DrawPolarGrid() const;
    void DrawLegendParts(std::span<const Label> scaleLabels) const;
    Box PlotArea() const noexcept { return {0, 0, layout_.width, layout_.height}; }

    IEulumdat& source_;
    const PolarLVKSettings& settings_;
    Canvas& canvas_;
    PolarLayout layout_;
    CPolarLVKLegend legend_;
};

}  // namespace fixtara::LuminairePutInGraphs
