/*
 * Checks filters, the relations that tie them to light emitting objects, and the controller that
 * joins the two, through their COM interfaces. The helpers at the top build small objects by
 * identifier, and the tests read them back as properties, stored records or XML. A lookup takes
 * the emitter's ID, finds a relation with that LeoID, takes a filter ID from its list and then the
 * controller's filter with that ID. Both the controller and the relations keep insertion order, so
 * the indexes expected below depend on the order in which a test adds things.
 */
#include <gtest/gtest.h>

#include "support/failing_storage.h"
#include "support/pictures.h"
#include "support/products.h"

namespace fixtara {
namespace {

ComPtr<IFilterObj> NewFilter(long id = 0) {
    auto filter = CreateInstance<FilterObj, IFilterObj>();
    Check(filter->put_ID(id));
    return filter;
}

// The identifiers go in through AddFilterObjID, so its rules apply: a repeated ID is dropped, and
// 0 is refused. A relation that holds repeats or zeros can be had by loading a record, as the
// storage test does.
ComPtr<IFilterRelationObj> NewRelation(long leoId, std::initializer_list<long> filterIds) {
    auto relation = CreateInstance<FilterRelationObj, IFilterRelationObj>();
    Check(relation->put_LeoID(leoId));
    for (const long id : filterIds) Check(relation->AddFilterObjID(id));
    return relation;
}

// The order of the identifiers becomes the index of the filters, so NewController({5, 7}) has
// filter 5 at 0 and filter 7 at 1.
ComPtr<IFilterController> NewController(std::initializer_list<long> filterIds = {}) {
    auto controller = CreateInstance<FilterController, IFilterController>();
    for (const long id : filterIds) Check(controller->AddFilterObj(NewFilter(id)));
    return controller;
}

// The ID is all that the lookups need: it is compared with the LeoID of the relations.
ComPtr<ILightEmittingObj7> NewEmitter(long id) {
    auto emitter = CreateInstance<LightEmittingObj, ILightEmittingObj7>();
    Check(emitter->put_ID(id));
    return emitter;
}

// The spectrum as it is stored: a block version, the kind, the colour temperature, then the 81 values.
Record SpectrumBlock(tagSpectrumType type, double kelvin, double value) {
    Record block = Record().I32(1, type).F64(kelvin).I32(81);
    for (int i = 0; i < 81; ++i) block.F64(value);
    return block;
}

ComPtr<IFilterObj> BlueGlass() {
    auto filter = NewFilter(5);
    _SPECTRUM spectrum{6500, ModifyingSpectrum, {}};
    // 0.5 is exact in binary and in the eight decimals of the XML, so the tests can compare whole
    // records for equality after a round trip.
    std::ranges::fill(spectrum.Values, 0.5);
    Check(filter->put_Spectrum(spectrum));
    Check(filter->put_SpectrumName(L"glass"_b));
    Check(filter->put_Description(1031, L"blau"_b));
    Check(filter->put_ArticleName(1031, L"B1"_b));
    Check(filter->put_ArticleNo(1031, L"7"_b));
    return filter;
}

// The record that BlueGlass must give, field by field: the ID, the name, the spectrum, then 1
// ahead of the one language group with its description, article name and article number. A change
// to BlueGlass needs the same change here.
const Record kBlueGlass = Record()
                              .I32(5)
                              .Str(L"glass")
                              .Add(SpectrumBlock(ModifyingSpectrum, 6500, 0.5))
                              .I32(1)
                              .U16(1031)
                              .Str(L"blau", L"B1", L"7");

TEST(FilterClasses, AnswerTheirOwnInterfacesAndNoStreamOrEulumdatView) {
    const struct {
        CLSID classId;
        IID custom, dispatch;
    } classes[] = {{__uuidof(FilterObj), __uuidof(IFilterObj), __uuidof(IFilterObjDisp)},
                   {__uuidof(FilterRelationObj), __uuidof(IFilterRelationObj), __uuidof(IFilterRelationObjDisp)},
                   {__uuidof(FilterController), __uuidof(IFilterController), __uuidof(IFilterControllerDisp)}};
    for (const auto& [classId, custom, dispatch] : classes) {
        const auto object = CreateInstance<IUnknown>(classId);
        for (const IID& iid : {custom, dispatch, IID_IDispatch, IID_IPersistStorage, IID_IPersist, IID_IObjectSafety}) {
            // Every COM interface derives from IUnknown, so one pointer type can hold and release
            // whichever interface was asked for.
            ComPtr<IUnknown> answer;
            EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(&answer)), S_OK);
        }
        for (const IID& iid : {__uuidof(IEulumdat), IID_IPersistStream, IID_IPersistStreamInit, IID_IPersistFile}) {
            ComPtr<IUnknown> answer;
            EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(&answer)), E_NOINTERFACE);
        }
        CLSID stored{};
        // The class ID that an object reports must be the one it was created with, since a storage
        // marked with it is later used to create the object again.
        Check(As<IPersistStorage>(object)->GetClassID(&stored));
        EXPECT_EQ(stored, classId);
    }
}

