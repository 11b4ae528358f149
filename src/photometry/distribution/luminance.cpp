/*
 * Divides the intensity in a direction by the luminous area seen from there. Shape and intensity
 * are read from the object, and the area is worked out for a box, a sphere or an upright cylinder.
 * Degrees become radians at the entry, and lengths stay in millimetres until the finished area is
 * brought to square metres.
 */
#include "photometry/distribution/luminance.h"

#include <algorithm>
#include <cmath>

#include "com/error.h"
#include "foundation/constants.h"

namespace fixtara {
namespace {

constexpr double kNothing = 5 * Epsilon;

double DiscArea(double diameter) { return g_dPi * diameter * diameter / 4; }

// The horizontal face counts from above and below alike, but a side only when it faces the viewer.
// At C0 and gamma 90 just the C0 side is left: LumHeightC0 * LumLength.
double ProjectedBoxArea(const LuminousShape& shape, double c, double gamma) {
    const double x = std::cos(c) * std::sin(gamma), y = std::sin(c) * std::sin(gamma);
    const auto side = [](double area, double facing) { return area > kNothing ? area * std::max(0.0, facing) : 0; };
    return shape.LumWidth * shape.LumLength * std::abs(std::cos(gamma)) + side(shape.LumHeightC0 * shape.LumLength, x) +
           side(shape.LumHeightC90 * shape.LumWidth, y) + side(shape.LumHeightC180 * shape.LumLength, -x) +
           side(shape.LumHeightC270 * shape.LumWidth, -y);
}

double ProjectedRoundArea(const LuminousShape& shape, double gamma) {
    return std::abs(std::cos(gamma)) * DiscArea(shape.LumLength) +
           std::sin(gamma) * shape.LumHeightC0 * shape.LumLength;
}

LuminousShape ReadLuminousShape(IEulumdat& object) {
    LuminousShape shape;
    Check(object.get_LumWidth(&shape.LumWidth));
    Check(object.get_LumLength(&shape.LumLength));
    Check(object.get_LumHeightC0(&shape.LumHeightC0));
    Check(object.get_LumHeightC90(&shape.LumHeightC90));
    Check(object.get_LumHeightC180(&shape.LumHeightC180));
    Check(object.get_LumHeightC270(&shape.LumHeightC270));
    return shape;
}

double ComputeLuminance(IEulumdat& object, double c, double gamma, double lampFlux) {
    double intensity = 0;
    // This one code is not passed to Check; the intensity starts at 0 for that case.
    if (const HRESULT found = object.get_I(c, gamma, LDTINTERPOL_LINEAR, &intensity); found != kInvalidIndex)
        Check(found);
    if (lampFlux == 0) Check(object.get_TotalFlux(0, &lampFlux));
    const double area =
        ProjectedLuminousArea(ReadLuminousShape(object), c, gamma) / (kMillimetresPerMetre * kMillimetresPerMetre);
    return area == 0 ? lampFlux * intensity : intensity / area * lampFlux;
}

}  // namespace

double ProjectedLuminousArea(const LuminousShape& shape, double c, double gamma) noexcept {
    if (shape.LumWidth > kNothing) return ProjectedBoxArea(shape, c, gamma);
    // Equal length and height mean a sphere, which shows the same disc in each direction: a
    // diameter of 200 gives about 31416 square millimetres.
    const bool isSphere = IsNearlyEqual(shape.LumLength, shape.LumHeightC0, kNothing);
    return isSphere ? DiscArea(shape.LumLength) : ProjectedRoundArea(shape, gamma);
}

double GetObjectLuminance(IEulumdat& object, double lampFlux, double c, double gamma) {
    return ComputeLuminance(object, (c < 0 ? c + 360 : c) * g_dDegToRad, gamma * g_dDegToRad, lampFlux);
}

}  // namespace fixtara
