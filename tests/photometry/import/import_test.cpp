/*
 * Runs whole files through ReadPhotometricFile and reads back what a Recorder was told: a log of
 * the calls in their order, and beside it the planes, gammas, intensities and ratios. The texts
 * are mostly sample luminaires with one spot changed by Replaced, or IES bodies built by IESWith.
 * A failed import leaves as an exception, whose code CODE_OF picks out. The tests go from telling
 * the format, through the fields and planes of the four formats, to refused input, computed fluxes
 * and the check for loadable files.
 */
#include "photometry/import/import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "foundation/constants.h"
#include "photometry/import/expansion.h"
#include "photometry/import/file_kind.h"
#include "photometry/recorder.h"
#include "support/expect.h"
#include "support/luminaires.h"
#include "support/scratch.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

using Numbers = std::vector<double>;

CTextFile FileOf(const std::string& text) {
    CTextFile file;
    file.LoadFromBytes(Ascii(text));
    return file;
}

ComPtr<Recorder> Import(const std::string& text) {
    CTextFile file = FileOf(text);
    auto target = Make<Recorder>();
    ReadPhotometricFile(file, {target->Unknown()});
    return target;
}

// Without the three computed values at its end.
std::string CallsFor(const std::string& text) {
    // The search runs from the end because an EULUMDAT file sends an Eta of its own earlier, 77.5
    // in the sample. EtaBelow does not match, as no "=" follows its first three letters.
    const std::string log = Import(text)->log;
    return log.substr(0, log.rfind("Eta="));
}

// The header holds, in the order of the IES format: lamps, lumens per lamp, multiplier, counts of
// vertical and horizontal angles, photometric type (1 is C, 2 is B), unit (1 is feet, 2 is
// metres), width, length and height. The body holds the vertical angles, the horizontal ones and
// the candelas.
std::string IESWith(const std::string& header, const std::string& body) {
    return "TILT=NONE\n" + header + "\n1 1 10\n" + body + '\n';
}

TEST(Import, TheFormatIsToldByMarkersBeforeLines) {
    const std::pair<std::string, PhotometricFormat> cases[] = {
        {kEulumdat, PhotometricFormat::Eulumdat},
        {Replaced(kEulumdat, "Tube 1200", "TILT=Tube"), PhotometricFormat::IES},
        {Replaced(kLTLI, "Tube", "CIBSE/1"), PhotometricFormat::TM14},
        {kLTLI, PhotometricFormat::LTLI},
        {"a\n50", PhotometricFormat::Eulumdat},
        {"one line", PhotometricFormat::Unrecognised},
        {Replaced(kEulumdat, "\n2\n4\n", "\n2\n5\n"), PhotometricFormat::Unrecognised}};
    for (const auto& [text, format] : cases) {
        CTextFile file = FileOf(text);
        EXPECT_EQ(DetectPhotometricFormat(file), format) << text;
    }
}

// Anywhere, across the pieces in which the text is looked at, and whatever comes first.
TEST(Import, AMarkerCountsWhereverItLies) {
    // Sliding the marker one character at a time puts any split of the text at each point inside
    // it. The third case keeps the search from stopping at the first marker it meets, since TILT=
    // at the very end still wins over both others.
    for (std::size_t offset = 0; offset < 200; ++offset) {
        const std::string lead(offset, '1'), trail(offset % 7, 'x');
        const std::pair<std::string, PhotometricFormat> cases[] = {
            {lead + "LTLI" + trail, PhotometricFormat::LTLI},
            {lead + "LTLI CIBSE/1" + trail, PhotometricFormat::TM14},
            {"LTLI CIBSE/1" + lead + "TILT=" + trail, PhotometricFormat::IES},
            {lead + "TILT" + trail, PhotometricFormat::Unrecognised}};
        for (const auto& [text, format] : cases) {
            CTextFile file = FileOf(text);
            EXPECT_EQ(DetectPhotometricFormat(file), format) << text;
        }
    }
}