TEST(FilterObj, LetsAllLightThroughUntilToldOtherwise) {
    const auto filter = NewFilter();
    _SPECTRUM spectrum = GET(filter, Spectrum);
    EXPECT_EQ(spectrum.Type, ModifyingSpectrum);
    EXPECT_EQ(spectrum.ColorTemperature, 0);
    EXPECT_TRUE(std::ranges::all_of(spectrum.Values, [](double value) { return value == 1; }));
    // A fresh filter has ID 0, yet a negative ID or index is refused further down, so 0 is the
    // lowest value that these setters are shown to take.
    ExpectProperties(filter, L"ID=0|index=0|SpectrumName=|PictureURL=|HasPicture=0");
    EXPECT_EQ(GET(filter, FilterController), nullptr);
    EXPECT_EQ(GET(As<IFilterObjDisp>(filter), FilterController), nullptr);

    for (const wchar_t* bad : {L"ID=-1", L"index=-1"}) EXPECT_EQ(SetProperties(filter, bad), E_INVALIDARG) << bad;
    EXPECT_EQ(filter->put_SpectrumName(L""_b), E_INVALIDARG);
    EXPECT_EQ(filter->put_Description(1031, L""_b), E_INVALIDARG);
    EXPECT_EQ(filter->put_ArticleNo(1031, nullptr), E_INVALIDARG);
    EXPECT_EQ(filter->put_FilterController(nullptr), E_INVALIDARG);
    // Blanks and quotes around a text are stripped, so " 'x' " is kept as x. Language 2057 has no
    // text of its own and answers with the one set for 1031.
    EXPECT_EQ(filter->put_Description(1031, L" 'x' "_b), S_OK);
    ExpectProperties(filter, L"ID=0|index=0|Description(1031)=x|Description(2057)=x");

    // The type is not the caller's to choose: the filter keeps the temperature and the values but
    // reads back as ModifyingSpectrum.
    spectrum.Type = EmissionSpectrum;
    spectrum.ColorTemperature = 2700;
    spectrum.Values[0] = 0.25;
    Check(filter->put_Spectrum(spectrum));
    spectrum = GET(filter, Spectrum);
    EXPECT_EQ(spectrum.Type, ModifyingSpectrum);
    EXPECT_EQ(spectrum.ColorTemperature, 2700);
    EXPECT_EQ(spectrum.Values[0], 0.25);
}

