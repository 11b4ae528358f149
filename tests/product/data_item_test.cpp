/*
 * Builds data items from a hand-made record, from XML and through setters, and checks that an
 * item's stored record, its properties and its element tell the same values. kParts is the shared
 * source: FirstParts joins a prefix of it, Loaded reads that under a chosen minor version, and the
 * tests compare what comes back. Other tests work on live items: accepted ranges, the type that
 * follows the light emitting objects, nesting with its ring and depth limits, and photometric
 * data.
 */
#include <gtest/gtest.h>

#include "support/luminaires.h"
#include "support/products.h"

namespace fixtara {
namespace {

// What each version adds to the record.
const std::pair<int, Record> kParts[] = {
    {0, Record()
            .Str(L"maker")
            .I32(7, 255)
            .F64(1, 2, 3, 10, 20, 30, 4, 5, 6)
            .I32(DT_PYLON, SC3_CONE, 1)
            .U16(1031)
            .Str(L"about", L"name", L"no")},
    {5, Record().I32(1, 0, 1).U16(1031).Str(L"order", L"buy")},
    {6, Record().I32(1).Str(L"IP").I32(1).U16(1031).Str(L"Schutzart", L"65")},
    {7, Record().F64(7, 8, 9, 40, 50, 60, 0.1, 0.2, 0.3)},
    {8, Record().I32(1).F64(-90, 90, 5, 10).I32(0).F64(-1, 1, 0, 0).I32(1).F64(0, 180, 1, 90)},
    {8, Record().Str(L"head")},
    {10, Record().I32(RotationOrderYZX)}};

// Joins the first `count` entries of kParts in order and ignores their version numbers, so the
// caller must match the count to the version it loads: FirstParts(4) ends with the entry marked 7.
// `count` may not exceed the seven entries, which std::span::first requires. Two entries are
// marked 8, so FirstParts(5) stops between them.
Record FirstParts(std::size_t count) {
    Record record;
    for (const auto& part : std::span(kParts).first(count)) record.Add(part.second);
    return record;
}

ComPtr<ILightEmittingObj7> NewEmitter() { return CreateInstance<LightEmittingObj, ILightEmittingObj7>(); }

ComPtr<IDataItem7> FromXML(const std::wstring& xml) { return ParseXML(xml).ImportChild<DataItem, IDataItem7>(); }

TEST(DataItem, ItsRecordItsPropertiesAndItsElementAgree) {
    const auto item = Loaded<DataItem, IDataItem7>(10, FirstParts(7));
    EXPECT_EQ(RecordOf(item), FirstParts(7));
    EXPECT_EQ(ElementsOf(Saved(item)), L"CONTENTS VersionInfo ");
    // A flag changes its form on the way: the X axis stores 1 in the record, reads as -1 (the COM
    // true value) among the properties, and is '1' again in the element.
    ExpectSettable(
        item,
        L"Manufacturer=maker|ArticleID=7|Color=255|Size=1,2,3|Rotation=10,20,30|Position=4,5,6|Type=5|Shape3D=16|"
        L"Description(1031)=about|ArticleName(1031)=name|ArticleNo(1031)=no|Rotatable=1|IncludedInMeasurement=0|"
        L"OrderNo(1031)=order|AdvertisementText(1031)=buy|SizeM3D=7,8,9|RotationM3D=40,50,60|PositionM3D=0.1,0.2,0.3|"
        L"XAxisRotateParams=-1,-90,90,5,10|YAxisRotateParams=0,-1,1,0,0|ZAxisRotateParams=-1,0,180,1,90|M3DName=head");
    const XMLNode element = ElementOf(item);
    EXPECT_EQ(
        XMLOf(element),
        L"<DataItem Manufacturer='maker' ArticleID='7' Color='255' Width='1.000' Length='2.000' Height='3.000' "
        L"RotX='10.000' "
        L"RotY='20.000' RotZ='30.000' PosX='4.000' PosY='5.000' PosZ='6.000' Type='5' Shape3D='16' Rotatable='1' "
        L"IncludedInMeasurement='0' WidthM3D='7.000' LengthM3D='8.000' HeightM3D='9.000' RotXM3D='40.000' "
        L"RotYM3D='50.000' "
        L"RotZM3D='60.000' PosXM3D='0.100' PosYM3D='0.200' PosZM3D='0.300' Index='-1' M3DName='head' RotationOrder='3'>"
        L"<Text><de Description='about' ArticleName='name' ArticleNo='no' OrderNo='order' "
        L"AdvertisementText='buy'/></Text>"
        L"<UserProperties><IP><de DisplayName='Schutzart' Value='65'/></IP></UserProperties><RotateParams>"
        L"<XAxisParameters IsRotatable='1' Min='-90.0' Max='90.0' Step='5.0' DefaultAngle='10.0'/>"
        L"<YAxisParameters IsRotatable='0' Min='-1.0' Max='1.0' Step='0.0' DefaultAngle='0.0'/>"
        L"<ZAxisParameters IsRotatable='1' Min='0.0' Max='180.0' Step='1.0' DefaultAngle='90.0'/></RotateParams>" +
            VersionElement(10) + L"</DataItem>");
    EXPECT_EQ(RecordOf(element.ImportChild<DataItem, IDataItem>()), FirstParts(7));
    // An empty element gives defaults that are not all zero: 8421504 is 0x808080, a mid grey. The
    // rotation order is 0 here, while a record that ends before that field gives 4, as the next
    // test shows.
    ExpectProperties(FromXML(L"<DataItem/>"), L"RotationOrder=0|Color=8421504|index=-1|UseAdvancedJointMode=0");
}

// Each case pairs a minor version with the number of parts its record holds, and looks at what the
// absent tail becomes. Version 10 with five parts still loads, with an empty M3DName and rotation
// order 4.
TEST(DataItem, AnOldRecordEndsWhereItsVersionDoes) {
    const struct {
        int minor;
        std::size_t parts;
        const wchar_t* properties;
    } cases[] = {{4, 1, L"ArticleNo(0)=no|Rotatable=0|IncludedInMeasurement=1"},
                 {5, 2, L"OrderNo(0)=order"},
                 {6, 3, L"SizeM3D=0,0,0"},
                 {7, 4, L"SizeM3D=7,8,9|XAxisRotateParams=0,-180,180,0,0"},
                 {9, 6, L"M3DName=head|RotationOrder=4"},
                 {10, 5, L"M3DName=|RotationOrder=4"}};
    for (const auto& [minor, parts, properties] : cases)
        ExpectProperties(Loaded<DataItem, IDataItem>(minor, FirstParts(parts)), properties);
    // The entry marked 7 is not optional for version 7: with three parts the record ends before
    // those nine doubles, and the load fails instead of giving the zeros that version 6 gets.
    EXPECT_EQ(CODE_OF(Loaded<DataItem, IDataItem>(7, FirstParts(3))), STG_E_DOCFILECORRUPT);
}

TEST(DataItem, RefusesWhatIsOutOfRange) {
    const auto item = NewItem();
    // The rotate parameters are flag, minimum, maximum, step and default angle. So the X axis
    // fails with a minimum of 10 above a maximum of 5, the Y axis with a default of 7 beyond 5,
    // and the Z axis with a step of 181.
    for (const wchar_t* bad :
         {L"Shape3D=0", L"Shape3D=3", L"Shape3D=256", L"Type=7", L"Size=0.5,0.0005,0.0002", L"SizeM3D=501,1,1",
          L"RotationM3D=0,360.001,0", L"PositionM3D=0,0,-501", L"index=-1", L"XAxisRotateParams=1,10,5,0,7",
          L"YAxisRotateParams=1,0,5,0,7", L"ZAxisRotateParams=1,0,5,181,1"}) {
        EXPECT_EQ(SetProperties(item, bad), E_INVALIDARG) << bad;
    }
    EXPECT_EQ(item->put_XAxisRotateParams(nullptr), E_POINTER);
    EXPECT_EQ(item->put_Description(0, nullptr), E_INVALIDARG);
    // None of the refused values may leave a trace, so the record must still equal that of an
    // untouched item. This has to come before the accepted values below, which change it.
    EXPECT_EQ(RecordOf(item), RecordOf(NewItem()));
    // The accepted neighbours of the refusals: 0.5,0.0005,0.3 differs from the refused size only
    // in its third value, so one tiny extent passes where two do not. A rotation of exactly 360
    // either way is still in range.
    EXPECT_EQ(SetProperties(item, L"Size=-1,1,1|Size=0.5,0.0005,0.3|Rotation=360,-360,0"), S_OK);
}

TEST(DataItem, ItsTypeFollowsItsLightEmittingObjects) {
    const auto item = NewItem();
    const auto first = NewEmitter(), second = NewEmitter(), emergency = NewEmitter();
    // Set before the add on purpose: the list that takes the object decides the flag, so this 1
    // reads 0 once the object is among the ordinary ones.
    first->put_IsEmergency(1);
    As<IDataItemDisp>(item)->AddLightEmittingObj(As<IDispatch>(first));
    item->AddLightEmittingObj(second);
    As<IDataItemDisp>(item)->AddEmergencyLightEmittingObj(As<IDispatch>(emergency));
    ExpectProperties(first, L"IsEmergency=0");
    ExpectProperties(emergency, L"IsEmergency=1|index=0");
    EXPECT_EQ(ElementsOf(Saved(item)),
              L"CONTENTS VersionInfo LightEmittingObj0 LightEmittingObj1 EmergencyLightEmittingObj0 ");

    item->put_Type(DT_LAMP);
    for (const auto& copy : {Reloaded(item), ElementOf(item).ImportChild<DataItem, IDataItem7>()}) {
        ExpectProperties(copy, L"Type=1|NrLightEmittingObj=2|NrEmergencyLightEmittingObj=1");
        ExpectProperties(GET(copy, EmergencyLightEmittingObj, 0), L"IsEmergency=1");
        EXPECT_TRUE(IsSameObject(GET(GET(copy, LightEmittingObj, 1), DataItem), copy));
    }

    // The objects behind the removed one move up, so `second` goes from index 1 to 0 and the next
    // removal at 0 takes it. The type stays DT_LAMP while the emergency object remains, and falls
    // to DT_NONE with the last object of either list.
    item->RemoveLightEmittingObj(0);
    EXPECT_EQ(GET(second, index), 0);
    item->RemoveLightEmittingObj(0);
    EXPECT_EQ(GET(item, Type), DT_LAMP);
    item->RemoveEmergencyLightEmittingObj(0);
    EXPECT_EQ(GET(item, Type), DT_NONE);
    EXPECT_EQ(item->RemoveLightEmittingObj(0), kInvalidIndex);
    EXPECT_EQ(As<IDataItemDisp>(item)->AddLightEmittingObj(As<IDispatch>(item)), E_NOINTERFACE);
}

TEST(DataItem, NestedItemsKnowTheirPlace) {
    const auto product = NewProduct();
    const auto pylon = NewItem(), jib = NewItem(), head = NewItem();
    SetProperties(pylon, L"PositionM3D=0,2,0");
    SetProperties(head, L"PositionM3D=1,0,0");
    jib->AddDataItem(head);
    for (const auto& item : {NewItem(), NewItem(), pylon}) product->AddDataItem(item);
    ExpectProperties(product, L"UseAdvancedJointMode=0");
    // The pylon is already in the product when it gains the jib, which already holds the head, so
    // a whole branch joins at once. This turns the joint mode from 0 to 1.
    pylon->AddDataItem(jib);

    for (const auto& each : {product, Reloaded(product)}) {
        // Walks to the third item, its first child and that one's first child; the indices 2, 0
        // and 0 make the identifier 200. With no rotation set, the head's 1,0,0 and the pylon's
        // 0,2,0 add up to 1,2,0.
        const auto leaf = As<IDataItem7>(GET(As<IDataItem7>(GET(ItemOf(each, 2), DataItem, 0)), DataItem, 0));
        ExpectProperties(leaf, L"NestingIdentifier=200|IsDataItemChild=1|IsProductChild=0");
        ExpectProperties(ItemOf(each), L"UseAdvancedJointMode=1|IsProductChild=1");
        const tagVec3D position = GET(leaf, AbsolutePositionM3D);
        EXPECT_EQ((Numbers{position.m_X, position.m_Y, position.m_Z}), (Numbers{1, 2, 0}));
        EXPECT_TRUE(IsSameObject(GET(leaf, Product), each));
    }
}

TEST(DataItem, NestingHasNoRingAndAnEnd) {
    const auto top = NewItem(), middle = NewItem(), bottom = NewItem();
    top->AddDataItem(middle);
    middle->AddDataItem(bottom);
    EXPECT_EQ(top->AddDataItem(top), E_INVALIDARG);
    EXPECT_EQ(bottom->AddDataItem(top), E_INVALIDARG);
    EXPECT_EQ(top->put_DataItemParent(bottom), E_INVALIDARG);
    const auto other = NewItem();
    other->AddDataItem(bottom);  // Its link no longer tells that `top` holds it.
    EXPECT_EQ(bottom->AddDataItem(top), E_INVALIDARG);

    auto chain = NewItem();
    // Adds 63 items above the first, which gives 64 levels, the deepest nesting that is accepted.
    // Each new item goes on top, so `chain` is the root throughout.
    for (int depth = 1; depth < 64; ++depth) {
        const auto above = NewItem();
        ASSERT_EQ(above->AddDataItem(chain), S_OK);
        chain = above;
    }
    EXPECT_EQ(NewItem()->AddDataItem(chain), kNestedTooDeeply);
    EXPECT_EQ(TreeOf(Saved(Reloaded(chain))), TreeOf(Saved(chain)));
    const std::wstring xml = XMLOf(ElementOf(chain));
    EXPECT_EQ(CODE_OF(FromXML(xml)), S_OK);

    const auto deeper = Saved(NewItem());
    // Writes the chain beneath another item directly in storage, where AddDataItem cannot refuse
    // it. The loader must count the 65 levels itself, and so must the XML import below.
    SaveObjectToSubStorage(deeper, chain, L"DataItem0", FALSE);
    EXPECT_EQ(CODE_OF(CreateObjectFromStorage<IDataItem>(deeper)), kNestedTooDeeply);
    EXPECT_EQ(CODE_OF(FromXML(L"<DataItem>" + xml + L"</DataItem>")), kNestedTooDeeply);
}

TEST(DataItem, LoadsAPhotometricFile) {
    const ScratchFolder folder;
    const auto item = NewItem();
    EXPECT_EQ(item->LoadFile(folder.Path(L"none.ldt").Get()), kFileNotFound);
    EXPECT_EQ(item->LoadFile(folder.Write(L"a.ldt", Ascii(kEulumdat)).Get()), S_OK);
    ExpectProperties(
        item, L"Type=1|NrLightEmittingObj=1|ArticleName(0)=Tube 1200|ArticleNo(0)=T-12|Shape3D=1|Size=0.15,1.2,0.08");
    ExpectProperties(GET(item, LightEmittingObj, 0), L"LumDistType=1|NrLampData=2");
}

TEST(DataItem, ItsEulumdatViewShowsARoundBodyWithoutWidth) {
    const auto product = NewProduct();
    const auto item = NewItem();
    const auto view = As<IEulumdat>(item);
    EXPECT_EQ(view->put_Type(LDTType(4)), E_INVALIDARG);
    view->put_Type(LDTTYPE_POINT_ROTSYM);
    view->put_Length(300);
    // The view takes millimetres and the item holds metres: a length of 300 becomes 0.3, also as
    // the width of the round body. The item is compared after CompleteImport, which ends the
    // series of puts.
    As<IEulumdatEx>(item)->CompleteImport();
    ExpectProperties(item, L"Size=0.3,0.3,0|Shape3D=2");
    EXPECT_EQ(GET(view, Width), 0);

    product->AddDataItem(item);
    // The width shown for a round body depends on the product's mounting: 0 before, 300 once it is
    // wall mounted. A width of 200 beside the length of 300 then makes the type LDTTYPE_LINE.
    product->put_MountingType(MT_WALLMOUNTED);
    EXPECT_EQ(GET(view, Width), 300);
    view->put_Width(200);
    As<IEulumdatEx>(item)->CompleteImport();
    EXPECT_EQ(GET(view, Type), LDTTYPE_LINE);
}

}  // namespace
}  // namespace fixtara