TEST(Import, EulumdatIsHandedOverLineByLine) {
    EXPECT_EQ(CallsFor(kEulumdat),
              "|Manufacturer=Example Lighting|Type=2|Symmetry=4|NrCPlanes=4|DeltaC=90|NrGAngles=3|DeltaG=45|"
              "MeasureProtocol=Report 7|LumName=Tube 1200|LumNr=T-12|Filename= t12.ldt|DateOperator=2024-01-01|"
              "Length=1200|Width=150|Height=80|LumLength=1180|LumWidth=130|LumHeightC0=1|LumHeightC90=2|"
              "LumHeightC180=3|LumHeightC270=4|EtaBelow=99.5|Eta=77.5|OBFactor=2|MeasureTilt=5|NrStdEquipments=2|"
              "NrLamps0=2|LampType0=T16|TotalFlux0=5200|LampColor0=4000K|ColorIndex0=90|TotalLoad0=58.5|"
              "NrLamps1=1|LampType1=LED|TotalFlux1=3000|LampColor1=830|ColorIndex1=40|TotalLoad1=20|"
              "Drr=10|CPlanes=4|GAngles=3|IValues=12|");
    // The file's 150 and 100 arrive as 300 and 200, multiplied by the factor 2 that is also handed
    // over as OBFactor. Its two planes, 0 and 90, are repeated for 180 and 270.
    EXPECT_EQ(Import(kEulumdat)->table, (Numbers{300, 200, 0, 300, 100, 0, 300, 200, 0, 300, 100, 0}));
}

TEST(Import, EulumdatPlanesFollowTheirSymmetry) {
    const std::string head = kEulumdat.substr(0, kEulumdat.find("\n0\n90\n180\n"));
    // The values 1 to 8 are doubled by the file's factor. Symmetry 1 stores a single plane, 2
    // stores 0 to 180, and 4 stores 0 to 90. Symmetry 3 stores 270 through 0 to 90: 2, 4, 6, 8, 10
    // belong to 270, 315, 0, 45 and 90, and the other half mirrors them, so that plane 0 has 6.
    const std::pair<const char*, Numbers> cases[] = {{"0", {2, 4, 6, 8, 10, 12, 14, 16}},
                                                     {"1", Numbers(8, 2)},
                                                     {"2", {2, 4, 6, 8, 10, 8, 6, 4}},
                                                     {"3", {6, 8, 10, 8, 6, 4, 2, 4}},
                                                     {"4", {2, 4, 6, 4, 2, 4, 6, 4}}};
    for (const auto& [symmetry, atFirstAngle] : cases) {
        // With a plane at 360, which is dropped, and a gamma list that starts at 45, which is extended.
        const auto target = Import(Replaced(head, "\n4\n4\n90\n3\n", std::string("\n") + symmetry + "\n9\n45\n1\n") +
                                   "\n0\n45\n90\n135\n180\n225\n270\n315\n360\n45\n1\n2\n3\n4\n5\n6\n7\n8\n");
        ASSERT_EQ(target->table.size(), 16u);
        EXPECT_EQ(target->gammas, (Numbers{0, 45}));
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(std::pair(target->table[2 * c], target->table[2 * c + 1]), std::pair(0.0, atFirstAngle[c]))
                << symmetry;
    }
}

// The type on line 2 goes to the target as it stands, but chooses the method of the direct ratios only for a luminaire
// whose luminous area has a width.
TEST(Import, EulumdatTypeChoosesTheDirectRatioMethod) {
    EXPECT_EQ(Import(Replaced(kEulumdat, "\n2\n4\n4\n", "\n7\n4\n4\n"))->Number("Type"), 3);
    const auto linear = Import(kEulumdat), narrow = Import(Replaced(kEulumdat, "\n1180\n130\n", "\n1180\n0\n"));
    const auto point = Import(Replaced(kEulumdat, "\n2\n4\n4\n", "\n3\n4\n4\n"));
    EXPECT_EQ(narrow->Number("Type"), 2);
    EXPECT_EQ(narrow->ratios, point->ratios);
    EXPECT_NE(linear->ratios, point->ratios);
}

