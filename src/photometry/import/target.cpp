/*
 * Writes imported photometric values through the setters of the target and, where a container is
 * given, into that as well. The list setters lend their vector to the target first and then move
 * it into the container, so one list serves both. The size setters write the dimensions first and
 * then settle the type by comparing width with length.
 */
#include "photometry/import/target.h"

#include <cmath>

#include "foundation/constants.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

long CountOf(const std::vector<double>& values) { return static_cast<long>(values.size()); }

// The check comes first, so an overflowed dimension throws before anything of it is written; -250
// becomes 250.
double Magnitude(double dimension) { return std::abs(Finite(dimension)); }

LDTType SetType(IEulumdat& target, double width, double length) {
    // Signs are dropped here too, so 600 by -600 counts as equal and is no line, while 600 by 1200
    // is one.
    const LDTType type = IsNearlyEqual(std::abs(width), std::abs(length)) ? LDTTYPE_POINT_NOROTSYM : LDTTYPE_LINE;
    target.put_Type(type);
    return type;
}

void SetLuminousSize(IEulumdat& target, double width, double length, double height) {
    target.put_LumWidth(Magnitude(width));
    target.put_LumLength(Magnitude(length));
    SetLuminousHeight(target, Magnitude(height));
}

void SetLuminaireSize(IEulumdat& target, double width, double length, double height) {
    target.put_Width(Magnitude(width));
    target.put_Length(Magnitude(length));
    target.put_Height(Magnitude(height));
}

}  // namespace

void SetLuminousHeight(IEulumdat& target, double height) {
    target.put_LumHeightC0(height);
    target.put_LumHeightC90(height);
    target.put_LumHeightC180(height);
    target.put_LumHeightC270(height);
}

void SetSymmetry(IEulumdat& target, CLVKData* data, LDTSymmetry symmetry) {
    target.put_Symmetry(symmetry);
    if (data) data->Symmetry = symmetry;
}

void SetPlanes(IEulumdat& target, CLVKData* data, std::vector<double> planes) {
    // The target must be served before the move below, which leaves `planes` without its values.
    Tolerate(target.put_CPlanes(CountOf(planes), planes.data()));
    // An empty plane list leaves the container's planes as they were, whereas gammas and
    // intensities are handed on even when empty.
    if (data && !planes.empty()) data->SetCPlanes(std::move(planes));
}

void SetGammas(IEulumdat& target, CLVKData* data, std::vector<double> gammas) {
    Tolerate(target.put_GAngles(CountOf(gammas), gammas.data()));
    if (data) data->SetGAngles(std::move(gammas));
}

void SetIntensities(IEulumdat& target, CLVKData* data, std::vector<double> values) {
    Tolerate(target.put_IValues(CountOf(values), values.data()));
    if (data) data->SetIntensities(std::move(values));
}

LDTType SetLuminousRect(IEulumdat& target, double width, double length, double height) {
    SetLuminousSize(target, width, length, height);
    return SetType(target, width, length);
}

LDTType SetLuminousRound(IEulumdat& target, double width, double length, double height) {
    SetLuminousSize(target, 0, length, height);
    // The type comes from the width passed in, not from the 0 just written: 200 by 200 is stored
    // as 0 by 200 and still compares as equal.
    return SetType(target, width, length);
}

LDTType SetLuminaireRect(IEulumdat& target, double width, double length, double height) {
    SetLuminaireSize(target, width, length, height);
    return SetType(target, width, length);
}

LDTType SetLuminaireRound(IEulumdat& target, double width, double length, double height) {
    SetLuminaireSize(target, 0, length, height);
    return SetType(target, width, length);
}

}  // namespace fixtara::LuminairePutInGraphs