TEST(FilterObj, TakesItsSpectrumFromSamplesOfAScript) {
    const auto filter = As<IFilterObjDisp>(NewFilter());
    // Three wavelengths against four values: the two arrays must be of equal length.
    EXPECT_EQ(filter->put_Spectrum(LongArrayToVariant(std::vector<long>{400, 500, 600}),
                                   DoubleArrayToVariant(Numbers{0, 0, 0, 0})),
              E_INVALIDARG);
    // A string is not an array of wavelengths, so this fails as a wrong type and not as a wrong
    // value.
    EXPECT_EQ(filter->put_Spectrum(Variant(L"380"), DoubleArrayToVariant(Numbers{0})), DISP_E_TYPEMISMATCH);
    // The samples come in falling order, and two are enough: they are put in order and the values
    // between them are interpolated.
    Check(filter->put_Spectrum(LongArrayToVariant(std::vector<long>{780, 380}), DoubleArrayToVariant(Numbers{1, 0})));

    Variant wavelengths, values;
    Check(filter->get_Spectrum(&wavelengths, &values));
    const std::vector<long> nanometres = VariantToLongArray(wavelengths);
    const Numbers transmission = VariantToDoubleArray(values);
    // These stop the test on failure, because the indexes up to 80 below would otherwise run past
    // the end.
    ASSERT_EQ(nanometres.size(), 81u);
    ASSERT_EQ(transmission.size(), 81u);
    // The 81 values lie 5 nm apart, so index 40 is 380 + 40 * 5 = 580 nm. That is halfway between
    // the samples 0 at 380 and 1 at 780, which gives 0.5.
    EXPECT_EQ((std::vector<long>{nanometres[0], nanometres[40], nanometres[80]}), (std::vector<long>{380, 580, 780}));
    EXPECT_EQ((Numbers{transmission[0], transmission[40], transmission[80]}), (Numbers{0, 0.5, 1}));
    EXPECT_EQ(GET(As<IFilterObj>(filter), Spectrum).Type, ModifyingSpectrum);
}

TEST(FilterObj, ShowsItsPictureToThoseWhoAskForItsWidth) {
    const ScratchFolder folder;
    const auto filter = NewFilter();
    EXPECT_EQ(filter->SetPicture(folder.Path(L"none.bmp").Get()), E_INVALIDARG);
    EXPECT_EQ(filter->SavePicture(folder.Path(L"a.png").Get()), kFileNotFound);
    // The failed save must not leave an empty file behind.
    EXPECT_EQ(folder.Names(), L"");

    const Bstr source = folder.Write(L"a.bmp", BitmapFile(200, 20));
    EXPECT_EQ(filter->SetPicture(source.Get()), S_OK);
    ExpectProperties(filter, L"PictureSize=200|HasPicture=1");
    // The picture is 200 wide, and a request matches when it is less than 50 away: 151 and 249
    // differ by 49 and hit, 150 and 250 differ by 50 and miss. 49 and 1025 are bad arguments,
    // which is a different answer from a miss.
    const std::pair<long, HRESULT> sizes[] = {{49, E_INVALIDARG}, {1025, E_INVALIDARG}, {150, kNotFound},
                                              {151, S_OK},        {249, S_OK},          {250, kNotFound}};
    for (const auto& [size, expected] : sizes) {
        ComPtr<IPicture> picture;
        EXPECT_EQ(filter->get_PictureFromSize(size, &picture), expected) << size;
        EXPECT_EQ(picture != nullptr, expected == S_OK) << size;
    }

    // Removing drops the loaded image but keeps its source and its size. The request for the bytes
    // below therefore loads it again from the file, and HasPicture goes back to 1.
    Check(filter->RemovePicture());
    EXPECT_EQ(GET(filter, PictureURL), source.View());
    ExpectProperties(filter, L"HasPicture=0|PictureSize=200");
    Variant bytes;
    Check(filter->GetPictureAsSafearray(PF_PNG, &bytes));
    EXPECT_EQ(Decode(RecordIn(bytes)).width, 200);
    ExpectProperties(filter, L"HasPicture=1");
    EXPECT_EQ(filter->SavePicture(folder.Path(L"a.png").Get()), S_OK);
    EXPECT_EQ(Decode(folder.Read(L"a.png")).width, 200);

    // This file exists but does not decode. The former picture is gone all the same, and the URL
    // already names the new file, so a failed SetPicture does not restore the earlier state.
    EXPECT_TRUE(FAILED(filter->SetPicture(folder.Write(L"b.bmp", Ascii("no picture")).Get())));
    ExpectProperties(filter, L"HasPicture=0|PictureSize=0");
    EXPECT_EQ(GET(filter, PictureURL), std::wstring(folder.Path(L"b.bmp").View()));
}

