#include "photometry/diagram/polar_layout.h"

#include <charconv>
#include <cmath>

#include "com/property.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

constexpr float kDashes[][4] = {{5, 5, 5, 5}, {5, 10, 5, 10}, {5, 5, 2.5, 2.5}, {2, 2, 2, 2}};

// Without colours, the curves after the first are told apart by their dashes, for as long as there are any.
std::vector<LVKCurve> BuildCurves(IEulumdat& source, const PolarLVKSettings& settings) {
    constexpr Color kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF008000;
    std::vector<LVKPlane> planes{{0, kRed}, {90, kBlue}};
    switch (settings.nCurveMode) {
        case CurveMode::MainPlanes: break;
        case CurveMode::MainPlanesAndMaximum:
            Check(source.get_CIMax(&planes.emplace_back(LVKPlane{0, kGreen}).dC));
            break;
        case CurveMode::GivenPlanes:
            planes = settings.vecPlanes;
            std::erase_if(planes, [](const LVKPlane& plane) { return !(plane.dC >= 0); });
            break;
        default: Throw(E_INVALIDARG);
    }
    std::vector<LVKCurve> curves;
    for (const LVKPlane& plane : planes) {
        Pen pen{settings.bMonochrome ? kBlack : plane.clrCurve, PolarLayout::kLineUnit * settings.dCurveWidth};
        if (settings.bMonochrome && !curves.empty() && curves.size() <= std::size(kDashes))
            pen.dashes = kDashes[curves.size() - 1];
        curves.push_back({plane.dC, pen});
    }
    return curves;
}

DiagramKind KindOf(IEulumdat& source, const PolarLVKSettings& settings) {
    if (settings.nDiagramKind != DiagramKind::Automatic) return settings.nDiagramKind;
    double eta = 0, etaBelow = 0;
    Check(source.get_Eta(&eta));
    Check(source.get_EtaBelow(&etaBelow));
    return ClassifyDistribution(eta, etaBelow);
}

struct Ray {
    CVec2D direction;
    double intensity;
};

// The table's own angles in both halves of every curve. Planes from C180 to C360 point to the left.
std::vector<Ray> RaysOf(IEulumdat& source, std::span<const LVKCurve> curves) {
    long count = 0;
    TaskMem<double> gammas;
    Check(source.get_GAngles(&count, gammas.Receive()));
    std::vector<Ray> rays;
    for (const LVKCurve& curve : curves) {
        for (const double c : {curve.dC, OppositePlane(curve.dC)}) {
            for (const double gamma : std::span(gammas.Get(), count)) {
                rays.push_back({Direction(c >= 180 && c <= 360 ? -gamma : gamma), IntensityOf(source, c, gamma)});
            }
        }
    }
    return rays;
}

// Exact where the power is, as the library's own pow need not be; a small one is the reciprocal of a large one.
double PowerOfTen(int exponent) noexcept {
    double power = 1;
    for (int i = 0; i < std::abs(exponent); ++i) power *= 10;
    return exponent < 0 ? 1 / power : power;
}

}  // namespace

Scale NiceScale(double value) noexcept {
    static constexpr Scale kScales[] = {{10, 5}, {12, 6}, {12.5, 5}, {14, 7}, {15, 5}, {16, 8}, {17.5, 7},
                                        {20, 5}, {24, 6}, {25, 5},   {28, 7}, {30, 6}, {35, 7}, {40, 5},
                                        {50, 5}, {60, 6}, {70, 7},   {75, 5}, {80, 5}, {90, 6}, {100, 5}};
    const double power = PowerOfTen(static_cast<int>(std::floor(std::log10(value) - 1)));
    const Scale* scale =
        std::find_if(kScales, std::end(kScales) - 1, [&](Scale s) { return value / power <= s.maximum; });
    return {scale->maximum * power, scale->rings};
}

std::wstring FormatDegrees(double value) {
    char text[32];
    return {text, std::to_chars(text, std::end(text), value, std::chars_format::general, 6).ptr};
}

DiagramKind ClassifyDistribution(double eta, double etaBelow) noexcept {
    constexpr double kNextToNothing = 0.05;
    const double all = 10 * eta, downward = etaBelow * all / 100;
    if (!((all - downward) / all >= kNextToNothing)) return DiagramKind::Downward;
    return downward / all <= kNextToNothing ? DiagramKind::Upward : DiagramKind::BothWays;
}

double IntensityOf(IEulumdat& source, double c, double gamma) {
    double perLumen = 0;
    const HRESULT result = source.get_I(c * g_dDegToRad, gamma * g_dDegToRad, LDTINTERPOL_LINEAR, &perLumen);
    if (result != kInvalidIndex) Check(result);
    return perLumen * 1000;
}

PolarLayout::PolarLayout(IEulumdat& source, const PolarLVKSettings& settings, TextMeasure& measure)
    : margin(settings.fWidth / 100.0),
      width(settings.fWidth - margin),
      height(settings.fHeight - margin),
      unit(width / 100),
      fontSize(height / 100 * 2.75),
      smallFontSize(height / 100 * 2.25),
      curves(BuildCurves(source, settings)) {
    kind = KindOf(source, settings);
    if (settings.bShowCurveLegend) PlaceCurveLegend(measure, settings);
    PlaceCenter(LegendHeight(settings));

    constexpr Range kDrawable{1e-100, 1e100};
    const double needed = NeededScale(source), wanted = std::max(settings.dMinScale, needed);
    if (kDrawable.Contains(wanted)) scale = NiceScale(wanted);
    // One ring more leaves room for the angles.
    if (settings.bShowAngleLabels) scale = NiceScale(scale.maximum / scale.rings + scale.maximum);
    if (!kDrawable.Contains(needed)) return;
    for (LVKCurve& curve : curves) curve.points = MakePolarCurve(source, curve.dC);
}

