/*
 * Checks how a 3D model reaches luminaire items and products, and what survives saving and
 * loading. The helpers build a model whose body is a short text, save it to a storage and hand
 * that storage to an item, so a test can later tell by the text which model an item holds. The
 * item tests follow what a model sets on its item and on the light emitting objects, then its way
 * through files, byte arrays, storages and XML. The product test moves the models of several items
 * through one file and matches them to items by name. An object must be added to its item before
 * the model is given, since the tests expect the values to be set at that moment.
 */
#include <gtest/gtest.h>

#include "product/model3d/descriptors.h"
#include "support/products.h"

namespace fixtara {
namespace {

ComPtr<ILightEmittingObj7> NewEmitter(const wchar_t* name, const wchar_t* properties = L"") {
    auto emitter = CreateInstance<LightEmittingObj, ILightEmittingObj7>();
    Check(emitter->put_Name(Bstr(name).Get()));
    // Without properties the object keeps its defaults, size 0,0,0 and shape 0, which a matching
    // surface may then fill in.
    if (*properties) Check(SetProperties(emitter, properties));
    return emitter;
}

// A model of an item whose body is the text `body`, with a surface for each name.
std::unique_ptr<CDataItemDescr> ItemModel(const std::string& body,
                                          std::initializer_list<const wchar_t*> surfaces = {}) {
    auto model = std::make_unique<CDataItemDescr>();
    // Widens character by character, so the body must be plain ASCII.
    model->Attributes[L"M3DName"] = std::wstring(body.begin(), body.end());
    // The text before the body is 15 characters long and a carriage return follows the body;
    // BodyOf cuts at exactly these places, so change both together.
    model->Volume = Ascii("700 0 1 0 ACIS " + body + "\r\nEnd-of-ACIS-data");
    // Size, position and rotation, in that order. The position 1,2,3 and rotation 0,0,10 come back
    // as PositionM3D and RotationM3D, while the size 4,5,6 shows up in the XML as SizeX='4.000'.
    model->Transformation = TransformationData{{4, 5, 6}, {1, 2, 3}, {0, 0, 10}};
    model->Emitters.emplace().Size = {0.6, 1.2, 0.1};
    for (const wchar_t* name : surfaces) {
        // Each surface has size 0.2,0.3,0, lies at 0.5,0,0 and is turned by 0.00001, the smallest
        // turn that these tests see kept.
        model->Emitters->Surfaces.push_back({{{0.2, 0.3, 0}, {0.5, 0, 0}, {0, 0, 0.00001}}, SC2_CIRCLE, name, true});
    }
    return model;
}

ComPtr<IStorage> StorageOf(CModel3DDescrBase&& model) {
    auto storage = NewStorage();
    model.Save(storage);
    return storage;
}

HRESULT Give(IDataItem7* item, CModel3DDescrBase&& model) {
    // The item gets a storage rather than the object, so each test that gives a model also runs
    // its Save and the item's reading of it.
    return As<IDataItemInternal>(item)->ReplaceModel3DDescr(StorageOf(std::move(model)));
}

long HasItemModel(IDataItem7* item) {
    // Starts at -1 so that a call that succeeds without writing its result matches neither 0 nor
    // 1.
    long holds = -1;
    Check(As<IDataItemInternal>(item)->HasDataItemDescr(&holds));
    return holds;
}

// The body of the item's model, without its end marker.
std::string BodyOf(IDataItem7* item) {
    const auto stream = CreateMemoryStream();
    // Any failure to save reads as "none", so no test may use that word as a body.
    if (FAILED(item->SaveModel3DToStream(stream))) return "none";
    Rewind(stream);
    const Record bytes = ContentOf(stream);
    const std::string text(bytes.begin(), bytes.end());
    // For the body "a", the text from index 15 up to the carriage return at index 16 is one
    // character long.
    return text.substr(15, text.find('\r') - 15);
}

TEST(DataItemModel, PlacesEachLightEmittingObjectOnTheSurfaceOfItsName) {
    const auto item = NewItem();
    // Each object leaves something different unset: the first has a size but no shape, the
    // emergency one a shape but no size, and B finds no surface of its name.
    const auto first = NewEmitter(L"A", L"Size=0.6,0.6,0"), second = NewEmitter(L"B");
    const auto emergency = NewEmitter(L"A", L"Shape2D=1");
    Check(item->AddLightEmittingObj(first));
    Check(item->AddLightEmittingObj(second));
    Check(item->AddEmergencyLightEmittingObj(emergency));
    auto model = ItemModel("a", {L"A", L"C"});
    // Limits for the X, Y and Z axes. The Y entry is switched on, which reads back as -1, the
    // automation value for true.
    model->Joints = RotateParams{{{0, -90, 90, 5, 0}, {1, 0, 180, 1, 90}, {}}};
    Check(Give(item, std::move(*model)));

    ExpectProperties(item,
                     L"Size=0.6,1.2,0.1|PositionM3D=1,2,3|RotationM3D=0,0,10|SizeM3D=0,0,0|Rotatable=1|"
                     L"YAxisRotateParams=-1,0,180,1,90|HasModel3D=1");
    EXPECT_EQ(HasItemModel(item), 1);
    // The object's own size stays, and the shape comes from the surface. The X position is the
    // model's 1 plus the surface's 0.5; the model's turn of 10 does not rotate that offset.
    ExpectProperties(first, L"Size=0.6,0.6,0|Position=1.5,2,3|Rotation=0,0,1E-05|Shape2D=2");
    // The reverse case: the object's own shape stays, and the missing size is taken from the
    // surface.
    ExpectProperties(emergency, L"Size=0.2,0.3,0|Position=1.5,2,3|Shape2D=1");
    ExpectProperties(second, L"Size=0,0,0|Position=0,0,0|Rotation=0,0,0|Shape2D=0");

    // A whole model has no rotate limits, and leaves those of the item alone.
    CModel3DDescr whole;
    whole.Emitters.emplace();
    Check(Give(item, std::move(whole)));
    // The item's size, unlike an object's, is overwritten even by zeros.
    ExpectProperties(item, L"Rotatable=1|Size=0,0,0");
    EXPECT_EQ(HasItemModel(item), 0);
    // An item model without joints also leaves the limits alone; only joints that are present but
    // empty, as below, reset them.
    Check(Give(item, CDataItemDescr()));
    ExpectProperties(item, L"Rotatable=1");
    CDataItemDescr still;
    still.Joints.emplace();
    Check(Give(item, std::move(still)));
    ExpectProperties(item, L"Rotatable=0|XAxisRotateParams=0,0,0,0,0");
}

TEST(DataItemModel, AnOnlyObjectTakesAnOnlySurfaceWhateverItsName) {
    const struct {
        bool advanced;
        double turn;
        const wchar_t* expected;
    } cases[] = {{false, 0.00001, L"Position=1.5,2,3|Rotation=0,0,1E-05"},
                 {true, 0.00001, L"Position=0.5,0,0|Rotation=0,0,1E-05"},
                 {false, 0.000009, L"Position=1.5,2,3|Rotation=0,0,0"}};
    for (const auto& [advanced, turn, expected] : cases) {
        const auto item = NewItem();
        const auto emitter = NewEmitter(L"A");
        Check(item->AddLightEmittingObj(emitter));
        if (advanced) Check(item->SetAdvancedJointMode());
        auto model = ItemModel("a", {L"B"});
        model->Emitters->Surfaces[0].Rotation.m_Z = turn;
        Check(Give(item, std::move(*model)));
        ExpectProperties(emitter, expected);
    }
}

TEST(DataItemModel, LoadsAndSavesItsModelFile) {
    const ScratchFolder folder;
    const auto item = NewItem();
    const Bstr path = folder.Path(L"a.m3d");
    EXPECT_EQ(item->SaveModel3D(path.Get()), kFileNotFound);
    EXPECT_EQ(item->SaveModel3DToStream(CreateMemoryStream()), STG_E_CANTSAVE);
    EXPECT_EQ(item->SaveModel3DToStream(nullptr), E_INVALIDARG);
    EXPECT_EQ(item->LoadModel3D(L""_b), E_INVALIDARG);
    EXPECT_EQ(item->LoadModel3D(path.Get()), kFileNotFound);
    EXPECT_TRUE(FAILED(item->LoadModel3D(folder.Write(L"b.m3d", Ascii("no compound file")).Get())));
    BSTR name = nullptr;
    EXPECT_EQ(item->get_Model3DFilename(&name), E_FAIL);
    ExpectProperties(item, L"HasModel3D=0");
    EXPECT_EQ(HasItemModel(item), 0);

    ItemModel("a")->SaveToPath(path.Get());
    Check(item->LoadModel3D(path.Get()));
    ExpectProperties(item, L"HasModel3D=1|PositionM3D=1,2,3");
    // The file was written from an item model, yet loading it through LoadModel3D leaves the item
    // with a whole model.
    EXPECT_EQ(HasItemModel(item), 0);
    EXPECT_EQ(GET(item, Model3DFilename), path.View());
    EXPECT_EQ(BodyOf(item), "a");
    Check(item->SaveModel3D(folder.Path(L"c.m3d").Get()));

    Variant bytes = BytesToVariant(folder.Read(L"c.m3d"));
    const auto other = NewItem();
    Check(other->LoadModel3DFromSafearray(&bytes));
    EXPECT_EQ(HasItemModel(other), 0);
    // The bytes come from c.m3d but the name is still that of a.m3d, so the name travels inside
    // the saved model.
    EXPECT_EQ(GET(other, Model3DFilename), path.View());
    EXPECT_EQ(BodyOf(other), "a");
    Variant empty = BytesToVariant({});
    // An empty array is accepted and counts as a model, although there is then nothing to save. A
    // product refuses the same input with kInvalidData.
    Check(other->LoadModel3DFromSafearray(&empty));
    ExpectProperties(other, L"HasModel3D=1");
    EXPECT_EQ(BodyOf(other), "none");
    Variant text(L"text");
    EXPECT_EQ(other->LoadModel3DFromSafearray(&text), E_INVALIDARG);

    const auto storage = NewStorage();
    // Marks the storage with a class that is not a model's, which the item must refuse while still
    // reporting a model.
    Check(WriteClassStg(storage, __uuidof(DataItem)));
    EXPECT_EQ(As<IDataItemInternal>(other)->ReplaceModel3DDescr(storage), E_FAIL);
    EXPECT_EQ(As<IDataItemInternal>(other)->SaveModel3DDescr(nullptr), E_INVALIDARG);
    ExpectProperties(other, L"HasModel3D=1");
}

TEST(DataItemModel, TravelsWithItsItemWithoutBeingAppliedAgain) {
    const auto item = NewItem();
    const auto emitter = NewEmitter(L"A");
    Check(item->AddLightEmittingObj(emitter));
    // The temporary that owns the model lives until the end of the full statement, so moving out
    // of it is valid for the whole call.
    Check(Give(item, std::move(*ItemModel("a", {L"A"}))));
    // Moves the item away from the model's 1,2,3. A load that applied the model again would bring
    // that position back, and the checks on the copies would fail.
    Check(SetProperties(item, L"PositionM3D=0,0,0"));
    const auto storage = Saved(item);
    EXPECT_EQ(ElementsOf(storage), L"Model3D CONTENTS VersionInfo LightEmittingObj0 ");
    // The stored model equals a freshly saved one, so changing the item's position has not changed
    // the model itself.
    EXPECT_EQ(TreeOf(OpenSubStorage(storage, L"Model3D")), TreeOf(StorageOf(std::move(*ItemModel("a", {L"A"})))));

    const XMLNode element = ElementOf(item);
    for (const auto& copy :
         {CreateObjectFromStorage<IDataItem7>(storage), element.ImportChild<DataItem, IDataItem7>()}) {
        ExpectProperties(copy, L"HasModel3D=1|PositionM3D=0,0,0");
        EXPECT_EQ(HasItemModel(copy), 1);
        EXPECT_EQ(BodyOf(copy), "a");
    }
    const std::wstring xml = XMLOf(element);
    EXPECT_NE(xml.find(L"<Model3D GUID='{CB8A875D-C37F-4EFB-9ADF-1DC1EAD7BB9E}' SizeX='4.000'"), std::wstring::npos);

    // An element that names no class of model is read as a whole model.
    const auto other = ParseXML(L"<DataItem><Model3D GUID='{00000000-0000-0000-0000-000000000001}'/></DataItem>")
                           .ImportChild<DataItem, IDataItem7>();
    ExpectProperties(other, L"HasModel3D=1");
    EXPECT_EQ(HasItemModel(other), 0);
}

ComPtr<IProduct6> ProductOf(std::initializer_list<const wchar_t*> m3dNames) {
    auto product = NewProduct();
    for (const wchar_t* name : m3dNames) {
        const auto item = NewItem();
        Check(item->put_M3DName(Bstr(name).Get()));
        Check(product->AddDataItem(item));
    }
    return product;
}

std::string BodiesOf(IProduct6* product) {
    std::string bodies;
    // An item without a model adds "none ", so each item keeps its place in the result.
    for (long i = 0; i < GET(product, NrDataItems); ++i) bodies += BodyOf(ItemOf(product, i)) + ' ';
    return bodies;
}

TEST(ProductModel, MovesTheModelsOfItsItemsInOneFile) {
    const ScratchFolder folder;
    const auto product = ProductOf({L"A", L"B", L"C"});
    ExpectProperties(product, L"HasModel3D=0");
    // Only the first and third items get models; B stays without one, to show that gaps are saved
    // too.
    Check(Give(ItemOf(product, 0), std::move(*ItemModel("A"))));
    Check(Give(ItemOf(product, 2), std::move(*ItemModel("C"))));
    ExpectProperties(product, L"HasModel3D=1");
    const Bstr path = folder.Path(L"a.m3d");
    Check(product->SaveModel3D(path.Get()));

    const auto named = ProductOf({L"C", L"X", L""});
    Check(named->LoadModel3D(path.Get()));
    // C's model goes to the first item though it was saved from the third, so the name decides and
    // not the index. Neither an unknown nor an empty name gets a model.
    EXPECT_EQ(BodiesOf(named), "C none none ");
    const auto only = ProductOf({L"X"});
    Check(only->LoadModel3D(path.Get()));
    // A product's only item gets a model even though no name matches; of the two in the file, it
    // is C's.
    EXPECT_EQ(BodiesOf(only), "C ");
    ExpectProperties(only, L"HasModel3D=1");

    EXPECT_EQ(named->LoadModel3D(L""_b), E_INVALIDARG);
    EXPECT_EQ(named->LoadModel3D(folder.Path(L"none.m3d").Get()), kFileNotFound);
    EXPECT_EQ(named->LoadModel3D(folder.Write(L"b.m3d", Ascii("text")).Get()), kInvalidData);
    EXPECT_EQ(named->SaveModel3D(L""_b), E_INVALIDARG);
    Variant empty = BytesToVariant({});
    EXPECT_EQ(named->LoadModel3DFromSafearray(&empty), kInvalidData);
    Variant bytes = BytesToVariant(folder.Read(L"a.m3d"));
    Check(ProductOf({L"A"})->LoadModel3DFromSafearray(&bytes));

    const auto internal = As<IProductInternal>(product);
    EXPECT_EQ(internal->LoadModel3DFromStorage(nullptr), E_INVALIDARG);
    EXPECT_EQ(internal->SaveModel3DToStorage(nullptr), E_INVALIDARG);
    const auto storage = NewStorage();
    Check(internal->SaveModel3DToStorage(storage));
    // There is an element for each of the three items, including DataItem1, which has no model.
    EXPECT_EQ(ElementsOf(OpenSubStorage(storage, L"DataItems")), L"DataItem0 DataItem1 DataItem2 DataItemDirectory ");
}

}  // namespace
}  // namespace fixtara