TEST(FilterObj, StoresItsRecordAndWhereItsPictureComesFrom) {
    const ScratchFolder folder;
    const auto filter = BlueGlass();
    EXPECT_EQ(RecordOf(filter), kBlueGlass);
    EXPECT_EQ(ElementsOf(Saved(filter)), L"CONTENTS VersionInfo ");
    EXPECT_EQ(RecordOf(Loaded<FilterObj, IFilterObj>(1, kBlueGlass)), kBlueGlass);
    // IsDirty gives no usable answer about unsaved changes, and InitNew is refused on this filter,
    // which already has its content.
    EXPECT_EQ(As<IPersistStorage>(filter)->IsDirty(), E_FAIL);
    EXPECT_EQ(As<IPersistStorage>(filter)->InitNew(NewStorage()), E_FAIL);

    const Bstr source = folder.Write(L"a.bmp", BitmapFile(64, 64));
    Check(filter->SetPicture(source.Get()));
    const auto storage = Saved(filter);
    // The picture has a storage of its own beside CONTENTS, which is why the record stays equal to
    // kBlueGlass with or without a picture.
    EXPECT_EQ(ElementsOf(storage), L"CONTENTS VersionInfo FilterPicture ");
    EXPECT_EQ(ElementsOf(OpenSubStorage(storage, L"FilterPicture")), L"ContainerData ");
    const auto copy = CreateObjectFromStorage<IFilterObj>(storage);
    // Loading brings back the source and the size but not the image. This has to be checked before
    // RecordOf, because taking the record makes the copy load its picture, as the last check on it
    // shows.
    ExpectProperties(copy, L"HasPicture=0|PictureSize=64");
    EXPECT_EQ(GET(copy, PictureURL), source.View());
    EXPECT_EQ(RecordOf(copy), kBlueGlass);
    ExpectProperties(copy, L"HasPicture=1");

    // The storage refuses to create FilterPicture. The error reaches the caller, and the two
    // streams written earlier stay in place: a failed save is not rolled back.
    const auto failing = FailingStorage(NewStorage(), L"FilterPicture");
    EXPECT_EQ(As<IPersistStorage>(filter)->Save(failing, FALSE), STG_E_MEDIUMFULL);
    EXPECT_EQ(ElementsOf(failing), L"CONTENTS VersionInfo ");

    // With the file deleted and the loaded image dropped, there is nowhere left to get the picture
    // from. The save still succeeds but writes no FilterPicture, so the copy knows no source
    // either.
    std::filesystem::remove(std::wstring(source.View()));
    Check(filter->RemovePicture());
    const auto again = Saved(filter);
    EXPECT_EQ(ElementsOf(again), L"CONTENTS VersionInfo ");
    EXPECT_EQ(GET(CreateObjectFromStorage<IFilterObj>(again), PictureURL), L"");
}

TEST(FilterObj, WritesItselfAsAnElement) {
    const auto filter = BlueGlass();
    const std::wstring xml = XMLOf(ElementOf(filter));
    // The attribute named WaveLength carries the transmission value, here 0.5, while the
    // wavelength follows from Index alone. The temperature is written with three decimals and the
    // values with eight.
    EXPECT_TRUE(
        xml.starts_with(L"<FilterObj ID='5' SpectrumName='glass'><Spectrum ColorTemperature='6500.000' "
                        L"Type='3'><SpectrumValues><Value Index='0' WaveLength='0.50000000'/>"))
        << xml;
    // Languages become element names: 1031 is written as de, and 2057 is read from en-gb below.
    EXPECT_TRUE(xml.ends_with(L"</Spectrum><Text><de Description='blau' ArticleName='B1' ArticleNo='7'/></Text>" +
                              VersionElement(10) + L"</FilterObj>"))
        << xml;
    EXPECT_EQ(RecordOf(ParseXML(xml).ImportChild<FilterObj, IFilterObj>()), kBlueGlass);

    std::wstring values;
    // One value short of the 81 that a spectrum needs. The parameter `more` lets a test add the
    // last one.
    for (int i = 0; i < 80; ++i) values += L"<Value Index='" + std::to_wstring(i) + L"' WaveLength='0.5'/>";
    const auto withValues = [&](const std::wstring& more) {
        return L"<FilterObj ID='-2'><Spectrum Type='3'><SpectrumValues>" + values + more +
               L"</SpectrumValues></Spectrum><Text><en-gb Description='new'/></Text></FilterObj>";
    };
    const auto fromXML = [](const std::wstring& text) { return ParseXML(text).ImportChild<FilterObj, IFilterObj>(); };
    const auto shortOne = fromXML(withValues(L""));
    // With 80 elements the whole list is passed over and the default of 1 stays. One more Value,
    // even without attributes, makes 81, and then the first value is the 0.5 that was read.
    EXPECT_EQ(GET(shortOne, Spectrum).Values[0], 1);
    // The element names no temperature, so one is worked out from the values.
    EXPECT_GT(GET(fromXML(withValues(L"<Value/>")), Spectrum).ColorTemperature, 1000);
    // XML may bring a negative ID, although put_ID refuses one.
    EXPECT_EQ(GET(shortOne, ID), -2);
    EXPECT_EQ(GET(fromXML(withValues(L"<Value/>")), Spectrum).Values[0], 0.5);

    // Importing into a filter that already has content replaces the ID but keeps the description
    // that is there, so "old" outlasts the "new" of the element. The name stays too, as the
    // element has none.
    Check(filter->put_Description(2057, L"old"_b));
    Check(As<IFilterObjDisp>(filter)->ImportXML(ParseXML(withValues(L"")).Get()));
    ExpectProperties(filter, L"ID=-2|Description(2057)=old|SpectrumName=glass");
}