TEST(Import, IESIsHandedOverInCandelaPerKilolumen) {
    EXPECT_EQ(CallsFor(kIES),
              "|Manufacturer=Example Lighting|MeasureProtocol=ABC DEF|LumNr=D-1|LumName=Downlight|DateOperator=2024|"
              "NrStdEquipments=1|LampType0=LED|NrLamps0=2|TotalFlux0=3000|TotalLoad0=25|LumWidth=400|LumLength=200|"
              "LumHeightC0=100|LumHeightC90=100|LumHeightC180=100|LumHeightC270=100|Type=2|Width=400|Length=200|"
              "Height=100|Type=2|DeltaG=45|GAngles=3|Symmetry=4|NrCPlanes=4|CPlanes=4|DeltaC=90|IValues=12|");
    EXPECT_EQ(Import(kIES)->table, Import(kEulumdat)->table);

    // In IES, -1 lumens means that the candelas are absolute. The table holds candela per
    // kilolumen all the same, so whatever flux is reported for the 192 lamps, multiplying by it
    // must give back exactly 960.
    const auto absolute = Import(IESWith("192 -1 1 2 1 1 2 0 0 0", "0 90\n0\n960 0"));
    EXPECT_EQ(absolute->table[0] * absolute->Number("TotalFlux0") / 1000, 960);
}

TEST(Import, IESDimensionsTellTheShape) {
    // The sides change names on the way in: an IES width of 1 m becomes a Length of 1000 mm, and 2
    // by 4 feet becomes a Length of 609.607 and a Width of 1219.21. Negative sizes mean round
    // shapes, which reach the target with Width 0. A source without any size gets 100 mm each way.
    const std::pair<const char*, Numbers> cases[] = {
        // Width, length, height, type.
        {"2 0 0 0", {100, 100, 100, 3}},      {"2 1 0 0", {0, 1000, 0, 2}},     {"2 -1 -1 0", {0, 1000, 0, 3}},
        {"2 -1 0 -2", {0, 1000, 1000, 2}},    {"2 -1 0 2", {0, 1000, 2000, 2}}, {"2 0 1 -2", {0, 1000, 2000, 2}},
        {"1 2 4 0", {1219.21, 609.607, 0, 2}}};
    for (const auto& [dimensions, expected] : cases) {
        const auto t = Import(IESWith(std::string("1 1000 1 2 1 1 ") + dimensions, "0 90\n0\n1 0"));
        EXPECT_EQ((Numbers{t->Number("Width"), t->Number("Length"), t->Number("Height"), t->Number("Type")}), expected)
            << dimensions;
    }
}

TEST(Import, TypeCPlanesAreCompletedToTheCircle) {
    const struct {
        int count;
        const char* planes;
        Numbers circle, rows;
    } cases[] = {{3, "0 60 180", {0, 60, 180, 300}, {1, 2, 3, 2}},
                 {3, "0 30 90", {0, 30, 90, 150, 180, 210, 270, 330}, {1, 2, 3, 2, 1, 2, 3, 2}},
                 {4, "90 120 180 270", {0, 60, 90, 120, 180, 270}, {3, 2, 1, 2, 3, 4}},
                 {4, "270 300 0 90", {0, 90, 180, 240, 270, 300}, {3, 4, 3, 2, 1, 2}},
                 {4, "0 120 240 360", {0, 120, 240}, {1, 2, 3}}};
    // The range of the listed planes decides the mirror. 0 to 180 reflects 60 to 300; 0 to 90
    // reflects 30 to 150, 210 and 330; 90 to 270 reflects 120 to 60 and 180 to 0, and 270 to 90
    // works likewise. For a full circle 360 is dropped, being plane 0 again. A row must move with
    // its plane, which the table shows, as there is one value per plane.
    for (const auto& c : cases) {
        const auto target = Import(IESWith("1 1000 1 1 " + std::to_string(c.count) + " 1 2 0 0 0",
                                           std::string("0\n") + c.planes + "\n1 2 3 4"));
        EXPECT_EQ(target->planes, c.circle) << c.planes;
        EXPECT_EQ(target->table, c.rows) << c.planes;
    }
    // The gammas are carried down to 0 in the first step of the list, 12 - 10 = 2, while the later
    // gap of 8 stays as it is. A single plane is spread over 24, one every 15 degrees.
    const auto uneven = Import(IESWith("1 1000 1 3 1 1 2 0 0 0", "10 12 20\n0\n1 2 3"));
    EXPECT_EQ(uneven->gammas, (Numbers{0, 2, 4, 6, 8, 10, 12, 20}));
    EXPECT_EQ(uneven->planes.size(), 24u);
}