// Along its angle also where the plot area is not square, so that the grid shows the angles of the curves.
CVec2D PolarLayout::Spoke(double degrees) const noexcept { return Direction(degrees) * std::hypot(width, height); }

// As many names in a row as fit between the margins; one too long for any row has a row of its own. The diagram keeps
// at least half of the height, and the curves beyond are drawn without a name.
void PolarLayout::PlaceCurveLegend(TextMeasure& measure, const PolarLVKSettings& settings) {
    const Font font{settings.strFontName.c_str(), smallFontSize};
    const double textOffset = 6.75 * unit, gap = 2.5 * unit, right = width - unit;
    double x = unit;
    int row = 0;
    for (const LVKCurve& curve : curves) {
        std::wstring name = L'C' + FormatDegrees(curve.dC) + L" - C" + FormatDegrees(OppositePlane(curve.dC));
        const double textWidth = measure.Measure(name, font).x;
        if (x > unit && x + textOffset + textWidth > right) {
            x = unit;
            ++row;
        }
        curveLegend.push_back({std::move(name), x, row});
        x += textOffset + textWidth + gap;
    }
    while (row > 0 && LegendHeight(settings) > height / 2) {
        std::erase_if(curveLegend, [row](const CurveLegendEntry& entry) { return entry.row == row; });
        --row;
    }
}

double PolarLayout::CurveLegendTop(int row) const noexcept {
    return row * (std::trunc(smallFontSize) + std::trunc(unit / 2));
}

// The first line has the unit and the light output ratio, the lines after it the names of the curves.
double PolarLayout::LegendHeight(const PolarLVKSettings& settings) const noexcept {
    const bool first = settings.bShowUnitLabel || settings.bShowLORLabel, second = settings.bShowCurveLegend;
    const auto whole = [](bool shown, double length) { return shown ? std::trunc(length) : 0; };
    const int extraRows = curveLegend.empty() ? 0 : curveLegend.back().row;
    return whole(first || second, 2 * unit) + whole(first, fontSize) + whole(second, smallFontSize) +
           whole(first && second, unit / 2) + CurveLegendTop(extraRows);
}

// Light that goes one way gets most of the height.
void PolarLayout::PlaceCenter(double legendHeight) noexcept {
    center = {width / 2, height / 2 - std::trunc(legendHeight / 2)};
    height -= legendHeight;
    radius = height - center.y;
    if (kind == DiagramKind::BothWays) return;
    const double shift = std::floor(0.7 * center.y);
    radius = center.y + shift;
    center.y += kind == DiagramKind::Downward ? -shift : shift;
}

// Measures the curves as they would be with their largest intensity at half the width.
double PolarLayout::NeededScale(IEulumdat& source) const {
    const std::vector<Ray> rays = RaysOf(source, curves);
    double largest = 0;
    for (const Ray& ray : rays) largest = std::max(largest, ray.intensity);
    if (largest == 0) return 0;

    Extents extents;
    for (const Ray& ray : rays) {
        const CVec2D tip = ray.direction * (ray.intensity / largest * width / 2);
        extents = {std::min(extents.minX, std::trunc(tip.x)), std::max(extents.maxX, std::trunc(tip.x)),
                   std::min(extents.minY, std::trunc(tip.y)), std::max(extents.maxY, std::trunc(tip.y))};
    }
    return ScaleForExtents(extents) * (largest / (width / 2));
}

double PolarLayout::ScaleForExtents(const Extents& extents) const noexcept {
    const double up = -extents.minY, down = extents.maxY, roomAbove = center.y, roomBelow = height - center.y;
    double needed = std::max({down, kind == DiagramKind::Upward ? up : up / (roomAbove / roomBelow),
                              kind == DiagramKind::Downward ? down : down * (roomAbove / roomBelow)});
    // A curve that is flatter than the corner of the plot area reaches the side first.
    for (const double sideways : {-extents.minX, extents.maxX}) {
        for (const auto& [upright, room] : {std::pair(down, roomBelow), std::pair(up, roomAbove)}) {
            if (sideways > 0 && upright / sideways < room / center.x)
                needed = std::max(needed, sideways * (room / center.x));
        }
    }
    return needed;
}

// From the nadir up the right side and down the left, a point for each degree.
std::vector<CVec2D> PolarLayout::MakePolarCurve(IEulumdat& source, double c) const {
    std::vector<CVec2D> points;
    for (int angle = 0; angle < 360; ++angle) {
        const double intensity =
            angle < 180 ? IntensityOf(source, c, angle) : IntensityOf(source, OppositePlane(c), 360 - angle);
        points.push_back(Whole(center + Direction(angle) * (intensity / scale.maximum * radius)));
    }
    return points;
}

}  // namespace fixtara::LuminairePutInGraphs