TEST(FilterRelationObj, ListsEachFilterOnce) {
    // The second 5 is dropped, which leaves three entries with 9 at index 2.
    const auto relation = NewRelation(3, {5, 7, 9, 5});
    ExpectProperties(relation, L"LeoID=3|ID=0|index=0|NrRelations=3|FilterObjID(2)=9");
    for (const wchar_t* bad : {L"ID=-1", L"LeoID=-1", L"index=-1"})
        EXPECT_EQ(SetProperties(relation, bad), E_INVALIDARG) << bad;
    EXPECT_EQ(relation->AddFilterObjID(0), E_POINTER);
    // Removing an ID that is not listed counts as success. Removing 7 moves 9 down from index 2 to
    // 1.
    EXPECT_EQ(relation->RemoveFilterObjID(42), S_OK);
    EXPECT_EQ(relation->RemoveFilterObjID(7), S_OK);
    ExpectProperties(relation, L"NrRelations=2|FilterObjID(1)=9|LeoID=3");
    // Starts at something other than 0, so that the 0 below shows that the failing getter cleared
    // it.
    long value = 1;
    EXPECT_EQ(relation->get_FilterObjID(2, &value), kInvalidIndex);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(relation->put_FilterController(nullptr), E_INVALIDARG);
    EXPECT_EQ(GET(relation, FilterController), nullptr);
}

TEST(FilterRelationObj, StoresItsIdentifiersAsTheyStand) {
    const auto relation = NewRelation(3, {5, 9});
    relation->put_ID(8);
    // The ID, the LeoID, the number of filters and then their identifiers.
    EXPECT_EQ(RecordOf(relation), Record().I32(8, 3, 2, 5, 9));
    EXPECT_EQ(ElementsOf(Saved(relation)), L"CONTENTS VersionInfo ");
    // Loading takes the list as it is: the repeated 6 and the 0 survive, although AddFilterObjID
    // would take neither.
    ExpectProperties(Loaded<FilterRelationObj, IFilterRelationObj>(1, Record().I32(1, 4, 3, 6, 6, 0)),
                     L"ID=1|LeoID=4|NrRelations=3|FilterObjID(1)=6|FilterObjID(2)=0");
    ExpectProperties(Loaded<FilterRelationObj, IFilterRelationObj>(1, Record().I32(1, 4, 0)), L"NrRelations=0");
    // The count claims 0x10000000 identifiers, 1 GiB at four bytes each, but only one follows.
    // Such a count must be reported as damage.
    EXPECT_EQ(CODE_OF(Loaded<FilterRelationObj, IFilterRelationObj>(1, Record().I32(1, 4, 0x10000000, 6))),
              STG_E_DOCFILECORRUPT);

    EXPECT_EQ(XMLOf(ElementOf(relation)),
              L"<FilterRelationObj ID='8' LeoID='3'><FilterObjIDs><FilterID ID='5'/><FilterID ID='9'/></FilterObjIDs>" +
                  VersionElement(10) + L"</FilterRelationObj>");
    // XML follows the rules of adding, not those of loading: of 4, 4, 0, an element without ID and
    // 6, only 4 and 6 remain. The element name FilterIDs is accepted as well as FilterID.
    const auto imported = ParseXML(
                              L"<FilterRelationObj LeoID='2'><FilterObjIDs><FilterID ID='4'/><FilterID ID='4'/>"
                              L"<FilterID ID='0'/><FilterID/><FilterIDs ID='6'/></FilterObjIDs>"
                              L"</FilterRelationObj>")
                              .ImportChild<FilterRelationObj, IFilterRelationObj>();
    ExpectProperties(imported, L"LeoID=2|ID=0|NrRelations=2|FilterObjID(0)=4|FilterObjID(1)=6");
}