TEST(Import, TypeBIsResampledOntoPlanes) {
    // 1000 - 2 |vertical| - 5 |horizontal|, given for one quadrant.
    const auto target = Import(IESWith("1 1000 1 2 2 2 2 0 0 0", "0 90\n0 90\n1000 820\n550 370"));
    ASSERT_EQ(target->table.size(), 24u * 19);
    // 24 planes of 19 gammas, 0 to 90 in steps of 5, so plane 45 at gamma 30 is row 3, column 6.
    const auto at = [&](int c, int gamma) { return target->table[c / 15 * 19 + gamma / 5]; };
    EXPECT_NEAR(at(0, 30), 940, 1e-9);
    EXPECT_NEAR(at(180, 30), 940, 1e-9);
    EXPECT_NEAR(at(270, 30), 850, 1e-9);
    // This direction has a horizontal angle of asin(0.5) = 30 and a vertical one of atan(0.7071) =
    // 35.264. The tolerance admits only 35.26, so the angle must enter with two decimals.
    EXPECT_NEAR(at(45, 45), 1000 - 2 * 35.26 - 5 * 30, 1e-9);
}

TEST(Import, TM14AndLTLIAreHandedOver) {
    EXPECT_EQ(CallsFor(kTM14),
              "|MeasureProtocol=Report 7|LumNr=T-12|LumName=Tube|NrStdEquipments=1|LampType0=T16|NrLamps0=2|"
              "TotalLoad0=58|TotalFlux0=1000|MeasureTilt=5|Width=500|Length=500|Height=80|DeltaG=45|GAngles=3|"
              "Symmetry=4|NrCPlanes=4|CPlanes=4|DeltaC=90|IValues=12|LumWidth=2|LumLength=2|LumHeightC0=1.5|"
              "LumHeightC90=1.5|LumHeightC180=1.5|LumHeightC270=1.5|Type=3|");
    EXPECT_EQ(CallsFor(kLTLI),
              "|LumLength=1200|LumWidth=150|LumHeightC0=80|LumHeightC90=80|LumHeightC180=80|LumHeightC270=80|"
              "MeasureProtocol=7: a|Manufacturer=Example Lighting|LumName=Tube|NrStdEquipments=1|LampType0=T16|"
              "TotalFlux0=1000|NrGAngles=3|GAngles=3|DeltaG=45|Symmetry=4|NrCPlanes=4|CPlanes=4|DeltaC=90|IValues=12|");
    // The sample files state the same light in their own units and order, so after scaling and
    // mirroring their tables must be equal to the last bit.
    EXPECT_EQ(Import(kTM14)->table, Import(kEulumdat)->table);
    EXPECT_EQ(Import(kLTLI)->table, Import(kEulumdat)->table);
}

