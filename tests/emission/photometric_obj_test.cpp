/*
 * Fills PhotometricObj in one way and looks at it in another. Byte records, property scripts, XML
 * elements, files and EULUMDAT or IES text go in; properties, saved records, saved text and single
 * light values come out. The small helpers carry that path: New makes an empty object, From fills
 * one from text, EulumdatOf turns it back into text and At asks for the light in one direction.
 * Several tests start from the same record of two planes by two angles, so an expected value can
 * be worked out by hand from 100, 300, 200 and 400.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/constants.h"
#include "support/host.h"
#include "support/luminaires.h"
#include "support/pictures.h"

namespace fixtara {
namespace {

// Fields stand in the order in which they are stored. The first five doubles are the cutoffs and
// the maximum with its position, which take 40 bytes, and the three integers after them take bytes
// 40 to 51; a test below overwrites those by offset, so a field added before them would move its
// target. The intensities run plane by plane: 100 and 300 belong to plane 0, 200 and 400 to plane
// 15.
const Record kVersion0 = Record()
                             .F64(10, 180, 400, 15, 10)
                             .I32(0, 1, 1)
                             .F64(1.5, 2.5, 10, 15)
                             .I32(2)
                             .F64(70, 30, 88)
                             .Str(L"url", L"report", L"name", L"maker")
                             .I32(2, 2, 1)
                             .F64(0.1, 0, 0, 0, 0, 0, 0, 0, 0, 1)
                             .F64(0, 15)
                             .F64(0, 10)
                             .F64(100, 300, 200, 400)
                             .F64(33);
// Version 1 appends the luminances, with their count in front, and then their maximum and the
// plane and angle where it lies: 9 at plane 0, angle 10.
const Record kVersion1 = Record(kVersion0).I32(4).F64(1, 9, 3, 4).F64(9, 0, 10);

ComPtr<IPhotometricObj3> New() { return CreateInstance<PhotometricObj, IPhotometricObj3>(); }

ComPtr<IPhotometricObj3> From(const std::string& text) {
    auto object = New();
    Variant bytes = BytesOf(text);
    Check(object->LoadFromSafearray(&bytes));
    return object;
}

// In cd/klm; -1 where the direction is refused.
double At(IPhotometricObj* object, double c, double gamma, long interpolation = LDTINTERPOL_LINEAR) {
    // Starting from 7 shows whether a refusal really writes 0. A call that fails in another way
    // and leaves the value alone gives 7000, which no test expects.
    double value = 7;
    const HRESULT result = object->get_I(c * g_dDegToRad, gamma * g_dDegToRad, interpolation, &value);
    return result == kInvalidIndex && value == 0 ? -1 : value * 1000;
}

std::string EulumdatOf(IPhotometricObj3* object) {
    Variant bytes;
    Check(object->SaveAsSafearray(7, &bytes));
    return TextIn(bytes);
}

TEST(PhotometricObj, ItsRecordItsPropertiesAndItsElementAgree) {
    const auto object = Loaded<PhotometricObj, IPhotometricObj3>(1, kVersion1);
    EXPECT_EQ(RecordOf(object), kVersion1);
    // Two indices mean plane, then angle: I2(1,0) is item 1 * 2 + 0 = 2 of the flat table, hence
    // 200, and Luminance2(1,0) is 3 in the same way.
    ExpectSettable(
        object,
        L"Manufacturer=maker|Name=name|MeasureProtocol=report|URL=url|Eta=88|EtaA=30|EtaB=70|Symmetry=2|"
        L"Drr(9)=1|DeltaC=15|DeltaG=10|CF=2.5|MeasureTilt=1.5|CPlanes=0,15|GAngles=0,10|IValues=100,300,200,400|"
        L"LuminanceValues=1,9,3,4|CPlane(1)=15|GAngle(1)=10|I2(1,0)=200|Luminance2(1,0)=3");
    ExpectProperties(object,
                     L"IMax=400|CIMax=15|GIMax=10|CutoffBelow=10|CutoffAbove=180|LuminanceMax=9|CLuminanceMax=0|"
                     L"GLuminanceMax=10|HalfValueAngle(0)=33|NrCPlanes=2|Luminance(0,0,0)=0.001");
    const XMLNode element = ElementOf(object);
    EXPECT_EQ(
        XMLOf(element),
        L"<PhotometricObj MeasureTilt='1.500' CF='2.500' DeltaG='10.000' DeltaC='15.000' Symmetry='2' EtaB='70.000' "
        L"EtaA='30.000' Eta='88.000' URL='url' MeasureProtocol='report' Name='name' Manufacturer='maker' NrGAngles='2' "
        L"NrCPlanes='2' NrHalfValueAngles='1' NrIValues='4' CutoffBelow='10.000' CutoffAbove='180.000' IMax='400.000' "
        L"CIMax='15.000' GIMax='10.000' LuminanceMax='9.000' CLuminanceMax='0.000' GLuminanceMax='10.000'>" +
            ArrayElement(L"Drr", L"0.100 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 1.000") +
            ArrayElement(L"GAngle", L"0.000 10.000") + ArrayElement(L"CPlane", L"0.000 15.000") +
            ArrayElement(L"HalfValueAngle", L"33.000") + ArrayElement(L"IValue", L"100.000 300.000 200.000 400.000") +
            ArrayElement(L"LuminanceValue", L"1.000 9.000 3.000 4.000") + VersionElement(1) + L"</PhotometricObj>");
    // The element has three decimals, which is enough for each number in the record, so the way
    // through XML must give back the very same bytes.
    EXPECT_EQ(RecordOf(element.ImportChild<PhotometricObj, IPhotometricObj>()), kVersion1);
    const auto partial = New();
    EXPECT_HRESULT_FAILED(partial->ImportXML(ParseXML(L"<PhotometricObj MeasureTilt='4' Eta='50'/>").Get()));
    // A failed import is not undone: the tilt was taken before the failure, while Eta keeps its 0
    // although the element gives 50.
    ExpectProperties(partial, L"MeasureTilt=4|Eta=0");

    // An older record has no luminances, so saving it again adds a count of 0 and three zeros. The
    // same bytes announced as version 1 end where that count should be, which is damage.
    EXPECT_EQ(RecordOf(Loaded<PhotometricObj, IUnknown>(0, kVersion0)), Record(kVersion0).I32(0).F64(0, 0, 0));
    EXPECT_EQ(CODE_OF(Loaded<PhotometricObj, IUnknown>(1, kVersion0)), STG_E_DOCFILECORRUPT);
}

TEST(PhotometricObj, GivesTheSameLightHoweverItWasFilled) {
    const auto loaded = Loaded<PhotometricObj, IPhotometricObj3>(1, kVersion1);
    std::vector<ComPtr<IPhotometricObj3>> objects{loaded,
                                                  ElementOf(loaded).ImportChild<PhotometricObj, IPhotometricObj3>()};

    Record wildIndices = kVersion1;
    // Replaces the three stored integers by huge ones. Loading must still succeed and the light
    // must come out the same, so they may not be used as positions in the table as they stand.
    std::fill_n(&wildIndices[40], 12, 0x7F);
    EXPECT_EQ(As<IPersistStream>(objects.emplace_back(New()))->Load(CreateMemoryStream(wildIndices)), S_OK);
    // Angles may come before the values or after them, and the last script first sets steps that
    // contradict its angles and then fills the table item by item. None of this may show in the
    // light.
    for (const wchar_t* script :
         {L"CPlanes=0,15|GAngles=0,10|IValues=100,300,200,400", L"IValues=100,300,200,400|GAngles=0,10|CPlanes=0,15",
          L"DeltaC=1|DeltaG=2|CPlanes=0,15|GAngles=0,10|IValues=0,0,0,0|I2(0,0)=100|I2(0,1)=300|I2(1,0)=200|I2(1,1)="
          L"400"}) {
        EXPECT_EQ(SetProperties(objects.emplace_back(New()), script), S_OK);
    }
    for (const auto& object : objects) {
        // Halfway between both planes and both angles the result is the mean of the four values,
        // 1000 / 4 = 250. With two samples on each axis there is no curve to fit, so the quadratic
        // way agrees.
        EXPECT_DOUBLE_EQ(At(object, 7.5, 5), 250);
        EXPECT_DOUBLE_EQ(At(object, 7.5, 5, LDTINTERPOL_QUADRATIC), 250);
        // A full turn is plane 0 again, but directions beyond 0 to 360 are refused instead of
        // wrapped, and so is a NaN, which a plain test for too small or too large would let
        // through.
        EXPECT_DOUBLE_EQ(At(object, 360, 10), 300);
        for (const auto& [c, gamma] : {std::pair(-0.001, 5.0), {360.001, 5}, {0, 10.001}, {std::nan(""), 5}})
            EXPECT_EQ(At(object, c, gamma), -1);
    }
}

TEST(PhotometricObj, ANewTableStartsTheCutoffsAfresh) {
    const auto object = New();
    EXPECT_EQ(At(object, 0, 0), -1);
    SetProperties(object, L"DeltaG=60|CPlanes=0,180|GAngles=0,60,65,90,180|IValues=1,1,1,1,1,1,1,1,1,1");
    ExpectProperties(object, L"CutoffBelow=90|CutoffAbove=90|DeltaG=0");
    // Now the light ends at 65 and nothing shines upwards, so the lower cutoff has to shrink from
    // 90 to 65. The value 5 occurs four times and the first place counts as that of the maximum.
    SetProperties(object, L"IValues=5,5,0,0,0,5,5,0,0,0");
    ExpectProperties(object, L"CutoffBelow=65|CutoffAbove=180|CIMax=0|GIMax=0");
    // Zero at the cutoff itself is an answer; between the two cutoffs, as at 100, the direction is
    // refused.
    EXPECT_EQ(At(object, 0, 65), 0);
    EXPECT_EQ(At(object, 0, 100), -1);
}

TEST(PhotometricObj, RefusesWhatIsOutOfRangeAndKeepsWhatItHad) {
    const auto object = Loaded<PhotometricObj, IPhotometricObj3>(1, kVersion1);
    const std::pair<const wchar_t*, HRESULT> cases[] = {
        {L"EtaB=-1", E_INVALIDARG},    {L"Drr(3)=1.5", E_INVALIDARG},
        {L"Drr(10)=1", kInvalidIndex}, {L"NrCPlanes=0", E_INVALIDARG},
        {L"NrCPlanes=5", S_OK},        {L"CPlane(2)=1", kInvalidIndex},
        {L"I2(0,2)=1", kInvalidIndex}, {L"IValues=5", DISP_E_TYPEMISMATCH}};
    for (const auto& [script, code] : cases) EXPECT_EQ(SetProperties(object, script), code) << script;
    EXPECT_EQ(RecordOf(object), kVersion1);

    object->put_Manufacturer(L" 'VUDEDUV VUDEDUV' "_b);
    EXPECT_EQ(GET(object, Manufacturer), L"ZIDARO VUDEDUV");

    // A table that is shorter than its angles promise is never read to its promised end.
    SetProperties(object, L"CPlanes=0,15,30");
    long planes = 0, angles = 0;
    TaskMem<double> values;
    EXPECT_EQ(object->get_IValues(&planes, &angles, values.Receive()), E_FAIL);
    EXPECT_EQ(CODE_OF(GET(object, I2, 2, 0)), kInvalidIndex);
    EXPECT_EQ(At(object, 20, 5), -1);
    ExpectProperties(Reloaded(object), L"IValues=100,300,200,400,0,0");
}

TEST(PhotometricObj, ItsViewShowsNoSymmetryAndNeedsAnOwnerForTheRest) {
    const auto view = As<IEulumdat>(From(kIES));
    LDTSymmetry stored{};
    As<IEulumdatEx>(view)->GetSymmetry(&stored);
    // The view reports no symmetry while the extended interface still gives the stored one.
    EXPECT_EQ(std::pair(GET(view, Symmetry), stored), std::pair(LDTSYM_NOSYM, LDTSYM_C0C90));
    LDTType type{};
    EXPECT_EQ(view->get_Type(&type), E_UNEXPECTED);
    // The null pointer is noticed before the absent owner, hence the different code.
    EXPECT_EQ(view->get_Type(nullptr), E_POINTER);
    EXPECT_EQ(view->put_OBFactor(2), E_NOTIMPL);
    EXPECT_EQ(view->put_Drr(Numbers(10, 1.5).data()), E_INVALIDARG);
}

TEST(PhotometricObj, TheNameOfTheFileAloneChoosesXML) {
    const ScratchFolder folder;
    // The folder's name contains .xml and must not count, whereas a.Xml.old is taken as XML
    // although its case differs and another ending follows.
    const Bstr path = folder.Write(L"data.xml.bak/l\u00E4mp.ldt", Ascii(kEulumdat)), xml = folder.Path(L"a.Xml.old");
    const auto object = New(), copy = New();
    EXPECT_EQ(object->LoadFile(folder.Path(L"missing.ldt").Get()), kFileNotFound);
    ASSERT_EQ(object->LoadFile(path.Get()), S_OK);
    EXPECT_EQ(GET(object, URL), path.View());
    ASSERT_EQ(object->SaveXMLFile(xml.Get()), S_OK);
    ASSERT_EQ(copy->LoadFile(xml.Get()), S_OK);
    EXPECT_DOUBLE_EQ(At(copy, 45, 45), 150);

    EXPECT_EQ(object->SaveFile(folder.Path(L"\u4E2D.ldt").Get(), 0), S_OK);
    EXPECT_EQ(folder.ReadText(L"\u4E2D.ldt"), EulumdatOf(object));
    EXPECT_HRESULT_FAILED(object->SaveFile(folder.Path(L"no folder/a.ldt").Get(), 0));
}

TEST(PhotometricObj, WhatItWritesIsReadBackForEverySymmetry) {
    for (const char* planes :
         {"1 1 2 0 0 0 1 1 1\n0 90\n0", "3 1 2 0 0 0 1 1 1\n0 90\n0 22.5 45", "3 1 2 0 0 0 1 1 1\n0 90\n0 60 180",
          "3 1 2 0 0 0 1 1 1\n0 90\n0 30 90", "4 1 2 0 0 0 1 1 1\n0 90\n90 120 180 270"}) {
        // The text always offers eight values and the object takes two for each plane, so one
        // plane uses 8.125 and 1 and leaves the rest unread.
        const auto object = From(std::string("TILT=NONE\n1 1000 1 2 ") + planes + "\n8.125 1 7 2 6 3 5 4\n"),
                   copy = From(EulumdatOf(object));
        EXPECT_EQ(GET(copy, Symmetry), GET(object, Symmetry)) << planes;
        EXPECT_EQ(GET(copy, DeltaC), GET(object, DeltaC)) << planes;
        for (double c = 0; c < 360; c += 15) EXPECT_EQ(At(copy, c, 30), At(object, c, 30)) << planes << " at " << c;
    }
    const auto odd = From(kIES);
    odd->put_Symmetry(7);
    EXPECT_EQ(At(From(EulumdatOf(odd)), 270, 45), 100);
    // An empty object has no table to write, so saving fails instead of giving an empty text.
    EXPECT_EQ(CODE_OF(EulumdatOf(New())), E_FAIL);
}

TEST(PhotometricObj, AStepKeepsTheDecimalsThatItHas) {
    // Thirty-two planes of 11.25 degrees make the full turn, the last one at 348.75.
    std::wstring planes = L"CPlanes=0", values = L"|GAngles=0,90|IValues=1,1";
    for (int plane = 1; plane < 32; ++plane) {
        planes += L',' + std::to_wstring(plane * 11.25);
        values += L",1,1";
    }
    const auto object = New();
    ASSERT_EQ(SetProperties(object, planes + values), S_OK);
    for (const auto& [step, line] : {std::pair(15.0, "15"),
                                     {10, "10"},
                                     {22.5, "22.5"},
                                     {7.5, "7.5"},
                                     {5, "5.0"},
                                     {11.25, "11.25"},
                                     {1.0 / 3, "0.333333"}}) {
        object->put_DeltaC(step);
        std::string text = EulumdatOf(object);
        // The step between the planes is the fifth line of a EULUMDAT text, so four lines are
        // dropped. Note that 5 is written as 5.0 but 10 as 10, and that a third stops after six
        // decimals.
        for (int skip = 0; skip < 4; ++skip) text.erase(0, text.find("\r\n") + 2);
        EXPECT_EQ(text.substr(0, text.find("\r\n")), line) << step;
    }
    // Rounded to 11.3, the step would put plane 31 at 350.3 instead of 348.75.
    object->put_DeltaC(11.25);
    EXPECT_EQ(GET(From(EulumdatOf(object)), DeltaC), 11.25);
}

TEST(PhotometricObj, DrawsItself) {
    Variant png;
    ASSERT_EQ(From(kIES)->GetLVKPictureAsSafearray(PF_PNG, 0, &png), S_OK);
    // Looks at a pixel of the decoded picture instead of comparing bytes, which would depend on
    // the encoder.
    EXPECT_TRUE(Decode(RecordIn(png)).Shows(RGB(255, 255, 0), 53, 40, 1));
    EXPECT_TRUE(GET(From(kIES), LVKPicture));
}

}  // namespace
}  // namespace fixtara