TEST(FilterController, AnswersTheFiltersOfALightEmittingObject) {
    const auto controller = NewController({5, 7, 8});
    Check(controller->AddFilterRelationObj(NewRelation(4, {8})));
    // Two relations have LeoID 3, and the first one added decides. Its filter 6 does not exist in
    // the controller, yet it counts, so the number is 3 and the order is 7, 5, 6.
    Check(controller->AddFilterRelationObj(NewRelation(3, {7, 5, 6})));
    Check(controller->AddFilterRelationObj(NewRelation(3, {8})));
    const auto emitter = NewEmitter(3);
    EXPECT_EQ(GET(controller, NrFilterForLightEmittingObj, emitter), 3);
    EXPECT_EQ(GET(GET(controller, FilterForLightEmittingObj, emitter, 0), ID), 7);
    EXPECT_EQ(GET(GET(controller, FilterForLightEmittingObj, emitter, 1), ID), 5);
    // Index 2 is within the relation but leads to the missing filter 6, hence E_FAIL, while 3 and
    // -1 lie outside it. Emitter 9 has no relation: the count fails with E_FAIL, and the lookup
    // answers an invalid index.
    const struct {
        long emitterId, index;
        HRESULT count, filter;
    } cases[] = {
        {3, 2, S_OK, E_FAIL}, {3, 3, S_OK, kInvalidIndex}, {3, -1, S_OK, kInvalidIndex}, {9, 0, E_FAIL, kInvalidIndex}};
    for (const auto [emitterId, index, count, filter] : cases) {
        long number = 0;
        ComPtr<IFilterObj> found;
        EXPECT_EQ(controller->get_NrFilterForLightEmittingObj(NewEmitter(emitterId), &number), count) << emitterId;
        EXPECT_EQ(controller->get_FilterForLightEmittingObj(NewEmitter(emitterId), index, &found), filter) << index;
        EXPECT_EQ(found, nullptr);
    }

    long number = 0;
    ComPtr<IFilterObj> found;
    const auto stranger = NewFilter();
    // A filter passed under the wrong type. This works only as long as the controller calls
    // nothing but the IUnknown methods on it, which both interfaces share at the start, before it
    // has asked for the interface it needs.
    const auto notAnEmitter = reinterpret_cast<ILightEmittingObj*>(stranger.Get());
    EXPECT_EQ(controller->get_NrFilterForLightEmittingObj(notAnEmitter, &number), E_NOINTERFACE);
    EXPECT_EQ(controller->get_NrFilterForLightEmittingObj(nullptr, &number), E_POINTER);
    EXPECT_EQ(controller->get_FilterForLightEmittingObj(emitter, 0, nullptr), E_POINTER);
    const auto script = As<IFilterControllerDisp>(controller);
    EXPECT_EQ(script->get_NrFilterForLightEmittingObj(As<IDispatch>(emitter), &number), E_NOTIMPL);

    // A controller without filters answers before it looks at relations: the count is a successful
    // 0 even for an emitter without relation, and index 0 is invalid even for emitter 3, which has
    // one.
    const auto withoutFilters = NewController();
    Check(withoutFilters->AddFilterRelationObj(NewRelation(3, {5})));
    number = 9;
    EXPECT_EQ(withoutFilters->get_NrFilterForLightEmittingObj(NewEmitter(1), &number), S_OK);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(withoutFilters->get_FilterForLightEmittingObj(emitter, 0, &found), kInvalidIndex);
}