TEST(Import, TM14ShapeCodesDescribeTheLuminousBody) {
    // The expected sizes fit areas: a square face of 4 has sides of 2, and a side face of 3 on it
    // measures 3 / 2 = 1.5, as height from the third field or as width from the fourth. A code of
    // 7 gives no luminous size at all and type 3.
    const std::tuple<const char*, std::vector<std::string>, Numbers> cases[] = {
        // p = pi / 4 makes the diameter 1.
        {"2 0.7853981633974483 0 0", {"Width", "Length", "Height", "Type"}, {0, 1, 1, 2}},
        {"3 0.7853981633974483 2 0", {"Width", "Length", "Height", "Type"}, {0, 1, 2, 2}},
        {"4 0.7853981633974483 0 0", {"Width", "Length", "Height", "Type"}, {0, 0, 1, 3}},
        {"1 4 0 3", {"LumWidth", "LumLength", "LumHeightC0", "Type"}, {1.5, 2, 0, 2}},
        {"7 4 3 0", {"LumWidth", "LumLength", "LumHeightC0", "Type"}, {0, 0, 0, 3}}};
    for (const auto& [area, names, expected] : cases) {
        const auto target = Import(Replaced(kTM14, "\n1 4 3 0\n", std::string("\n") + area + '\n'));
        Numbers actual;
        for (const std::string& name : names) actual.push_back(target->Number(name));
        EXPECT_EQ(actual, expected) << area;
    }
}

// Last plane, plane step and the fifth field choose the symmetry and whether the planes are listed backwards.
TEST(Import, LTLIPlanesFollowTheirLayout) {
    // The texts are padded to four characters, the width of one field. With planes up to 90 and
    // order 0, the values 1, 2, 3 belong to 90, 45 and 0; with order 5 they belong to 0, 45 and
    // 90. Up to 180 with order 0 they run 270, 0, 90, and 180 mirrors 0. Values beyond the planes
    // of the layout are left unread.
    const struct {
        const char *lastPlane, *step, *order;
        Numbers planes, rows;
    } cases[] = {{"   0", "  90", "   0", EvenAngles(24, 15), Numbers(24, 1)},
                 {"  90", "  45", "   0", {0, 45, 90, 135, 180, 225, 270, 315}, {3, 2, 1, 2, 3, 2, 1, 2}},
                 {"  90", "  45", "   5", {0, 45, 90, 135, 180, 225, 270, 315}, {1, 2, 3, 2, 1, 2, 3, 2}},
                 {" 180", "  90", "  90", {0, 90, 180, 270}, {3, 2, 1, 2}},
                 {" 180", "  90", "   0", {0, 90, 180, 270}, {2, 3, 2, 1}},
                 {" 180", "  90", "   7", {0, 90, 180, 270}, {1, 2, 3, 2}},
                 {" 270", "  90", "   0", {0, 90, 180, 270}, {1, 2, 3, 4}}};
    for (const auto& c : cases) {
        const auto target = Import(std::string("LTLI") + c.lastPlane + "   0" + c.step + "   1" + c.order +
                                   "   0   0   0\nR\nM\nL\nT\n   1   2   3   4\n");
        EXPECT_EQ(target->planes, c.planes) << c.lastPlane << c.order;
        EXPECT_EQ(target->table, c.rows) << c.lastPlane << c.order;
    }
}

TEST(Import, LineEndsMakeNoDifference) {
    // Blanks at the end of a line and a cut-off end are covered too. The table is compared besides
    // the log because the log holds only the length of that list, as in IValues=12.
    for (const std::string& text : {kEulumdat, kIES, kTM14, kLTLI, Replaced(kLTLI, " 100\n", " 100   \n"),
                                    kEulumdat.substr(0, kEulumdat.size() - 2)}) {
        for (const char* end : {"\r\n", "\r"}) {
            std::string other;
            for (const char c : text) other += c == '\n' ? end : std::string(1, c);
            EXPECT_EQ(Import(other)->log, Import(text)->log);
            EXPECT_EQ(Import(other)->table, Import(text)->table);
        }
    }
}

