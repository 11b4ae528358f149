/*
 * Checks the light emitting object, which ties lamps and a photometric object to an area, a
 * position and maintenance data. Its record, properties and XML element must agree, older records
 * must load, and a refused value must leave everything as it was. Further tests follow the links
 * between the emitter and its children, and the way of a luminaire file into these objects and out
 * again. The file view has no data of its own for much of what it shows, so it fails where the
 * lamps or the photometry are absent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "emission/faulty_storage.h"
#include "support/host.h"
#include "support/luminaires.h"

namespace fixtara {
namespace {

const Record kFirst =
    Record().I32(4).F64(1, 2, 3, 4, 5, 6, 7).I32(2).F64(0.5, 0.25, 0, 11, 12, 13, 14, 15, 16, 80).Str(L"name").I32(0);
const Record kHeights = Record().F64(0.1, 0.2, 0.3, 0.4).I32(1).U16(1031).Str(L"shown").I32(2).F64(1, 3);
// Four lists, one for each environment condition, each a count followed by its factors. Only
// condition 1 has any, 0.9 and 0.7, which belong to the intervals 1 and 3 of the part before.
const Record kFactors = Record().I32(0).I32(2).F64(0.9, 0.7).I32(0).I32(0);

// Begins with the MaintenanceLuminaireType and the parasitic power, then a count of 1 and the
// single lamp selection, whose own version comes first.
Record Selection(double parasiticPower) {
    return Record()
        .I32(5)
        .F64(parasiticPower)
        .I32(1)
        .I32(1)
        .Str(L"T16")
        .I32(2)
        .Str(L"maker", L"G5", L"EVG")
        .F64(54, 230);
}

// The 4 in front of the factors is the number of conditions. Behind the selection follow
// LampCanOverridePhotometry and LampUpdateFlags, the standby and charging power, and last the ID,
// which came with version 10.
const Record kWhole =
    Record(kFirst).Add(kHeights).I32(4).Add(kFactors).Add(Selection(0)).I32(0, 2).F64(1.5, 2.5).I32(-42);

ComPtr<ILightEmittingObj7> New() { return CreateInstance<LightEmittingObj, ILightEmittingObj7>(); }
ComPtr<ILightEmittingObj7> Full() { return Loaded<LightEmittingObj, ILightEmittingObj7>(10, kWhole); }

HRESULT Load(ILightEmittingObj7* emitter, const std::string& text) {
    Variant bytes = BytesOf(text);
    return emitter->LoadFromSafearray(&bytes);
}

TEST(LightEmittingObj, ItsRecordItsPropertiesAndItsElementAgree) {
    const auto emitter = Full();
    EXPECT_EQ(RecordOf(emitter), kWhole);
    // ParasiticPower reads 4, the sum of 1.5 standby and 2.5 charging power, while the record and
    // the element keep a 0 in its old place.
    ExpectSettable(
        emitter,
        L"LumDistType=4|LVKRotation=1|RotDist=2|RotMax=3|RotMin=4|TiltDist=5|TiltMax=6|TiltMin=7|Shape2D=2|"
        L"Size=0.5,0.25,0|Rotation=11,12,13|Position=14,15,16|DimValue=80|Name=name|HeightC0=0.1|HeightC90=0.2|"
        L"HeightC180=0.3|HeightC270=0.4|DisplayName(1031)=shown|LuminaireMaintenanceIntervals=1,3|"
        L"LuminaireMaintenanceFactors(1)=0.9,0.7|MaintenanceLuminaireType=5|LampSelectionData=1,T16,2,maker,G5,EVG,54,"
        L"230|"
        L"LampCanOverridePhotometry=0|LampUpdateFlags=2|StandbyPower=1.5|ChargingPower=2.5|ParasiticPower=4|ID=-42");
    // An empty list still gets its element, as the position tells nothing and the condition is
    // named in an attribute.
    const auto factors = [](const wchar_t* values, const wchar_t* condition) {
        return ArrayElement(L"LuminaireMaintenanceFactor", values,
                            std::wstring(L" EnvironmentCondition='") + condition + L'\'');
    };
    const XMLNode element = ElementOf(emitter);
    EXPECT_EQ(
        XMLOf(element),
        L"<LightEmittingObj LumDistType='4' LVKRotation='1.000' RotDist='2.000' RotMax='3.000' RotMin='4.000' "
        L"TiltDist='5.000' TiltMax='6.000' TiltMin='7.000' Shape2D='2' Width='0.500' Length='0.250' Height='0.000' "
        L"RotX='11.000' RotY='12.000' RotZ='13.000' PosX='14.000' PosY='15.000' PosZ='16.000' DimValue='80.000' "
        L"Name='name' MissingValues='0' Index='-1' HeightC0='0.100' HeightC90='0.200' HeightC180='0.300' "
        L"HeightC270='0.400' MaintenanceLeoType='5' ParasiticPower='0.000' StandbyPower='1.500' ChargingPower='2.500' "
        L"LampCanOverridePhotometry='0' LampUpdateFlags='2' ID='-42'><Text><de DisplayName='shown'/></Text>"
        L"<LuminaireMaintenanceFactors NrEnvironmentConditions='4'>" +
            ArrayElement(L"LuminaireMaintenanceInterval", L"1.000 3.000") + factors(L"", L"0") +
            factors(L"0.900 0.700", L"1") + factors(L"", L"2") + factors(L"", L"3") +
            L"</LuminaireMaintenanceFactors><LampSelectionData><LampSelectionData ParamsVersion='1' LampType='T16' "
            L"DesignationType='2' Manufacturer='maker' SocketType='G5' BallastType='EVG' Power='54.000' "
            L"Voltage='230.000'/>"
            L"</LampSelectionData>" +
            VersionElement(10) + L"</LightEmittingObj>");
    EXPECT_EQ(RecordOf(element.ImportChild<LightEmittingObj, ILightEmittingObj>()), kWhole);
}

TEST(LightEmittingObj, OlderRecordsLoad) {
    ExpectProperties(Loaded<LightEmittingObj, IUnknown>(0, kFirst),
                     L"Name=name|HeightC0=0|MaintenanceLuminaireType=-1|LampUpdateFlags=3");
    // The ID is in the bytes, but version 9 does not know it, so it must be ignored and stay 0.
    ExpectProperties(Loaded<LightEmittingObj, IUnknown>(9, kWhole), L"ChargingPower=2.5|ID=0");
    // Five lists where four conditions are known. The fifth has to be read and thrown away, or the
    // selection behind it would start at the wrong byte. The 12.5 of parasitic power in this old
    // form then turns up as standby power.
    const Record surplusList = Record(kFirst).Add(kHeights).I32(5).Add(kFactors).I32(1).F64(9).Add(Selection(12.5));
    ExpectProperties(Loaded<LightEmittingObj, IUnknown>(3, surplusList), L"StandbyPower=12.5|NrLampSelectionData=1");
}

TEST(LightEmittingObj, RefusesWhatIsOutOfRange) {
    const auto emitter = Full();
    // The upper limits are passed only just where possible, as with 100.5 or 500.001. The last
    // text gives two sizes where three are needed.
    for (const wchar_t* refused :
         {L"DimValue=100.5", L"Size=0.6,0.6,0.01", L"Size=0.0005,0.6,0", L"Size=501,1,0", L"Position=0,0,500.001",
          L"Rotation=361,0,0", L"Shape2D=0", L"LumDistType=3", L"LumDistType=32", L"TiltMin=-361", L"HeightC90=-1",
          L"DisplayName(0)=", L"Size=1,1"}) {
        EXPECT_EQ(SetProperties(emitter, refused), E_INVALIDARG) << refused;
    }
    // Conditions run from 0 to 3. The values would fit, so it is the index alone that is refused.
    EXPECT_EQ(SetProperties(emitter, L"LuminaireMaintenanceFactors(4)=1,2"), kInvalidIndex);
    // One factor for two intervals.
    EXPECT_EQ(SetProperties(emitter, L"LuminaireMaintenanceFactors(1)=1"), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(emitter->put_DimValue(std::nan("")), E_INVALIDARG);
    EXPECT_EQ(RecordOf(emitter), kWhole);
}

TEST(LightEmittingObj, AnswersFactorsAndPositionIndices) {
    ExpectProperties(
        Full(),
        L"LuminaireMaintenanceFactor(1,0)=1|LuminaireMaintenanceFactor(1,2)=0.8|LuminaireMaintenanceFactor(1,4)=0|"
        L"PositionIndex(0,0,1)=1|PositionIndex(0.3,0,2)=1.395|PositionIndex(1.9,3,1)=16|PositionIndex(1.7,0.2,1)=15.7|"
        L"PositionIndex(1.75,0.3,1)=10000000000|PositionIndex(1.85,0.9,1)=15.5|PositionIndex(0,0,0)=10000000000");
}

TEST(LightEmittingObj, LampSelectionRecordsAreTheCallersOwn) {
    const auto emitter = New();
    LampSelectionData given{1, L"T16"_b, LAMP_DESIGNATION_ZVEI, nullptr, L"G5"_b, nullptr, 54, 230};
    ASSERT_EQ(emitter->put_LampSelectionData(1, &given), S_OK);
    long count = 0;
    TaskMem<LampSelectionData> records;
    ASSERT_EQ(emitter->get_LampSelectionData(&count, records.Receive()), S_OK);
    // The missing manufacturer was given as null and comes back as a text that is not null, so a
    // caller can use each pointer without a test.
    const LampSelectionData& r = *records.Get();
    EXPECT_EQ(std::tuple(View(r.LampType), View(r.SocketType), r.Power, r.Manufacturer != nullptr),
              std::tuple(L"T16", L"G5", 54, true));
    // TaskMem frees the array but knows nothing of the texts in it; each one passes to a Bstr that
    // frees it.
    for (BSTR text : {r.LampType, r.Manufacturer, r.SocketType, r.BallastType}) Bstr().Reset(text);

    // A version that is not a number becomes 0, and fields beyond the last are ignored.
    SetProperties(emitter, L"LampSelectionData=x,a,2,b,c,d,3,4,surplus");
    ExpectProperties(emitter, L"LampSelectionData=0,a,2,b,c,d,3,4");
}

TEST(LightEmittingObj, ChildrenKnowTheirPlaceAndOutliveTheirOwner) {
    auto emitter = New();
    std::vector<ComPtr<ILampData>> lamps;
    for (int i = 0; i < 3; ++i) emitter->AddLampData(lamps.emplace_back(CreateInstance<LampData, ILampData>()));
    // With the first of three gone, two are left: index 2 no longer exists, and the lamp that had
    // it moves up to 1.
    EXPECT_EQ(emitter->RemoveLampData(0), S_OK);
    EXPECT_EQ(emitter->RemoveLampData(2), kInvalidIndex);
    EXPECT_EQ(GET(lamps[2], index), 1);

    const auto loaded = Reloaded(emitter);
    EXPECT_EQ(ElementsOf(Saved(emitter)), L"CONTENTS LampData0 LampData1 VersionInfo ");
    EXPECT_TRUE(IsSameObject(GET(GET(loaded, LampData, 1), LightEmittingObj), loaded));
    // A removed lamp still names its former emitter for as long as that lives.
    EXPECT_TRUE(GET(lamps[0], LightEmittingObj));
    emitter.Reset();
    // Only the lamps are held by now. The link is null and not dangling, which also shows that the
    // children do not keep their owner alive.
    EXPECT_FALSE(GET(lamps[0], LightEmittingObj));
}

TEST(LightEmittingObj, ReportsEveryElementThatItCannotSave) {
    const auto emitter = New();
    // The file brings two lamps and the photometry, which makes three storages of three elements
    // each.
    ASSERT_EQ(Load(emitter, kEulumdat), S_OK);
    // Its own two streams, and a storage with two streams for each lamp and for the photometric object.
    EXPECT_EQ(ElementsNeededToSave(emitter), 2 + 3 * 3);
}

TEST(LightEmittingObj, AnEmptyPhotometryIsNoneButADamagedOneFails) {
    const auto storage = Saved(New());
    // A storage without any stream counts as no photometry and does not stop the loading.
    CreateSubStorage(storage, L"PhotometricObj");
    EXPECT_FALSE(GET(CreateObjectFromStorage<ILightEmittingObj>(storage), PhotometricObj));
    // With an empty record inside, the same storage counts as damaged, and the whole object fails
    // to load.
    PutStream(CreateSubStorage(storage, L"PhotometricObj"), L"CONTENTS", {});
    EXPECT_HRESULT_FAILED(CODE_OF(CreateObjectFromStorage<ILightEmittingObj>(storage)));
}

TEST(LightEmittingObj, AFileBecomesAreaLampsAndLightAndIsWrittenBack) {
    const auto emitter = New();
    ASSERT_EQ(Load(emitter, kEulumdat), S_OK);
    // The file gives millimetres and the object keeps metres: 1180 and 130 become 1.18 and 0.13,
    // and a height of 4 becomes 0.004.
    ExpectProperties(emitter, L"Name=Tube 1200|Size=0.13,1.18,0|Shape2D=1|HeightC270=0.004|NrLampData=2");
    ExpectProperties(GET(emitter, LampData, 0), L"Name(0)=T16|TotalFlux=5200|ColorIndex=90|LampDataSource=2|index=0");
    ExpectProperties(GET(emitter, LampData, 1), L"Name(0)=LED|index=1");
    // An intensity of 300 over an area of 0.13 by 1.18, for a flux of 1000, the amount to which
    // the intensities of such a file refer.
    EXPECT_NEAR(GET(emitter, Luminance, 1000, 0, 0), 300 / (0.13 * 1.18), 1e-9);
    // Angles around the axis wrap, so -90 and 270 are the same direction.
    EXPECT_DOUBLE_EQ(GET(emitter, Luminance, 1000, -90, 45), GET(emitter, Luminance, 1000, 270, 45));
    EXPECT_EQ(CODE_OF(GET(emitter, Luminance, 0, 0, 0)), E_INVALIDARG);

    // Each field of the file is one line, so a break inside a name would shift all that follows.
    // The writer drops it, and twolines comes out.
    SetProperties(emitter, L"Name=two\r\nlines");
    // These values turn up again in the text below: 77.5 as the efficiency, 0.25 and 1 as the
    // first and the last of the ten direct ratios.
    SetProperties(GET(emitter, PhotometricObj), L"Eta=77.5|Drr(0)=0.25|Drr(9)=1");
    Variant bytes;
    ASSERT_EQ(emitter->SaveAsSafearray(0, &bytes), S_OK);
    std::string text = TextIn(bytes);
    // Turns line breaks into bars, so that the expected text can show all fields in a row.
    for (std::size_t at; (at = text.find("\r\n")) != text.npos;) text.replace(at, 2, "|");
    EXPECT_TRUE(
        text.starts_with("|3|4|4|90|3|45|Report 7|twolines||||0|0|0|1180|130|1|2|3|4|100.0|77.5|1.000|5.0|2|"
                         "2|T16|5200|4000K|90|58|1|LED|3000|830|40|20|0.250000|"))
        << text;
    EXPECT_TRUE(text.ends_with("|1.000000|0.0|90.0|180.0|270.0|0.0|45.0|90.0|300.0|200.0|0.0|300.0|100.0|0.0|"))
        << text;
}

TEST(LightEmittingObj, WhatIsRefusedLeavesItsPhotometryAndItsLamps) {
    const auto emitter = New();
    ASSERT_EQ(Load(emitter, kIES), S_OK);
    const auto photometry = GET(emitter, PhotometricObj);
    const auto lamp = GET(emitter, LampData, 0);
    // The text breaks off near its end, when most of it has already been read. The new lamps and
    // photometry may therefore replace the old ones only after the whole file has been accepted.
    EXPECT_EQ(Load(emitter, kEulumdat.substr(0, kEulumdat.size() - 12)), E_FAIL);
    EXPECT_EQ(Load(emitter, "x"), E_INVALIDARG);
    EXPECT_EQ(As<IPersistFile>(emitter)->Load(L"missing.ldt", 0), kFileNotFound);
    EXPECT_EQ(As<ILightEmittingObjDisp>(emitter)->put_PhotometricObj(As<IDispatch>(lamp)), E_NOINTERFACE);
    // Compares identities: equal copies in the place of the former objects would not do.
    EXPECT_TRUE(IsSameObject(GET(emitter, PhotometricObj), photometry) &&
                IsSameObject(GET(emitter, LampData, 0), lamp));
    EXPECT_EQ(GET(emitter, NrLampData), 1);
}

TEST(LightEmittingObj, ItsViewNeedsItsNeighbours) {
    const auto emitter = New();
    const auto view = As<IEulumdat>(emitter);
    Bstr manufacturer;
    EXPECT_EQ(view->get_Manufacturer(manufacturer.Receive()), E_UNEXPECTED);
    // The null pointer is found before the missing neighbours are, so the answer is E_POINTER and
    // not E_UNEXPECTED as above.
    EXPECT_EQ(view->get_Manufacturer(nullptr), E_POINTER);
    EXPECT_EQ(view->get_IMax(nullptr), E_POINTER);
    EXPECT_EQ(view->put_LumName(L"a"_b), E_UNEXPECTED);
    EXPECT_EQ(view->put_NrLamps(0, 1), kInvalidIndex);
    EXPECT_EQ(view->put_NrStdEquipments(0), E_INVALIDARG);
    EXPECT_EQ(CODE_OF(GET(emitter, MissingValues)), E_FAIL);

    // A length with no width describes a round luminaire in this format, with the length as its
    // diameter.
    view->put_LumLength(300);
    // The shape is settled only here, once all fields are in: 300 millimetres give a size of 0.3
    // both ways, while the view goes on answering the width 0 that means round.
    As<IEulumdatEx>(view)->CompleteImport();
    ExpectProperties(emitter, L"Shape2D=2|Size=0.3,0.3,0");
    EXPECT_EQ(GET(view, LumWidth), 0);
}

}  // namespace
}  // namespace fixtara
