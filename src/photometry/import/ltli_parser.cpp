// LTLI, whose numbers stand in fields of four characters.

#include <algorithm>

#include "photometry/import/block_reader.h"
#include "photometry/import/expansion.h"
#include "photometry/import/parser.h"
#include "photometry/import/target.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

// The first line.
enum Field {
    // The order is that of the file, as the value is the index of the field: kGammaStep is 4 and
    // so stands in characters 17 to 20.
    kSignature,
    kLastPlane,
    kLastGamma,
    kPlaneStep,
    kGammaStep,
    kFirstPlane,
    kLength,
    kWidth,
    kHeight,
    kFieldCount
};

void SplitFixedWidth(Text text, Tokens& fields) {
    constexpr std::size_t kFieldWidth = 4;
    // Appends, so that ReadIntensities can gather fields over many lines. A rest of fewer than
    // four characters is dropped: ten characters give two fields.
    for (; text.size() >= kFieldWidth; text.remove_prefix(kFieldWidth)) fields.push_back(text.substr(0, kFieldWidth));
}

Text ValueAfterColon(Text line) { return TrimString(After(line, L":"), kBlanks); }

void HandHeader(const Tokens& fields, LineReader& lines, IEulumdat& target) {
    // The file's centimetres: 60 becomes 600.
    const auto millimetres = [&](Field centimetres) { return Real(fields[centimetres]) * 10; };
    target.put_LumLength(millimetres(kLength));
    target.put_LumWidth(millimetres(kWidth));
    SetLuminousHeight(target, millimetres(kHeight));

    // These four lines follow the first one in this order, and must be taken before the
    // intensities are read from the same reader.
    Hand(ValueAfterColon(lines.Next()), target, &IEulumdat::put_MeasureProtocol);
    Hand(ValueAfterColon(lines.Next()), target, &IEulumdat::put_Manufacturer);
    Hand(ValueAfterColon(lines.Next()), target, &IEulumdat::put_LumName);
    Tolerate(target.put_NrStdEquipments(1));
    HandLampType(ValueAfterColon(lines.Next()), target, 0);
    target.put_TotalFlux(0, 1000);
}

// From `first` to `first` + `last`, which must stay in `range`.
std::vector<double> AnglesUpTo(long last, long step, Range range, double first = 0) {
    // Checked first, as the step is a divisor below.
    Require(step != 0, E_FAIL);
    Require(step > 0 && last >= 0 && range.Contains(first + last), E_INVALIDARG);
    // 90 in steps of 5 gives 90 / 5 + 1 = 19 angles. The division drops a remainder: steps of 20
    // give 5 angles, the last being 80.
    return EvenAngles(last / step + 1, step, first);
}

struct Layout {
    LDTSymmetry symmetry;
    bool reversed;  // Whether the file lists the planes from the last to the first.
};

Layout LayoutOf(long lastPlane, long firstPlane) {
    switch (lastPlane) {
        case 0: return {LDTSYM_ROTSYM, false};
        case 90: return {LDTSYM_C0C90, firstPlane == 0};
        // With 180, a first plane of 0 means the half from 90 to 270, any other the half from 0 to
        // 180. Both 0 and 90 as first plane mean a reversed list.
        case 180: return {firstPlane == 0 ? LDTSYM_C90C270 : LDTSYM_C0C180, firstPlane == 0 || firstPlane == 90};
        default: return {LDTSYM_NOSYM, false};
    }
}

// The file has one run of planes for each gamma angle. Fields that it lacks read 0.
std::vector<double> ReadIntensities(LineReader& lines, std::size_t planes, std::size_t gammas, bool reversed) {
    const std::size_t size = TableSize(static_cast<std::int64_t>(planes), static_cast<std::int64_t>(gammas));
    Tokens fields;
    for (Text line; fields.size() < size && lines.TryNext(line);) SplitFixedWidth(line, fields);

    std::vector<double> values(size);
    // Fields beyond the table are ignored.
    for (std::size_t i = 0; i < std::min(size, fields.size()); ++i) {
        // Turns runs of planes into runs of gammas. With 3 planes and 2 gammas, field 3 is plane 0
        // at gamma 1 and goes to values[1]; reversed it is plane 2 and goes to values[5].
        const std::size_t plane = reversed ? planes - 1 - i % planes : i % planes;
        values[plane * gammas + i / planes] = Real(fields[i]);
    }
    return values;
}

}  // namespace

void CLTLIParser::Parse(CTextFile& file, IEulumdat& target, CLVKData* data) {
    LineReader lines(file);
    Tokens fields;
    SplitFixedWidth(lines.Next(), fields);
    // Guards each index used below, and refuses a short line before the target is touched.
    Require(fields.size() >= kFieldCount, E_FAIL);
    const auto degrees = [&](Field field) { return ParseLong(fields[field]); };
    HandHeader(fields, lines, target);

    const std::vector<double> gammas = AnglesUpTo(degrees(kLastGamma), degrees(kGammaStep), kGammaRange);
    target.put_NrGAngles(static_cast<long>(gammas.size()));
    SetGammas(target, data, gammas);
    Tolerate(target.put_DeltaG(degrees(kGammaStep)));

    const auto [symmetry, reversed] = LayoutOf(degrees(kLastPlane), degrees(kFirstPlane));
    const std::vector<double> planes =
        AnglesUpTo(degrees(kLastPlane), degrees(kPlaneStep), kPlaneRange, symmetry == LDTSYM_C90C270 ? 90 : 0);
    // Built from the planes that the file has; it expands angles and values alike, which keeps the
    // two in step.
    const CSymmetryResolverC resolver(symmetry, planes);
    SetCircle(target, data, symmetry, resolver.ExpandAngles());
    Tolerate(target.put_DeltaC(degrees(kPlaneStep)));

    SetIntensities(
        target, data,
        resolver.ExpandValues(ReadIntensities(lines, planes.size(), gammas.size(), reversed), gammas.size()));
}

}  // namespace fixtara::LuminairePutInGraphs