TEST(Import, ABadFileGetsItsCode) {
    // The code depends on the reason, and callers can see it, so a changed check must keep its
    // code. Some cases look harmless but are not: 1e308 times the factor 2 overflows to infinity,
    // and a gamma step of 1e-9 below a first angle of 1 would ask for a billion angles. The blank
    // line before TM14 leaves the marker intact but shifts all lines by one.
    const std::pair<std::string, HRESULT> cases[] = {
        {"one line", E_INVALIDARG},
        {"a\n101\n", E_INVALIDARG},
        {Replaced(kEulumdat, "0.2", "-0.5"), E_INVALIDARG},
        {kEulumdat.substr(0, kEulumdat.size() - 12), E_FAIL},
        {Replaced(kEulumdat, "\n90\n180\n", "\n190\n180\n"), E_FAIL},
        {Replaced(kEulumdat, "\n4\n4\n90\n", "\n4\n2000000000\n90\n"), E_FAIL},
        {Replaced(kEulumdat, "\n4\n4\n90\n", "\n4\n-4\n90\n"), E_INVALIDARG},
        {Replaced(kEulumdat, "\n5\n2\n2\n", "\n5\n2000000000\n2\n"), kInvalidData},
        {Replaced(kEulumdat, "\n150\n100\n", "\n1e308\n100\n"), kInvalidData},
        {Replaced(Replaced(kEulumdat, "\n3\n45\n", "\n3\n1e-9\n"), "270\n0\n", "270\n1\n"), kInvalidData},
        {IESWith("0 1000 1 2 1 1 2 0 0 0", "0 90\n0\n1 0"), kInvalidData},
        {IESWith("1 1000 1 2 1 1 3 0 0 0", "0 90\n0\n1 0"), kInvalidData},
        {IESWith("1 1000 1 2 1 3 2 0 0 0", "0 90\n0\n1 0"), E_FAIL},
        {IESWith("1 1000 1 -2 1 1 2 0 0 0", "0 90\n0\n1 0"), E_INVALIDARG},
        {IESWith("1 1000 1 2 2 1 2 0 0 0", "0 90\n90 270\n1 0 1 0"), kInvalidData},
        {IESWith("1 1000 1 2 2 2 2 0 0 0", "0 90\n-10 100\n1 0 1 0"), E_INVALIDARG},
        {Replaced(kLTLI, "  90  90  90  45", "99999999   1   1"), E_INVALIDARG},
        {Replaced(kLTLI, "  45", "   0"), E_FAIL},
        {"\n" + kTM14, kInvalidData}};
    for (const auto& bad : cases) EXPECT_EQ(CODE_OF(Import(bad.first)), bad.second) << bad.first;
    // Candelas that are not finite do not fail the import here; the ten direct ratios come out as
    // 0.
    EXPECT_EQ(Import(IESWith("1 1000 1 2 1 1 2 0 0 0", "0 90\n0\nnan inf"))->ratios, Numbers(10, 0));
}