TEST(FilterController, TellsItsChildrenTheirPlace) {
    const auto controller = NewController();
    const auto first = NewFilter(1), second = NewFilter(2);
    // The same filter may be added twice and then fills two places, but it has one index, that of
    // the last place given: 2.
    for (const auto& filter : {first, second, first}) Check(controller->AddFilterObj(filter));
    EXPECT_EQ(controller->AddFilterObj(nullptr), E_POINTER);
    const auto script = As<IFilterControllerDisp>(controller);
    EXPECT_EQ(script->AddFilterRelationObj(As<IDispatch>(first)), E_NOINTERFACE);
    Check(script->AddFilterRelationObj(As<IDispatch>(NewRelation(1, {}).Get())));
    ExpectProperties(controller, L"NrFilterObj=3|NrFilterRelationObj=1");
    EXPECT_EQ(GET(first, index), 2);
    EXPECT_TRUE(IsSameObject(GET(second, FilterController), controller));
    EXPECT_TRUE(IsSameObject(GET(As<IFilterObjDisp>(second), FilterController), controller));

    // Removing place 0 leaves second and first, and both are told their new places, 0 and 1.
    Check(controller->RemoveFilterObj(0));
    EXPECT_EQ((std::vector<long>{GET(second, index), GET(first, index)}), (std::vector<long>{0, 1}));
    for (const long bad : {-1L, 2L}) {
        EXPECT_EQ(controller->RemoveFilterObj(bad), kInvalidIndex);
        // Filled with a real relation first, so that the null below is not merely the state it
        // began in.
        ComPtr<IFilterRelationObj> relation = GET(controller, FilterRelationObj, 0);
        EXPECT_EQ(controller->get_FilterRelationObj(bad, &relation), kInvalidIndex);
        EXPECT_EQ(relation, nullptr);
    }
    EXPECT_TRUE(IsSameObject(GET(script, FilterObj, 1), first));

    EXPECT_EQ(GET(controller, Product), nullptr);
    const auto product = NewProduct();
    Check(controller->put_Product(product));
    EXPECT_EQ(controller->put_Product(nullptr), E_INVALIDARG);
    EXPECT_TRUE(IsSameObject(GET(controller, Product), product));
}

TEST(FilterController, StoresItsChildrenInStoragesOfTheirOwn) {
    const auto controller = NewController({5, 7});
    Check(controller->AddFilterRelationObj(NewRelation(3, {7})));
    const auto storage = Saved(controller);
    // A compound file sorts its elements by length of name and then by name, so this list does not
    // show the order of writing.
    EXPECT_EQ(ElementsOf(storage), L"CONTENTS FilterObj0 FilterObj1 VersionInfo FilterRelationObj0 ");
    EXPECT_EQ(StreamIn(storage, L"CONTENTS"), Record().Guid(__uuidof(FilterController)));
    const auto copy = CreateObjectFromStorage<IFilterController>(storage);
    // Compares the whole trees, so whatever a child loses in loading shows up here.
    EXPECT_EQ(TreeOf(Saved(copy)), TreeOf(storage));
    EXPECT_EQ(GET(GET(copy, FilterForLightEmittingObj, NewEmitter(3), 0), ID), 7);
    EXPECT_TRUE(IsSameObject(GET(GET(copy, FilterObj, 1), FilterController), copy));

    // Neither CONTENTS nor the relation is there after the failure, so the filters are written
    // before them.
    const auto failing = FailingStorage(NewStorage(), L"FilterObj0");
    EXPECT_EQ(As<IPersistStorage>(controller)->Save(failing, FALSE), STG_E_MEDIUMFULL);
    EXPECT_EQ(ElementsOf(failing), L"FilterObj1 ") << "made before it, middle first";
    // An empty CONTENTS will do, although a save puts the class ID in it. A storage without the
    // streams, as the bare one below, is refused.
    EXPECT_EQ(CODE_OF(CreateObjectFromStorage<IFilterController>(StorageWith(__uuidof(FilterController), 1, {}))),
              S_OK);
    const auto bare = NewStorage();
    Check(WriteClassStg(bare, __uuidof(FilterController)));
    EXPECT_EQ(CODE_OF(CreateObjectFromStorage<IFilterController>(bare)), STG_E_FILENOTFOUND);
}

