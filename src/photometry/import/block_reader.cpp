/*
 * Turns the blocks of angles and intensities into Type C planes and gammas on the target. Both
 * paths take their input from the shared `lines` in file order, vertical angles, then horizontal
 * angles, then intensities, so no read may change places. The Type C path completes the circle by
 * symmetry and extends the gammas down to 0, while the Type B path mirrors its two axes and
 * resamples the grid.
 */
#include "photometry/import/block_reader.h"

#include <algorithm>

#include "photometry/import/expansion.h"
#include "photometry/import/type_b.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

// A file holds only the planes that its symmetry does not give.
LDTSymmetry SymmetryOf(const std::vector<double>& planes) {
    const double first = planes.front(), last = planes.back();
    if (last == 0) return LDTSYM_ROTSYM;
    // Tested before the quarter circle, since a list from 270 to 90 also ends at 90 and would be
    // taken for one.
    if ((first == 90 && last == 270) || (first == 270 && last == 90)) return LDTSYM_C90C270;
    if (last == 90) return LDTSYM_C0C90;
    return last == 180 ? LDTSYM_C0C180 : LDTSYM_NOSYM;
}

CSymmetryResolverB MirroredWithinHalfCircle(const std::vector<double>& angles, bool mirrored) {
    CSymmetryResolverB resolver(angles, mirrored);
    // The list ascends, so its two ends bound every angle in it.
    Require(resolver.MirrorAngles().front() >= -90 && resolver.MirrorAngles().back() <= 90, E_INVALIDARG);
    return resolver;
}

}  // namespace

void SetCircle(IEulumdat& target, CLVKData* data, LDTSymmetry symmetry, const std::vector<double>& planes) {
    SetSymmetry(target, data, symmetry);
    target.put_NrCPlanes(static_cast<long>(planes.size()));
    SetPlanes(target, data, planes);
}

void PhotometryTypeReader::Read(long photometricType) const {
    Require(photometricType == 1 || photometricType == 2, E_FAIL);
    photometricType == 1 ? ReadTypeCBlock() : ReadTypeBBlock();
}

void PhotometryTypeReader::ReadTypeCBlock() const {
    const std::vector<double> gammas = ReadAngles(verticalCount);
    Require(AllWithin(gammas, kGammaRange), kInvalidData);
    Tolerate(target.put_DeltaG(EqualStep(gammas)));
    GammaExtension extension;
    // ExtendAngles must run before ExtendValues below: it notes how many angles it added, and each
    // row of intensities gets that many zeros in front.
    SetGammas(target, data, extension.ExtendAngles(gammas, EqualStep(gammas)));

    std::vector<double> planes = ReadAngles(horizontalCount, Order::MayCrossC0);
    Require(AllWithin(planes, kPlaneRange), kInvalidData);
    const LDTSymmetry symmetry = SymmetryOf(planes);
    if (planes.back() == 360) planes.pop_back();  // It repeats C0, and its intensities are not read.
    const CSymmetryResolverC resolver(symmetry, planes);
    // The target gets the file's symmetry together with the planes of the whole circle. Planes 0,
    // 45 and 90 become eight, from 0 to 315.
    SetCircle(target, data, symmetry, resolver.ExpandAngles());
    Tolerate(target.put_DeltaC(EqualStep(resolver.ExpandAngles())));

    std::vector<double> values = resolver.ExpandValues(ReadIntensities(planes.size()), gammas.size());
    SetIntensities(target, data, extension.ExtendValues(resolver.ExpandedPlaneCount(), std::move(values)));
}

void PhotometryTypeReader::ReadTypeBBlock() const {
    const std::vector<double> vertical = ReadAngles(verticalCount);
    const CSymmetryResolverB v = MirroredWithinHalfCircle(vertical, vertical.front() == 0);
    const std::vector<double> horizontal = ReadAngles(horizontalCount);
    // Horizontal angles are mirrored only when they run from 0 to 90, whereas a vertical list is
    // mirrored whenever it starts at 0.
    const CSymmetryResolverB h =
        MirroredWithinHalfCircle(horizontal, horizontal.front() == 0 && horizontal.back() == 90);

    // Mirroring repeats whole rows, so the second axis needs a transposed table. With horizontal
    // 0, 45, 90 and vertical 0, 90, the 3 rows of 2 become 5 of 2, then 2 of 5, then 3 of 5.
    const std::vector<double> byHorizontal = h.MirrorValues(ReadIntensities(horizontal.size()), vertical.size());
    std::vector<double> byVertical = v.MirrorValues(Transposed(byHorizontal, vertical.size()), h.MirrorAngles().size());
    TypeCGrid grid = ResampleTypeBToC({h.MirrorAngles(), v.MirrorAngles(), std::move(byVertical)});

    target.put_NrGAngles(static_cast<long>(grid.gammas.size()));
    SetGammas(target, data, grid.gammas);
    Tolerate(target.put_DeltaG(EqualStep(grid.gammas)));
    SetCircle(target, data, LDTSYM_NOSYM, grid.planes);
    Tolerate(target.put_DeltaC(EqualStep(grid.planes)));
    SetIntensities(target, data, std::move(grid.values));
}

// An angle may repeat the one before it, as in EULUMDAT, but never fall back. Planes from 270 to 90 pass through 0.
std::vector<double> PhotometryTypeReader::ReadAngles(long count, Order order) const {
    std::vector<double> angles = lines.NextBlock(TableSize(1, count));
    // Only the ends are compared here. SpansItsSector later checks the order of the planes between
    // them.
    const bool crossesC0 = order == Order::MayCrossC0 && angles.front() == 270 && angles.back() == 90;
    Require(crossesC0 || std::ranges::is_sorted(angles), kInvalidData);
    return angles;
}

std::vector<double> PhotometryTypeReader::ReadIntensities(std::size_t rows) const {
    std::vector<double> values = lines.NextBlock(TableSize(static_cast<std::int64_t>(rows), verticalCount));
    ScaleValues(values, scale);
    return values;
}

}  // namespace fixtara::LuminairePutInGraphs
