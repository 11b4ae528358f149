// Where everything of a polar diagram lies, in drawing units from the top left corner of the plot area.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "foundation/constants.h"
#include "photometry/diagram/canvas.h"

namespace fixtara::LuminairePutInGraphs {

struct Scale {
    double maximum;  // In cd/klm.
    int rings;
};

// The next convenient value that is not below `value`, which must be above 0.
Scale NiceScale(double value) noexcept;

DiagramKind ClassifyDistribution(double eta, double etaBelow) noexcept;

// In cd/klm, for a direction in degrees.
double IntensityOf(IEulumdat& source, double c, double gamma);

// Gamma 0 points down, and 90 to the right.
inline CVec2D Direction(double degrees) noexcept {
    return {std::sin(degrees * g_dDegToRad), std::cos(degrees * g_dDegToRad)};
}

// Six digits at most, and no zeros at the end.
std::wstring FormatDegrees(double value);

inline CVec2D Whole(CVec2D point) noexcept { return {std::trunc(point.x), std::trunc(point.y)}; }

inline double OppositePlane(double c) noexcept { return c + 180 > 360 ? std::fmod(c + 180, 360) : c + 180; }

// A plane and the one opposite, as one closed line.
struct LVKCurve {
    double dC;
    Pen pen;
    std::vector<CVec2D> points{};  // None for a distribution without light.
};

// The name of a curve beside a piece of its line, in the band below the plot area.
struct CurveLegendEntry {
    std::wstring name;
    double x;  // Where the line begins.
    int row;
};

struct PolarLayout {
    // The size of the settings is taken as drawing units. Texts are measured only when they are shown.
    PolarLayout(IEulumdat& source, const PolarLVKSettings& settings, TextMeasure& measure);

    // Pens are this many units wide for each of their width factor.
    static constexpr double kLineUnit = 38;

    double RingSpacing() const noexcept { return radius / scale.rings; }

    // Of a row of the curve legend, below that of the first.
    double CurveLegendTop(int row) const noexcept;

    // From the centre along the spoke of that angle, far enough to leave the plot area.
    CVec2D Spoke(double degrees) const noexcept;

    double margin;         // Half of it lies on each side of the picture.
    double width, height;  // Of the plot area. The legend band lies below it.
    double unit;           // A hundredth of the width.
    double fontSize, smallFontSize;
    DiagramKind kind;
    CVec2D center;
    double radius = 0;  // Of the ring of the scale's maximum.
    Scale scale{100, 5};
    std::vector<LVKCurve> curves;
    std::vector<CurveLegendEntry> curveLegend;  // Empty unless it is shown.

private:
    struct Extents {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
    };

    void PlaceCurveLegend(TextMeasure& measure, const PolarLVKSettings& settings);
    double LegendHeight(const PolarLVKSettings& settings) const noexcept;
    void PlaceCenter(double legendHeight) noexcept;
    double NeededScale(IEulumdat& source) const;
    double ScaleForExtents(const Extents& extents) const noexcept;
    std::vector<CVec2D> MakePolarCurve(IEulumdat& source, double c) const;
};

}  // namespace fixtara::LuminairePutInGraphs