TEST(FilterController, WritesItsListsAsElements) {
    EXPECT_EQ(XMLOf(ElementOf(NewController())),
              L"<FilterController><FilterItems/><FilterRelations/>" + VersionElement(10) + L"</FilterController>");
    const auto controller = NewController({1});
    // The import adds to what is there, so filter 1 stays and 5 joins it. FilterObjects is
    // accepted as the name of a filter element, and Other is passed over.
    Check(controller->ImportXML(ParseXML(L"<FilterController><FilterItems><FilterObjects ID='5'/><Other ID='6'/>"
                                         L"</FilterItems><FilterRelations><FilterRelationObj LeoID='3'>"
                                         L"<FilterObjIDs><FilterID ID='5'/></FilterObjIDs></FilterRelationObj>"
                                         L"</FilterRelations></FilterController>")
                                    .Get()));
    ExpectProperties(controller, L"NrFilterObj=2|NrFilterRelationObj=1");
    EXPECT_EQ(GET(GET(controller, FilterForLightEmittingObj, NewEmitter(3), 0), ID), 5);
    // Read from XML, a spectrum without a colour temperature gets one.
    const auto copy = ElementOf(controller).ImportChild<FilterController, IFilterController>();
    const auto again = ElementOf(copy).ImportChild<FilterController, IFilterController>();
    // The comparison starts at the first copy, since reading alters the original's spectrum; from
    // then on a round trip must change nothing.
    EXPECT_EQ(XMLOf(ElementOf(again)), XMLOf(ElementOf(copy)));
    EXPECT_EQ(GET(GET(again, FilterForLightEmittingObj, NewEmitter(3), 0), ID), 5);
}

TEST(FilterController, IsFoundThroughTheProductOfALightEmittingObject) {
    const auto product = NewProduct();
    const auto item = NewItem();
    const auto emitter = NewEmitter(3);
    long number = 9;
    // The emitter climbs from its item to the product and its controller, and each missing step
    // has its own answer: E_FAIL without an item, E_INVALIDARG without a product, S_FALSE with a
    // count of 0 without a controller.
    EXPECT_EQ(emitter->get_NrAvailableFilter(&number), E_FAIL);
    Check(item->AddLightEmittingObj(emitter));
    EXPECT_EQ(emitter->get_NrAvailableFilter(&number), E_INVALIDARG);
    Check(product->AddDataItem(item));
    const auto stranger = NewFilter();
    // A borrowed pointer that holds no reference, set to something so that the null below shows
    // that the getter cleared it.
    IFilterObj* found = stranger;
    EXPECT_EQ(emitter->get_NrAvailableFilter(&number), S_FALSE);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(emitter->get_AvailableFilter(0, &found), S_FALSE);
    EXPECT_EQ(found, nullptr);

    const auto controller = NewController({5, 7});
    Check(controller->AddFilterRelationObj(NewRelation(3, {7})));
    // The product also tells the controller whose it is, so put_Product need not be called.
    Check(product->put_FilterController(controller));
    EXPECT_TRUE(IsSameObject(GET(controller, Product), product));
    EXPECT_EQ(GET(emitter, NrAvailableFilter), 1);
    EXPECT_EQ(GET(GET(emitter, AvailableFilter, 0), ID), 7);
    EXPECT_EQ(emitter->get_AvailableFilter(1, &found), kInvalidIndex);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(As<ILightEmittingObjDisp7>(emitter)->get_AvailableFilter(0, nullptr), E_NOTIMPL);

    EXPECT_EQ(product->put_FilterController(reinterpret_cast<IFilterController*>(stranger.Get())), E_NOINTERFACE);
    EXPECT_TRUE(IsSameObject(GET(product, FilterController), controller)) << "the wrong kind leaves the catalogue";
    EXPECT_EQ(As<IProductDisp6>(product)->put_FilterController(As<IDispatch>(stranger)), E_NOINTERFACE);
    EXPECT_TRUE(IsSameObject(GET(product, FilterController), controller));
    IFilterController* none = controller;
    // Null through the script interface takes the controller away, whereas an object of the wrong
    // kind leaves it in place.
    Check(As<IProductDisp6>(product)->put_FilterController(nullptr));
    EXPECT_EQ(product->get_FilterController(&none), S_FALSE);
}

}  // namespace
}  // namespace fixtara
