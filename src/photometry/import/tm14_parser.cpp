// CIBSE TM14.

#include <algorithm>
#include <cmath>

#include "foundation/constants.h"
#include "photometry/import/block_reader.h"
#include "photometry/import/parser.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

// The numbers between the texts and the angles.
enum Field {
    // The enumerators index the tokens read by Parse, so their order is that of the file, and
    // kFieldCount has to stay last because it says how many tokens to read.
    kLamps,
    kPhotometricType,
    kWidth,
    kLength,
    kHeight,
    kBallastFactor,
    kWatts,
    kVoltAmperes,
    kTilt,
    kVerticalCount,
    kHorizontalCount,
    kFieldCount
};

enum ShapeCode { kBox = 1, kSphere = 2, kVerticalCylinder = 3, kHorizontalCylinder = 4 };

// A zero divisor gives 0, so a missing area or diameter becomes a zero dimension and not an
// infinity that Finite would refuse.
double Quotient(double a, double b) { return b == 0 ? 0 : a / b; }
double Root(double x) { return std::sqrt(std::max(x, 0.0)); }

// The areas of the base, a side and an end. They have always been taken without a conversion of their unit.
LDTType SetTM14LuminousShape(IEulumdat& target, long code, double base, double side, double end, double length,
                             double width) {
    // The base is a circle of area pi d² / 4, solved for d: a base of 3.1416 gives 2. A negative
    // area gives 0 through Root.
    const double diameter = Root(4 * base / g_dPi);
    switch (code) {
        case kSphere: return SetLuminaireRound(target, 0, diameter, diameter);
        // Seen from the side, an upright cylinder is a rectangle of diameter by height, so the
        // height is the side area divided by the diameter.
        case kVerticalCylinder: return SetLuminaireRound(target, 0, diameter, Quotient(side, diameter));
        case kHorizontalCylinder: return SetLuminaireRound(target, 0, 0, diameter);
        default: break;
    }
    // An unknown code, or a box without a length or width to take the aspect from, gets a luminous
    // area of zero size. This also keeps the division below from a zero width.
    if (code != kBox || length == 0 || width == 0) return SetLuminousRect(target, 0, 0, 0);
    const double aspect = length / width, edge = Root(Quotient(base, aspect));
    if (side == 0) return SetLuminousRect(target, Quotient(end * aspect, edge), edge, 0);
    return SetLuminousRect(target, Quotient(edge, aspect), edge, Quotient(side, edge));
}

}  // namespace

void CTM14Parser::Parse(CTextFile& file, IEulumdat& target, CLVKData* data) {
    LineReader lines(file);
    // Checked before the first write, so a file of another kind leaves the target untouched.
    Require(Contains(lines.Next(), L"CIBSE/1"), kInvalidData);
    Hand(lines.NextText(), target, &IEulumdat::put_MeasureProtocol);
    Hand(lines.NextText(), target, &IEulumdat::put_LumNr);
    Hand(lines.NextText(), target, &IEulumdat::put_LumName);
    const Text lampType = lines.NextText();
    Tolerate(target.put_NrStdEquipments(1));
    HandLampType(lampType, target, 0);
    lines.Skip(3);

    // The numbers may be spread over several lines in any way. What follows the last one on its
    // line is dropped, and the photometry starts on the next line.
    const Tokens fields = lines.NextTokens(kFieldCount);
    const auto millimetres = [&](Field field) { return Finite(Real(fields[field]) * kMillimetresPerMetre); };
    target.put_NrLamps(0, ParseLong(fields[kLamps]));
    target.put_TotalLoad(0, Real(fields[kWatts]));
    target.put_TotalFlux(0, 1000);
    target.put_MeasureTilt(Real(fields[kTilt]));
    target.put_Width(millimetres(kWidth));
    target.put_Length(millimetres(kLength));
    target.put_Height(millimetres(kHeight));

    // The reader shares `lines` and moves it on past the photometry, so the areas can only be read
    // after it. The file names the vertical count first, the reader takes the horizontal one
    // first.
    const PhotometryTypeReader reader{
        lines, target, data, ParseLong(fields[kHorizontalCount]), ParseLong(fields[kVerticalCount]), 1};
    reader.Read(ParseLong(fields[kPhotometricType]));

    const Tokens area = lines.NextTokens(4);
    // Comes after the luminaire's own size, since the round shapes write width, length and height
    // anew; a box changes only the luminous size. Length goes before width here, against the order
    // of the fields.
    const LDTType type = SetTM14LuminousShape(target, ParseLong(area[0]), Real(area[1]), Real(area[2]), Real(area[3]),
                                              millimetres(kLength), millimetres(kWidth));
    if (data) data->Type = type;
}

}  // namespace fixtara::LuminairePutInGraphs
