// The texts of a polar diagram.
#pragma once

#include <string>
#include <vector>

#include "photometry/diagram/polar_layout.h"

namespace fixtara::LuminairePutInGraphs {

struct Label {
    std::wstring text;
    Box box;
};

class CPolarLVKLegend {
public:
    // Both must outlive the legend.
    CPolarLVKLegend(const PolarLayout& layout, const PolarLVKSettings& settings) noexcept;

    // The values of the inner rings, along the vertical; none where a curve crosses.
    std::vector<Label> LayoutScaleLabels(TextMeasure& measure, IEulumdat& source) const;

    // The gamma angles, where their spokes meet the frame.
    std::vector<Label> LayoutAngleLabels(TextMeasure& measure) const;

    void DrawScaleLabels(Canvas& canvas, std::span<const Label> labels) const;
    void DrawUnitLabel(Canvas& canvas) const;
    void DrawLORLabel(Canvas& canvas, double eta) const;
    void DrawCurveLegend(Canvas& canvas) const;
    void DrawAngleLabels(Canvas& canvas) const;

private:
    double BandTop() const noexcept { return std::trunc(layout_.height); }

    const PolarLayout& layout_;
    const PolarLVKSettings& settings_;
    Font font_, smallFont_, symbolFont_;
};

}  // namespace fixtara::LuminairePutInGraphs
