/*
 * Checks that a lamp says the same thing in each of its forms: the binary record, the named
 * properties and the XML element. The record is put together from one part for each version, so
 * that a test can cut it off at any version and look at the defaults that fill the rest. Other
 * tests cover the spectrum that is computed when none is given, the interpolated factors, and the
 * pictures and the distribution stored beside the record. Most start from New, with defaults only,
 * or from Full, whose values differ enough to show a mix-up.
 */
#include <gtest/gtest.h>

#include "emission/faulty_storage.h"
#include "foundation/storage/primitives.h"
#include "support/host.h"
#include "support/picture_files.h"
#include "support/pictures.h"

namespace fixtara {
namespace {

// What each version adds to the record.
const Record kParts[] = {Record().I32(1, 85).F64(58, 29, 0.85, 5200).I32(2).I32(1).U16(1031).Str(L"warm", L"name"),
                         Record().I32(3).F64(1, 0.9, 0.8).I32(2).F64(1, 0.5).I32(3).F64(0, 1000, 2000).F64(12000),
                         Record().Str(L"maker", L"T16").I32(3).Str(L"G5", L"EVG").F64(230, 0.1).I32(5),
                         Record()
                             .F64(36)
                             .I32(255, 4000)
                             .F64(1, 2, 3, 4)
                             .Str(L"ean")
                             .F64(9.5)
                             .Str(L"EUR")
                             .F64(0.7)
                             .I32(2, 77, 4, 99)
                             .I32(2, 400, 700)
                             .I32(2)
                             .F64(0.25, 0.75)
                             .I32(1)
                             .U16(1031)
                             .Str(L"no", L"article", L"about"),
                         Record().F64(0.95),
                         Record().Str(L"spectrum")};

// Versions build on each other, so UpTo(2) is the parts 0, 1 and 2 in a row, with nothing in
// between.
Record UpTo(int minor) {
    Record record;
    for (int i = 0; i <= minor; ++i) record.Add(kParts[i]);
    return record;
}

ComPtr<ILampData5> New() { return CreateInstance<LampData, ILampData5>(); }
// Minor version 5 is the newest here; a record and a version that do not match are used on purpose
// further down.
ComPtr<ILampData5> Full() { return Loaded<LampData, ILampData5>(5, UpTo(5)); }

TEST(LampData, ItsRecordItsPropertiesAndItsElementAgree) {
    const auto lamp = Full();
    // Loading and saving again must give the same bytes, so no field may be dropped, moved or
    // corrected on the way.
    EXPECT_EQ(RecordOf(lamp), UpTo(5));
    ExpectSettable(
        lamp,
        L"Dimmable=1|ColorIndex=85|TotalLoad=58|LampLoad=29|CorrectionFactor=0.85|TotalFlux=5200|NoLamps=2|"
        L"Color(1031)=warm|Name(1031)=name|LumenMaintenanceFactors=1,0.9,0.8|SurvivalFactors=1,0.5|"
        L"BurningTimes=0,1000,2000|LumenMaintenanceFactor(1)=0.9|SurvivalFactor(1)=0.5|BurningTime(1)=1000|"
        L"LifeTime=12000|Manufacturer=maker|LampType=T16|DesignationType=3|Socket=G5|Ballast=EVG|Voltage=230|"
        L"EmergencyBallastLumenFactor=0.1|MaintenanceLampType=5|BeamAngle=36|RGBColor=255|ColorTemperature=4000|"
        L"Diameter=1|Length=2|Width=3|Height=4|EAN=ean|GrossPrice=9.5|Currency=EUR|LampAdaptionFactor=0.7|"
        L"EvaluationPowerType=2|TimeStamp=77|LampDataSource=4|ArticleID=99|ArticleNo(1031)=no|"
        L"ArticleName(1031)=article|Description(1031)=about|BallastLumenFactor=0.95|SpectrumName=spectrum");
    // Derived values: the identifying text joins maker, article number and article name, and the
    // counts follow from the lists in the record.
    ExpectProperties(lamp,
                     L"FormatIDString(0)=maker no article|NrWaveLengths=2|AvailableLanguages=1031|NrSurvivalFactors=2");
    const XMLNode element = ElementOf(lamp);
    EXPECT_EQ(
        XMLOf(element),
        L"<LampData Dimmable='1' ColorIndex='85' TotalLoad='58.000' LampLoad='29.000' CorrectionFactor='0.850' "
        L"TotalFlux='5200.000' NoLamps='2' Index='-1' LifeTime='12000.000' Manufacturer='maker' LampType='T16' "
        L"DesignationType='3' Socket='G5' Ballast='EVG' Voltage='230.000' EmergencyBallastLumenFactor='0.100' "
        L"MaintenanceLampType='5' BeamAngle='36.000' RGBColor='255' ColorTemperature='4000' Diameter='1.000' "
        L"Length='2.000' Width='3.000' Height='4.000' EAN='ean' GrossPrice='9.500' Currency='EUR' "
        L"LampAdaptionFactor='0.700' EvaluationPowerType='2' TimeStamp='77' ArticleID='99' LampDataSource='4' "
        L"BallastLumenFactor='0.950' SpectrumName='spectrum'>" +
            ArrayElement(L"LumenMaintenanceFactor", L"1.000 0.900 0.800") +
            ArrayElement(L"SurvivalFactor", L"1.000 0.500") + ArrayElement(L"BurningTime", L"0.000 1000.000 2000.000") +
            L"<Text><de Color='warm' Name='name' ArticleNo='no' ArticleName='article' Description='about'/></Text>" +
            ArrayElement(L"Wavelength", L"400 700") + ArrayElement(L"SpectralIntensity", L"0.250 0.750") +
            VersionElement(5) + L"</LampData>");
    // The way back from the element has to restore the full record, version 5 fields included.
    EXPECT_EQ(RecordOf(element.ImportChild<LampData, ILampData>()), UpTo(5));

    // An element with a single attribute shows what import does about the missing ones:
    // MaintenanceLampType and LampDataSource fall back to -1 and 0, while NoLamps and the spectrum
    // keep what they had. The 5 is read as a plain yes and comes out as 1.
    lamp->ImportXML(ParseXML(L"<LampData Dimmable='5'/>").Get());
    ExpectProperties(lamp, L"Dimmable=1|MaintenanceLampType=-1|LampDataSource=0|NoLamps=2|NrWaveLengths=2");
}

TEST(LampData, EveryOlderRecordLoadsFromAStorageAndFromABareStream) {
    // Each entry names a property from the last part that was read and one from the first that was
    // not. For minor version 4 that is the stored 0.95 beside the spectrum name 3000K of a new
    // lamp, although the record gives a colour temperature of 4000.
    const wchar_t* lastAndNext[] = {L"NoLamps=2|LifeTime=0",
                                    L"LifeTime=12000|Manufacturer=",
                                    L"MaintenanceLampType=5|NrWaveLengths=81",
                                    L"Description(0)=about|BallastLumenFactor=1",
                                    L"BallastLumenFactor=0.95|SpectrumName=3000K",
                                    L"SpectrumName=spectrum"};
    for (int minor = 0; minor <= 5; ++minor) {
        // The record is complete but the version beside it is older, so reading must stop at that
        // version and ignore what follows.
        ExpectProperties(Loaded<LampData, IUnknown>(minor, UpTo(5)), lastAndNext[minor]);
        const auto bare = New();
        // A bare stream has no version beside it. The record simply ends after some part, and the
        // loader must take that end for an older version.
        EXPECT_EQ(As<IPersistStream>(bare)->Load(CreateMemoryStream(UpTo(minor))), S_OK);
        ExpectProperties(bare, lastAndNext[minor]);
    }
    // One byte behind version 1 fits neither that version nor the next, so the end of the stream
    // is no excuse here.
    EXPECT_EQ(As<IPersistStream>(New())->Load(CreateMemoryStream(UpTo(1).U8(1))), STG_E_DOCFILECORRUPT);
}

TEST(LampData, ALampWithoutASpectrumGetsThatOfABlackBody) {
    ExpectProperties(
        New(),
        L"ColorTemperature=3000|SpectrumName=3000K|NrWaveLengths=81|TimeStamp=537264385|RGBColor=16777215|index=-1");
    const auto lamp = Full();
    // A count of 0 takes the spectrum away; the pointers are not needed then.
    lamp->put_Spectrum(0, nullptr, nullptr);
    SetProperties(lamp, L"ColorTemperature=6500|MaintenanceLampType=9");
    // The replacement is made when the lamp is loaded, not when its spectrum is removed: further
    // down the old object still answers S_FALSE and only the reloaded one has values.
    const auto loaded = Reloaded(lamp);
    // The colour temperature names both the spectrum and the colour. A MaintenanceLampType of 9
    // can be set but does not survive loading and comes back as -1.
    ExpectProperties(loaded, L"SpectrumName=6500K|Color(1031)=6500K|MaintenanceLampType=-1");

    long count = 0;
    TaskMem<long> wavelengths;
    TaskMem<double> values;
    EXPECT_EQ(lamp->get_Spectrum(&count, wavelengths.Receive(), values.Receive()), S_FALSE);
    ASSERT_EQ(loaded->get_Spectrum(&count, wavelengths.Receive(), values.Receive()), S_OK);
    // Index 80 is the last of the 81 wavelengths.
    EXPECT_EQ(wavelengths.Get()[80], 780);
    EXPECT_NEAR(values.Get()[80], 0.5764, 1e-4);

    const auto script = As<ILampDataDisp5>(loaded);
    // Lists of unequal length are accepted and cut to the shorter one: one wavelength and three
    // values make a count of 1.
    EXPECT_EQ(script->put_Spectrum(LongArrayToVariant(std::vector{500L}), DoubleArrayToVariant(Numbers{1, 2, 3})),
              S_OK);
    // A number where a list belongs is refused, and the count read afterwards shows that the
    // earlier spectrum is still there.
    EXPECT_EQ(script->put_Spectrum(LongArrayToVariant({}), Variant(1L)), DISP_E_TYPEMISMATCH);
    loaded->get_Spectrum(&count, wavelengths.Receive(), values.Receive());
    EXPECT_EQ(count, 1);
}

TEST(LampData, FactorsAreInterpolatedOverTheBurningTime) {
    const auto lamp = Full();
    // At 500 the factor lies halfway between 1 at 0 and 0.9 at 1000, hence 0.95. At 2000 the last
    // entry still holds, and just beyond it the answer is 0.
    for (const auto& [time, factor] : {std::pair(500, 0.95), {1000, 0.9}, {2000, 0.8}, {2001, 0.0}}) {
        EXPECT_DOUBLE_EQ(GET(lamp, LumenMaintenanceFactorFromBurningTime, time), factor);
    }
    // There are three burning times but only two survival factors, so nothing is known for 2000
    // and a time between 1000 and 2000 gets 0. A new lamp without any table answers 1 instead.
    EXPECT_EQ(GET(lamp, SurvivalFactorFromBurningTime, 1500), 0);
    EXPECT_EQ(GET(New(), SurvivalFactorFromBurningTime, 1500), 1);
    EXPECT_EQ(CODE_OF(GET(lamp, SurvivalFactorFromBurningTime, 0)), E_INVALIDARG);
    // Each text is refused for a value or an index out of range, or for a list that does not fit
    // the others, and the comparison after the loop proves that none left a trace.
    for (const wchar_t* refused : {L"CorrectionFactor=10.5", L"BeamAngle=360.5", L"LifeTime=0", L"index=-1",
                                   L"BurningTime(3)=1", L"BurningTimes=1"}) {
        EXPECT_HRESULT_FAILED(SetProperties(lamp, refused)) << refused;
    }
    EXPECT_EQ(RecordOf(lamp), UpTo(5));
}

TEST(LampData, KeepsItsOwnDistributionAndItsPictures) {
    const auto lamp = New();
    const auto photometry = CreateInstance<PhotometricObj, IPhotometricObj3>();
    Variant picture = BytesToVariant(BitmapFile(120, 2));
    ASSERT_EQ(lamp->put_PhotometricObj(photometry), S_OK);
    ASSERT_EQ(lamp->AddPictureFromSafearray(&picture), S_OK);
    // Handing over the distribution also makes the lamp its owner, as seen from the other side.
    EXPECT_TRUE(IsSameObject(GET(photometry, LampData), lamp));
    // Another lamp is a valid object but not a photometric one; the distribution set before must
    // stay, as the saved elements show.
    EXPECT_EQ(As<ILampDataDisp5>(lamp)->put_PhotometricObj(As<IDispatch>(New())), E_NOINTERFACE);
    EXPECT_EQ(ElementsOf(Saved(lamp)), L"CONTENTS Picture0 VersionInfo PhotometricObj ");
    // Two streams of the lamp itself, then three elements each for the picture and the
    // distribution, counting the storage that holds them: 8 in all.
    EXPECT_EQ(ElementsNeededToSave(lamp), 2 + 3 + 3);

    const auto loaded = Reloaded(lamp);
    EXPECT_TRUE(GET(loaded, PhotometricObj) && GET(loaded, PictureFromSize, 100));
    // The ending of the file name selects the format, so a name without one fails; index 1 fails
    // because the lamp has a single picture.
    EXPECT_EQ(loaded->SavePicture(0, L"no extension"_b), E_FAIL);
    EXPECT_EQ(loaded->SavePicture(1, L"a.png"_b), kInvalidIndex);
}

// Whichever of its pictures is refused, the lamp loads with all of them, and saves the refused one as it came.
TEST(LampData, KeepsAStoredPictureThatIsRefused) {
    const auto lamp = New();
    for (int i = 0; i < 3; ++i) {
        Variant picture = BytesToVariant(BitmapFile(120, 2));
        ASSERT_EQ(lamp->AddPictureFromSafearray(&picture), S_OK);
    }
    const Record crafted = CraftedPictures().front().second;
    // Takes the last picture and then the first, so that the refused one comes once after and once
    // before its good neighbours. Picture 1 is intact in both rounds.
    for (const auto& [refused, index] : {std::pair(L"Picture2", 2), {L"Picture0", 0}}) {
        const auto storage = Saved(lamp);
        {
            // The block ends before the storage is loaded because an element of a compound file is
            // opened exclusively; while this one was held, the loader could not open it.
            ComPtr<IStorage> record;
            Check(OpenSubStorage(storage, false, refused, &record));
            WriteAllBytes(CreateSubStream(record, L"PictureData"), crafted);
        }
        ComPtr<ILampData5> loaded;
        ASSERT_EQ(CODE_OF(loaded = CreateObjectFromStorage<ILampData5>(storage)), S_OK) << refused;
        EXPECT_EQ(GET(loaded, NrPictures), 3) << refused;
        ComPtr<IPicture> picture;
        // The refusal shows only when this picture is asked for; loading and counting went
        // through.
        EXPECT_EQ(loaded->get_Picture(index, &picture), CTL_E_INVALIDPICTURE) << refused;
        EXPECT_EQ(loaded->get_Picture(1, &picture), S_OK) << refused;
        // Saving must hand on the stored bytes untouched, not drop or re-encode them.
        EXPECT_EQ(StreamIn(OpenSubStorage(Saved(loaded), refused), L"PictureData"), crafted) << refused;
    }
}

}  // namespace
}  // namespace fixtara