// Files of a hundred bytes at the edges of their formats: each costs what it holds, and no angle leaves its range.
TEST(Import, AnglesStayInTheirRangeAndFillInNoMoreThanAMeasuredFile) {
    const std::string head = kEulumdat.substr(0, kEulumdat.find("\n0\n90\n180\n"));
    // Symmetry, plane count and step, gamma count and step, then the angles and the values.
    const auto ldt = [&](const std::string& layout, const std::string& angles) {
        return Replaced(head, "\n4\n4\n90\n3\n45\n", '\n' + layout + '\n') + '\n' + angles + '\n';
    };
    const auto ies = [](const char* counts, const std::string& angles) {
        return IESWith(std::string("1 1000 1 ") + counts + " 1 2 0 0 0", angles + "\n1 2 3 4 5 6");
    };
    const auto ltli = [](const char* fields) {
        return std::string("LTLI") + fields + "   0   0   0\nR\nM\nL\nT\n   1\n";
    };
    // What counts is how many angles would have to be filled in down to 0. From 9.99999 in steps
    // of 0.000001 that is about ten million, which is refused; from 180 in steps of 0.1 it is
    // 1800, which passes, like 179.9 in the IES case. The range ends are inclusive: gamma 180 and
    // plane 360 pass, 190 and 400 do not.
    const std::pair<std::string, HRESULT> cases[] = {
        {ldt("0\n1\n0\n1\n0.000001", "0\n9.99999\n1"), kInvalidData},
        {ldt("0\n1\n0\n1\n0.1", "0\n180\n1"), S_OK},
        {ldt("0\n1\n0\n2\n10", "0\n90\n190\n1\n2"), E_FAIL},
        {ldt("0\n2\n0\n1\n0", "0\n400\n0\n1\n2"), E_FAIL},
        {Replaced(ldt("1\n1\n0\n1\n0", "-10\n0\n1"), "\n2\n1\n", "\n1\n1\n"), E_FAIL},
        {Replaced(ldt("1\n2\n0\n1\n0", "360\n0\n0\n1"), "\n2\n1\n", "\n1\n1\n"), S_OK},
        {ies("2 1", "0.4 0.400001\n0"), kInvalidData},
        {ies("2 1", "179.9 180\n0"), S_OK},
        {ies("2 1", "0 190\n0"), kInvalidData},
        {ies("2 1", "-10 0\n0"), kInvalidData},
        {ies("2 2", "0 90\n0 400"), kInvalidData},
        {ies("2 2", "0 90\n0 360"), S_OK},
        {Replaced(kTM14, "\n0 45 90\n", "\n0 45 200\n"), kInvalidData},
        {ltli(" 3609999   1   1   0"), E_INVALIDARG},
        {ltli(" 361 180   1   1   0"), E_INVALIDARG},
        {ltli(" 360 180   1   1   0"), S_OK}};
    for (const auto& [text, code] : cases) EXPECT_EQ(CODE_OF(Import(text)), code) << text;
}

// An angle may repeat the one before it, as EULUMDAT allows; C planes from 270 to 90 pass through 0.
TEST(Import, AnglesThatFallBackAreRefused) {
    const auto ies = [](const char* counts, const char* type, const std::string& angles) {
        return IESWith(std::string("1 1000 1 ") + counts + ' ' + type + " 2 0 0 0", angles + "\n1 2 3 4 5 6");
    };
    // For type C planes one fall is accepted, where the list passes from 270 through 0. 180, 90, 0
    // and 0, 120, 60 also fall but do not pass through 0 from 270. Type B angles may be negative,
    // yet must rise as well.
    const std::pair<std::string, HRESULT> cases[] = {{ies("3 1", "1", "90 45 0\n0"), kInvalidData},
                                                     {ies("2 3", "1", "0 90\n180 90 0"), kInvalidData},
                                                     {ies("2 3", "1", "0 90\n0 120 60"), kInvalidData},
                                                     {ies("3 1", "2", "90 0 -90\n0"), kInvalidData},
                                                     {ies("1 3", "2", "0\n45 0 -45"), kInvalidData},
                                                     {Replaced(kTM14, "\n0 45 90\n", "\n90 45 0\n"), kInvalidData},
                                                     {Replaced(kTM14, "\n0 90\n", "\n90 0\n"), kInvalidData},
                                                     {ies("3 1", "1", "0 0 90\n0"), S_OK},
                                                     {ies("2 3", "1", "0 90\n0 0 90"), S_OK},
                                                     {ies("3 1", "2", "-90 0 0\n0"), S_OK},
                                                     {ies("1 3", "1", "0\n270 0 90"), S_OK}};
    for (const auto& [text, code] : cases) EXPECT_EQ(CODE_OF(Import(text)), code) << text;
}

TEST(Import, FluxesMeetTheClosedForms) {
    const auto isotropic = Import(IESOf([](double, double) { return 1000; }));
    // Eta is a percentage of the lamp flux: 1000 candela per kilolumen all round make 4000 pi
    // lumens from 1000, which is 400 pi percent, about 1257.
    EXPECT_NEAR(isotropic->Number("Eta"), 400 * g_dPi, 0.01);
    EXPECT_NEAR(isotropic->Number("EtaBelow"), 50, 1e-9);

    const auto point = Import(IESOf(CosineRadiator)), line = Import(IESOf(CosineRadiator, 15, 5, "0.1 1.5"));
    EXPECT_NEAR(point->Number("Eta"), 100, 0.2);
    EXPECT_NEAR(point->Number("EtaBelow"), 100, 1e-9);
    EXPECT_NEAR(point->ratios[0], 0.273, 0.002);  // The zones' sin^2 differences, weighted by hand.
    // Unequal ratios prove that the long, narrow opening took the other method; the loop below
    // then holds the two methods close to each other for the same light.
    EXPECT_NE(point->ratios, line->ratios);
    for (int room = 0; room < 10; ++room) EXPECT_NEAR(line->ratios[room], point->ratios[room], 0.04) << room;
}

TEST(Import, EveryTargetGetsTheSameComputedValues) {
    CTextFile file = FileOf(kIES);
    const auto first = Make<Recorder>(), second = Make<Recorder>();
    ReadPhotometricFile(file, {first->Unknown(), second->Unknown()});
    EXPECT_EQ(second->log, first->log);
    EXPECT_EQ(second->ratios, first->ratios);
}

// FIXTARA_SAMPLES may name a folder of photometric files from elsewhere. Each of them must import, and the light output
// ratio that we compute for an EULUMDAT file must be the one on its line 23.
TEST(Import, TheSamplesImportAndKeepTheirLightOutputRatio) {
    const char* folder = std::getenv("FIXTARA_SAMPLES");
    if (!folder) GTEST_SKIP() << "FIXTARA_SAMPLES names no folder";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        // The comparison is case-sensitive, so a sample named .LDT is passed over.
        if (extension != ".ldt" && extension != ".ies" && extension != ".cib" && extension != ".ltl") continue;
        CTextFile file(entry.path().c_str());
        const auto target = Make<Recorder>();
        ASSERT_NO_THROW(ReadPhotometricFile(file, {target->Unknown()})) << entry.path();
        if (extension != ".ldt") continue;
        // The first Eta in the log is the file's own, and the 5 skips the characters of "|Eta=".
        // Number gives the computed one, which is sent later, so the two must not be read the same
        // way.
        const double stated = std::stod(target->log.substr(target->log.find("|Eta=") + 5));
        EXPECT_NEAR(target->Number("Eta"), stated, stated / 100) << entry.path();
    }
}

TEST(FileKind, IsToldByNameSizeAndContent) {
    const ScratchFolder folder;
    const std::string large = kIES + std::string(100'000, ' '), xml = "<?xml version='1.0'?>\n<Fixtara>";
    // An .ies file loads whatever its size and letter case, while the same 100,000 blanks make a
    // .dat file fail. A .txt file needs XML, and near its start: thirty blanks before it are too
    // many. A photometric text named .txt is therefore not loadable.
    const std::tuple<const wchar_t*, std::string, bool> cases[] = {
        {L"a", kEulumdat, true},  {L"a.TXT", kEulumdat, false}, {L"a.IES", large, true},
        {L"a.dat", large, false}, {L"b.txt", xml, true},        {L"c.txt", std::string(30, ' ') + xml, false},
        {L"a.fxd", "text", false}};
    for (const auto& [name, text, loadable] : cases)
        EXPECT_EQ(IsLoadableFile(folder.Write(name, Ascii(text)).Get()), loadable) << name;
    EXPECT_FALSE(IsLoadableFile(folder.Path(L"missing.ldt").Get()));
}

}  // namespace
}  // namespace fixtara::LuminairePutInGraphs
