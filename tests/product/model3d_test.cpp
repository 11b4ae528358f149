/*
 * Checks how 3D model descriptors and their textures are written to compound-file storages and XML
 * elements, and how they come back. The helpers build streams byte by byte, put them into a fresh
 * storage, and carry a descriptor out and in again, so that a test can compare single records or
 * whole trees. The version among a model's attributes steers much of it: without one a model
 * counts as the first version, which has neither rotation flags nor a directory of items. Further
 * tests wrap the storage so that one named element cannot be written, or hand the loaders damaged
 * counts, and look at what remains.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "foundation/picture/ole_picture.h"
#include "product/model3d/descriptors.h"
#include "support/compound_files.h"
#include "support/failing_storage.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/products.h"

namespace fixtara {
namespace {

// A 32-bit count, then key and value in turn. The comparison is byte for byte, so entries must be
// listed in the order in which the model writes them, M3DName ahead of Version. The directory of
// items has the same layout and is checked with this helper too.
Record AttributesOf(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries) {
    Record record = Record().I32(static_cast<long>(entries.size()));
    for (const auto& [key, value] : entries) record.Str(key, value);
    return record;
}

// 42 bytes: 4 for the count, then two strings that each take 4 bytes besides 2 per character, 4 +
// 14 for the key and 4 + 16 for the value.
const Record kVersion2 = AttributesOf({{L"Version", L"00020000"}});

ComPtr<IStorage> StorageOf(std::initializer_list<std::pair<const wchar_t*, Record>> streams) {
    auto storage = NewStorage();
    for (const auto& [name, content] : streams) PutStream(storage, name, content);
    return storage;
}

// The caller chooses the type to read as; the class that the storage names plays no part here,
// unlike in CreateModel3DDescrFromStorage.
template <class Descr = CModel3DDescr>
std::unique_ptr<Descr> LoadedFrom(IStorage* storage) {
    auto descr = std::make_unique<Descr>();
    descr->Load(storage);
    return descr;
}

ComPtr<IStorage> SavedModel(CModel3DDescrBase& descr) {
    auto storage = NewStorage();
    descr.Save(storage);
    return storage;
}

const LightEmittingSurface kSurface{{{0.1, 0.2, 0}, {1, 2, 3}, {0, 0, 90}}, SC2_CIRCLE, L"A", true};
// The surface without its last field: the rotation flag is a byte of its own that follows only
// from version 2 on, so tests of either version can share these 82 bytes.
const Record kSurfaceBytes = Record().F64(0.1, 0.2, 0, 1, 2, 3, 0, 0, 90).I32(SC2_CIRCLE).Str(L"A");
// Per axis: whether it turns, minimum, maximum, step and default angle. The second axis stays
// zero, to show that an axis that does not turn is written as well.
const RotateParams kJoints{{{1, -90, 90, 5, 0}, {}, {0, 0, 180, 1, 90}}};

// Has no textures or previews, so that its saved tree is flat. The body already ends in the marker
// that loading would otherwise append; without it a saved and reloaded model would differ from the
// first.
std::unique_ptr<CDataItemDescr> FullItemModel() {
    auto descr = std::make_unique<CDataItemDescr>();
    descr->Attributes[L"M3DName"] = L"head";
    descr->Volume = Ascii("700 0 1 0 ACIS\r\nEnd-of-ACIS-data");
    descr->Transformation = TransformationData{{4, 5, 6}, {0.5, 0, 0}, {0, 45, 0}};
    descr->Emitters = LightEmittingObjData{{1, 2, 3}, {kSurface}};
    descr->Joints = kJoints;
    return descr;
}

TEST(Model3DDescr, ANewOneHoldsOnlyItsVersion) {
    CDataItemDescr descr;
    // The entry with the empty path is the storage itself, whose content here is its class id.
    EXPECT_EQ(TreeOf(SavedModel(descr)),
              (Tree{{L"", Record().Guid(CDataItemDescr::kClassId)}, {L"/Attributes", kVersion2}}));
    EXPECT_EQ(kVersion2.size(), 42u);
    EXPECT_EQ(GetModelVersion(descr.Attributes), 0x20000u);
    // A version that cannot be read as a number and one that reads as zero both count as the
    // first.
    for (const wchar_t* unreadable : {L"", L"0", L"x1", L" 0x0"}) {
        EXPECT_EQ(GetModelVersion({{L"Version", unreadable}}), kFirstModelVersion) << unreadable;
    }
    // Versions are hexadecimal: a leading blank, the 0x prefix and digits of either case are
    // taken, and reading stops at the comma.
    EXPECT_EQ(GetModelVersion({{L"Version", L" 0x2fFFF,1"}}), 0x2FFFFu);
}

TEST(Model3DDescr, StoresEachPartAsItsOwnRecord) {
    const auto descr = FullItemModel();
    const auto storage = SavedModel(*descr);
    // A compound file orders its elements by the length of the name first, not by the order of
    // writing: 9, 10, 12, 18 and 20 characters.
    EXPECT_EQ(ElementsOf(storage), L"SATVolume Attributes RotateParams TransformationData LightEmittingObjData ");
    EXPECT_EQ(StreamIn(storage, L"Attributes"), AttributesOf({{L"M3DName", L"head"}, {L"Version", L"00020000"}}));
    EXPECT_EQ(StreamIn(storage, L"TransformationData"), Record().F64(4, 5, 6, 0.5, 0, 0, 0, 45, 0));
    EXPECT_EQ(StreamIn(storage, L"LightEmittingObjData"), Record().F64(1, 2, 3).I32(1).Add(kSurfaceBytes).U8(1));
    // 28 bytes are three doubles and the count; 83 are nine doubles, the shape (4), the name (4 +
    // 2) and the flag (1).
    EXPECT_EQ(StreamIn(storage, L"LightEmittingObjData").size(), 28u + 83u);
    EXPECT_EQ(StreamIn(storage, L"RotateParams"),
              Record().I32(1).F64(-90, 90, 5, 0).I32(0).F64(0, 0, 0, 0).I32(0).F64(0, 180, 1, 90));
    EXPECT_EQ(TreeOf(SavedModel(*LoadedFrom<CDataItemDescr>(storage))), TreeOf(storage));
}

TEST(Model3DDescr, AModelOfTheFirstVersionHasNoRotationFlags) {
    // Ends right after the surface, with no flag byte, and is stored with no Attributes beside it.
    const Record surfaces = Record().F64(1, 2, 3).I32(1).Add(kSurfaceBytes);
    const auto old = LoadedFrom(StorageOf({{L"LightEmittingObjData", surfaces}}));
    EXPECT_EQ(old->Attributes, (ModelAttributes{{L"Version", L"00010000"}}));
    ASSERT_EQ(old->Emitters->Surfaces.size(), 1u);
    EXPECT_EQ(old->Emitters->Surfaces[0].Name, L"A");
    EXPECT_FALSE(old->Emitters->Surfaces[0].UseRotationInM3D);
    // The model keeps the version that it was given on loading, so saving it again writes the old
    // layout and not the current one.
    EXPECT_EQ(StreamIn(SavedModel(*old), L"LightEmittingObjData"), surfaces);

    // A negative count is read as no surfaces and is written back as zero.
    const auto none = LoadedFrom(StorageOf({{L"LightEmittingObjData", Record().F64(1, 2, 3).I32(-1)}}));
    EXPECT_TRUE(none->Emitters->Surfaces.empty());
    EXPECT_EQ(StreamIn(SavedModel(*none), L"LightEmittingObjData"), Record().F64(1, 2, 3).I32(0));

    // Counts that the stream cannot hold size nothing, and the part is left out.
    const auto damaged = LoadedFrom(StorageOf({{L"Attributes", Record().I32(0x10000000).Str(L"a")},
                                               {L"LightEmittingObjData", Record().F64(1, 2, 3).I32(0x7FFFFFFF)},
                                               {L"TransformationData", Record().F64(1, 2)}}));
    // The transformation goes the same way, as its stream has two of the nine doubles. Attributes
    // that cannot be read leave the model as if it had none, which makes it one of the first
    // version.
    EXPECT_FALSE(damaged->Emitters);
    EXPECT_FALSE(damaged->Transformation);
    EXPECT_EQ(damaged->Attributes, (ModelAttributes{{L"Version", L"00010000"}}));
}

TEST(Model3DDescr, KeepsOnlyABodyOfAcisTextOfAKnownVersion) {
    const std::string marker = "\r\nEnd-of-ACIS-data";
    // Past the first two, which are kept untouched, a body must start with a number that is not
    // zero and at most 1600, with no blank before it, and hold ACIS in capitals; -5 passes, 1601
    // does not. A missing end marker is appended. One that is there suffices even with text after
    // it.
    const struct {
        std::string text;
        std::optional<std::string> kept;
    } cases[] = {{"TrxHuddleGeom 9999", "TrxHuddleGeom 9999"},
                 {"twelve bytes", "twelve bytes"},
                 {"700 0 1 0 ACIS 7.0", "700 0 1 0 ACIS 7.0" + marker},
                 {"700 AutoCAD" + marker + " more", "700 AutoCAD" + marker + " more"},
                 {"-5 0 1 ACIS 7.0", "-5 0 1 ACIS 7.0" + marker},
                 {"1600ACISwithout", "1600ACISwithout" + marker},
                 {"1601 0 1 0 ACIS", std::nullopt},
                 {"0 0 1 0 ACIS 7.0", std::nullopt},
                 {" 700 0 1 0 ACIS", std::nullopt},
                 {"700 0 1 0 acis autocad", std::nullopt}};
    for (const auto& [text, kept] : cases) {
        const auto descr = LoadedFrom(StorageOf({{L"Attributes", kVersion2}, {L"SATVolume", Ascii(text)}}));
        ASSERT_EQ(descr->Volume.has_value(), kept.has_value()) << text;
        if (!kept) continue;
        EXPECT_EQ(Record(*descr->Volume), Ascii(*kept)) << text;
        // What was completed once must not change again: a second load may not append another
        // marker.
        EXPECT_EQ(LoadedFrom(SavedModel(*descr))->Volume, descr->Volume) << text;
    }
}

TEST(Model3DDescr, IsMadeByTheClassThatItsStorageNames) {
    // The same storage is marked anew at each step. With no class it is taken for a whole model; a
    // class that is not a model's gives null and no exception.
    const auto bare = NewStorage();
    EXPECT_EQ(CreateModel3DDescrFromStorage(bare)->GetClassID(), CModel3DDescr::kClassId);
    Check(WriteClassStg(bare, CDataItemDescr::kClassId));
    EXPECT_EQ(CreateModel3DDescrFromStorage(bare)->GetClassID(), CDataItemDescr::kClassId);
    Check(WriteClassStg(bare, __uuidof(DataItem)));
    EXPECT_EQ(CreateModel3DDescrFromStorage(bare), nullptr);
    EXPECT_EQ(FindModel3DDescrCreator(__uuidof(DataItem)), nullptr);
}

TEST(Model3DDescr, AWholeModelListsTheModelsOfItsItems) {
    CModel3DDescr whole;
    for (const wchar_t* name : {L"a", L"b", L"c"}) {
        auto item = FullItemModel();
        item->Attributes[L"M3DName"] = name;
        whole.DataItems.push_back(std::move(item));
    }
    // An item without a name is still listed, with an empty value, which shows below as two blanks
    // in a row.
    whole.DataItems[1]->Attributes.erase(L"M3DName");
    const auto storage = SavedModel(whole);
    EXPECT_EQ(ElementsOf(storage), L"DataItems Attributes ");
    EXPECT_EQ(StreamIn(OpenSubStorage(storage, L"DataItems"), L"DataItemDirectory"),
              AttributesOf({{L"DataItem0", L"a"}, {L"DataItem1", L""}, {L"DataItem2", L"c"}}));

    {
        // The block lets go of the reader and of the last item before the storage is loaded again,
        // because a substorage of a compound file cannot be open twice at once.
        Model3DDirectoryReader reader(storage);
        ASSERT_TRUE(reader.IsOpen());
        std::wstring names;
        ComPtr<IStorage> item;
        for (std::wstring name; reader.Next(item, name);) names += name + L' ';
        EXPECT_EQ(names, L"a  c ");
    }
    const auto copy = LoadedFrom(storage);
    ASSERT_EQ(copy->DataItems.size(), 3u);
    EXPECT_EQ(TreeOf(SavedModel(*copy)), TreeOf(storage));

    // A model of the first version has no directory, whatever its storage holds.
    PutStream(storage, L"Attributes", AttributesOf({{L"Version", L"00010000"}}));
    EXPECT_FALSE(Model3DDirectoryReader(storage).IsOpen());
    // With the attributes gone the version counts as the first, so the reader stays closed
    // although the DataItems storage is still there.
    Check(storage->DestroyElement(L"Attributes"));
    EXPECT_FALSE(Model3DDirectoryReader(storage).IsOpen());
    EXPECT_FALSE(Model3DDirectoryReader(NewStorage()).IsOpen());
}

// A part that cannot be written is taken away again, the others are written, and the save says that it failed.
TEST(Model3DDescr, SavesWhatItCanAndReportsWhatItCouldNot) {
    const auto item = FullItemModel();
    const Tree whole = TreeOf(SavedModel(*item));
    for (const auto& element : whole) {
        const std::wstring& path = element.first;
        // This entry is the class id of the storage itself, not an element that could be refused.
        if (path.empty()) continue;
        const auto storage = NewStorage();
        // Paths begin with a slash and the failing storage wants the bare name: "/RotateParams"
        // becomes "RotateParams", and the tree must then lack just that entry.
        EXPECT_EQ(CODE_OF(item->Save(FailingStorage(storage, path.substr(1)))), STG_E_MEDIUMFULL) << path;
        Tree expected = whole;
        expected.erase(path);
        EXPECT_EQ(TreeOf(storage), expected) << path;
    }

    // An item whose model fails is left out of the directory too.
    CModel3DDescr model;
    for (int i = 0; i < 3; ++i) model.DataItems.push_back(FullItemModel());
    const auto storage = NewStorage();
    // The name to refuse lies one level down, inside DataItems, so the wrapper has to reach into
    // substorages as well.
    EXPECT_EQ(CODE_OF(model.Save(FailingStorage(storage, L"DataItem1"))), STG_E_MEDIUMFULL);
    auto items = OpenSubStorage(storage, L"DataItems");
    EXPECT_EQ(ElementsOf(items), L"DataItem0 DataItem2 DataItemDirectory ");
    // The items that are left keep their numbers; the gap at 1 is not closed.
    EXPECT_EQ(StreamIn(items, L"DataItemDirectory"), AttributesOf({{L"DataItem0", L"head"}, {L"DataItem2", L"head"}}));
    // Released first, as loading opens DataItems itself.
    items.Reset();
    EXPECT_EQ(LoadedFrom(storage)->DataItems.size(), 2u);
}

// A picture's colour and the reflectance expected for it. White stands at 80, not 100, and the
// grey in proportion: 80 * 128 / 255 is 40.2, held as 40.
struct Colour {
    COLORREF color;
    long reflectance;
};

TEST(TextureData, TakesItsColourFromItsPicture) {
    const ScratchFolder folder;
    for (const auto [color, reflectance] :
         {Colour{RGB(128, 128, 128), 40}, Colour{RGB(255, 255, 255), 80}, Colour{RGB(255, 0, 0), 23}}) {
        CTextureData texture;
        texture.LoadFromFile(folder.Write(L"a.bmp", BitmapFile(8, 8, color)).Get());
        EXPECT_EQ(texture.Params.AverageColor, color);
        EXPECT_EQ(texture.Params.Reflectance, reflectance);
        EXPECT_EQ(texture.Params.Factor1, 1);
        EXPECT_EQ(texture.Params.ParamType, TextureParamMaterial);
        EXPECT_FALSE(texture.ImageBytes().empty());
    }
    CTextureData texture;
    EXPECT_EQ(CODE_OF(texture.LoadFromFile(folder.Path(L"none.bmp").Get())), kFileNotFound);

    // A compound file that does not open is answered as it is, not tried again as a picture.
    HandMadeFile damaged;
    damaged.Put(damaged.Fat(3), 0x40000003);
    EXPECT_EQ(CODE_OF(texture.LoadFromFile(folder.Write(L"damaged.tex", damaged).Get())), STG_E_DOCFILECORRUPT);
    // Neither of the two failed loads may leave an image in the texture.
    EXPECT_TRUE(texture.ImageBytes().empty());
}

// The loader is handed a copy of these with every colour given; the texture keeps the file.
TEST(TextureData, KeepsThePictureFileItWasLoadedFrom) {
    const ScratchFolder folder;
    for (const GivenPicture& given : PicturesThatLeaveColours()) {
        CTextureData texture;
        texture.LoadFromFile(folder.Write(L"given.pic", given.file).Get());
        EXPECT_EQ(Record(texture.ImageBytes()), given.file) << given.name;
        // A preview takes another road, from a picture that is already loaded, and must carry the
        // same bytes through a save and a load.
        texture.Previews.emplace_back().SetFromLoaded(LoadPictureKeepingFile(given.file));
        const auto storage = NewStorage();
        texture.SaveToStorage(storage);
        CTextureData copy;
        copy.LoadFromStorage(storage);
        ASSERT_EQ(copy.Previews.size(), 1u) << given.name;
        EXPECT_EQ(Record(copy.Previews[0].ImageBytes()), given.file) << given.name;
    }
}

TEST(TextureData, StoresItsParametersWithTheVersionTheyCameWith) {
    // 72 bytes with an empty text: two version numbers, a GUID, two factors, two integers, the
    // text, the third factor and four integers.
    const Record defaults =
        Record().U16(1, 3).Guid(GUID_NULL).F64(1, 1).I32(50, 0x808080).Str(L"").F64(0).I32(0, 0, 0, 0);
    // 668 bytes: a double, the kind, the count, 81 values and, last of the whole record, the
    // parameter type. Together with the defaults that makes 740.
    const Record spectrum = Record().F64(0).I32(0, 81).Zeros(81 * 8).I32(TextureParamMaterial);
    CTextureData texture;
    // There is no picture yet, and a texture without one cannot be saved.
    EXPECT_EQ(CODE_OF(texture.SaveToStorage(NewStorage())), E_FAIL);
    texture.SetFromPicture(LoadPictureFromBytes(BitmapFile(4, 4)));
    // Puts the defaults back, so that nothing taken from the picture gets into the record that is
    // compared.
    texture.Params = {};
    const auto storage = NewStorage();
    texture.SaveToStorage(storage);
    EXPECT_EQ(StreamIn(storage, L"Params"), Record(defaults).Add(spectrum));
    EXPECT_EQ(StreamIn(storage, L"Params").size(), 740u);
    EXPECT_EQ(StreamIn(storage, L"Bitmap"), Record(texture.ImageBytes()));
    texture.Params.TextValue = L"stone";
    texture.SaveToStorage(storage);
    // Five characters of two bytes each are added to 740. Saving into the same storage replaces
    // the earlier streams.
    EXPECT_EQ(StreamIn(storage, L"Params").size(), 750u);

    const Record head = Record().Guid(GUID_NULL).F64(2, 3).I32(40, 0x123456).Str(L"t");
    const auto loaded = [&](const Record& params) {
        CTextureData read;
        // A mark in the spectrum before loading, to tell the values that the loader writes from
        // those that it leaves alone.
        read.Params.Spectrum.Values[50] = 7;
        read.LoadFromStorage(StorageOf({{L"Params", params}, {L"Bitmap", BitmapFile(4, 4)}}));
        return read.Params;
    };
    // A record with minor version 0 ends after the text; the third factor is then 0 and the type
    // is material.
    const TextureParams first = loaded(Record().U16(1, 0).Add(head));
    EXPECT_EQ((Numbers{first.Factor1, first.Factor2, first.Factor3}), (Numbers{2, 3, 0}));
    EXPECT_EQ(first.TextValue, L"t");
    EXPECT_EQ(first.ParamType, TextureParamMaterial);
    // With another major version the record is not taken: the factor stays at its default of 1
    // instead of becoming 2.
    EXPECT_EQ(loaded(Record().U16(2, 0).Add(head)).Factor1, 1);

    // A shorter spectrum than the 81 values that are held: 0 to 39 are overwritten, 40 keeps its
    // default of 0 and 50 keeps the mark.
    Record forty = Record().U16(1, 3).Add(head).F64(0.5).I32(1, 2, 3, 4).F64(2700).I32(EmissionSpectrum, 40);
    for (int i = 0; i < 40; ++i) forty.F64(0.25);
    const TextureParams partial = loaded(forty.I32(TextureParamSpectrum));
    EXPECT_EQ((Numbers{partial.Spectrum.Values[39], partial.Spectrum.Values[40], partial.Spectrum.Values[50]}),
              (Numbers{0.25, 0, 7}));
    EXPECT_EQ(partial.ParamType, TextureParamSpectrum);
    EXPECT_EQ(partial.IntValues[3], 4);
    // The count claims 0x10000000 doubles, 2 GB, and none follow. Unlike a damaged part of a
    // model, this fails the load.
    EXPECT_EQ(CODE_OF(loaded(Record().U16(1, 3).Add(head).F64(0.5).I32(1, 2, 3, 4).F64(0).I32(0, 0x10000000))),
              STG_E_DOCFILECORRUPT);
}

TEST(TextureData, KeepsItsPreviewsByTheirSize) {
    CTextureData texture;
    texture.SetFromPicture(LoadPictureFromBytes(BitmapFile(4, 4)));
    // A preview's size is its longer side, so these give 100, 64 and 64. The size is also the
    // stream's name, hence the last two collide and the later one, 64 by 32, is what remains.
    for (const auto& [width, height] : {std::pair{100, 60}, {64, 64}, {64, 32}}) {
        texture.Previews.emplace_back().SetFromPicture(LoadPictureFromBytes(BitmapFile(width, height)));
    }
    EXPECT_EQ(texture.Previews[0].PreviewSize, 100);
    const auto storage = NewStorage();
    texture.SaveToStorage(storage);
    ComPtr<IStorage> previews;
    Check(OpenSubStorage(storage, false, L"Previews", &previews));
    EXPECT_EQ(ElementsOf(previews), L"64 100 ");
    EXPECT_EQ(StreamIn(previews, L"64"), Record(texture.Previews[2].ImageBytes()));
    // One that cannot be shown is kept under its name.
    PutStream(previews, L"junk", Ascii("no picture"));
    // Loading opens Previews itself, so this hold on it must go first.
    previews.Reset();
    CTextureData copy;
    copy.LoadFromStorage(storage);
    // The two pictures and the junk, which the next save must write back under its old name for
    // the trees to match.
    ASSERT_EQ(copy.Previews.size(), 3u);
    EXPECT_EQ(copy.Previews[0].PreviewSize, 64);
    EXPECT_EQ(copy.Previews[1].PreviewSize, 100);
    const auto again = NewStorage();
    copy.SaveToStorage(again);
    EXPECT_EQ(TreeOf(again), TreeOf(storage));
}

TEST(Model3DDescr, StoresTexturesAndLeavesOutThoseWithoutPicture) {
    CDataItemDescr descr;
    // The first of the three gets no picture.
    descr.Textures.resize(3);
    for (int i : {1, 2}) descr.Textures[i].SetFromPicture(LoadPictureFromBytes(BitmapFile(4 * i, 4)));
    const auto storage = SavedModel(descr);
    // Names follow the position in the list, so leaving out the first gives no Texture0 and moves
    // no other name.
    EXPECT_EQ(ElementsOf(OpenSubStorage(storage, L"TextureMan")), L"Texture1 Texture2 ");
    const auto copy = LoadedFrom<CDataItemDescr>(storage);
    // Loading closes the gap: what was stored as Texture2 is now at index 1.
    ASSERT_EQ(copy->Textures.size(), 2u);
    EXPECT_EQ(Record(copy->Textures[1].ImageBytes()), Record(descr.Textures[2].ImageBytes()));

    const auto failing = NewStorage();
    EXPECT_EQ(CODE_OF(descr.Save(FailingStorage(failing, L"Texture1"))), STG_E_MEDIUMFULL);
    EXPECT_EQ(ElementsOf(OpenSubStorage(failing, L"TextureMan")), L"Texture2 ");
}

TEST(Model3DDescr, LoadsAFileOfItsOwn) {
    const ScratchFolder folder;
    CModel3DDescr descr;
    EXPECT_EQ(CODE_OF(descr.LoadFromPath(folder.Path(L"none.m3d").Get())), kFileNotFound);
    EXPECT_NE(CODE_OF(descr.LoadFromPath(folder.Write(L"a.txt", Ascii("text")).Get())), S_OK);
    // Failed loads record no file name, and an attribute that is missing reads as empty.
    EXPECT_EQ(descr.GetModelAttribute(CModel3DDescr::kOriginalFilename), L"");

    const Bstr path = folder.Path(L"a.m3d");
    FullItemModel()->SaveToPath(path.Get());
    descr.LoadFromPath(path.Get());
    EXPECT_EQ(descr.GetModelAttribute(CModel3DDescr::kOriginalFilename), path.View());
    EXPECT_EQ(descr.GetModelAttribute(L"M3DName"), L"head");
    descr.SaveToPath(folder.Path(L"b.m3d").Get());
    descr.LoadFromPath(folder.Path(L"b.m3d").Get());
    // Still the first path: a.m3d had no such attribute and got it on loading, b.m3d was saved
    // with it, and a name that is already there is not replaced.
    EXPECT_EQ(descr.GetModelAttribute(CModel3DDescr::kOriginalFilename), path.View());
}

TEST(Model3DDescr, WritesItsElementWithoutTexturesOrPreviews) {
    const XMLNode parent = ParseXML(L"<a/>");
    EXPECT_EQ(XMLOf(CDataItemDescr().ExportXMLNode(parent)),
              L"<Model3D GUID='{CB8A875D-C37F-4EFB-9ADF-1DC1EAD7BB9E}'><Attributes><Version>00020000</Version>"
              L"</Attributes></Model3D>");

    auto descr = FullItemModel();
    // Loading from a storage would drop a body that starts with 1601. The element carries it
    // unexamined, and the import below gives it back.
    descr->Volume = Ascii("1601 bytes that are no ACIS");
    descr->Textures.emplace_back().SetFromPicture(LoadPictureFromBytes(BitmapFile(4, 4)));
    descr->Joints->at(0) = {1, -90, 90, 5, 0};
    const XMLNode element = descr->ExportXMLNode(parent);
    // Sizes, positions and rotations have three decimals, joint angles one. The transformation
    // becomes attributes of the element itself; the emitters' own size of 1, 2, 3 does not appear.
    EXPECT_EQ(XMLOf(element),
              L"<Model3D GUID='{CB8A875D-C37F-4EFB-9ADF-1DC1EAD7BB9E}' SizeX='4.000' SizeY='5.000' SizeZ='6.000' "
              L"PosX='0.500' PosY='0.000' PosZ='0.000' RotX='0.000' RotY='45.000' RotZ='0.000'><Attributes>"
              L"<M3DName>head</M3DName><Version>00020000</Version></Attributes>"
              L"<SATVolume xmlns:dt='urn:schemas-microsoft-com:datatypes' dt:dt='bin.base64'>"
              L"MTYwMSBieXRlcyB0aGF0IGFyZSBubyBBQ0lT</SATVolume>"
              L"<LightEmittingObjData SizeX='0.100' SizeY='0.200' SizeZ='0.000' PosX='1.000' PosY='2.000' "
              L"PosZ='3.000' RotX='0.000' RotY='0.000' RotZ='90.000' Shape2D='2' Name='A' UseRotationInM3D='1'/>"
              L"<RotateParams><XAxisParameters IsRotatable='1' Min='-90.0' Max='90.0' Step='5.0' DefaultAngle='0.0'/>"
              L"<YAxisParameters IsRotatable='0' Min='0.0' Max='0.0' Step='0.0' DefaultAngle='0.0'/>"
              L"<ZAxisParameters IsRotatable='0' Min='0.0' Max='180.0' Step='1.0' DefaultAngle='90.0'/>"
              L"</RotateParams></Model3D>");

    CDataItemDescr copy;
    copy.ImportXMLNode(element);
    EXPECT_EQ(copy.Volume, descr->Volume);
    EXPECT_TRUE(copy.Textures.empty());
    // Not the 1 that was set: as the element lacks the emitters' size, the import fills it from
    // the model's own SizeX.
    EXPECT_EQ(copy.Emitters->Size.m_X, 4);
    EXPECT_EQ(copy.Emitters->Surfaces[0].Name, L"A");
    EXPECT_EQ(copy.Attributes, descr->Attributes);
    const auto joint = [](const tagAxisRotateParameters& axis) {
        return std::tuple(axis.bIsRotatable, axis.dMin, axis.dMax, axis.dStep, axis.dDefaultAngle);
    };
    for (std::size_t axis = 0; axis < descr->Joints->size(); ++axis) {
        EXPECT_EQ(joint(copy.Joints->at(axis)), joint(descr->Joints->at(axis))) << axis;
    }

    // A whole model writes neither its items nor its previews, only its class and attributes.
    CModel3DDescr whole;
    whole.DataItems.push_back(FullItemModel());
    whole.Previews.emplace_back().SetFromPicture(LoadPictureFromBytes(BitmapFile(4, 4)));
    EXPECT_EQ(XMLOf(whole.ExportXMLNode(parent)),
              L"<Model3D GUID='{CA1F747A-7D14-4313-BDF3-E4E9E9F17663}'><Attributes><Version>00020000</Version>"
              L"</Attributes></Model3D>");
}

TEST(Model3DDescr, ReadsWhatItsElementHas) {
    CDataItemDescr descr;
    // Set beforehand to show that an import clears a part that the element does not have.
    descr.Joints.emplace();
    descr.ImportXMLNode(
        ParseXML(L"<Model3D SizeY='2'><AttributesOld><M3DName/><Odd>1</Odd></AttributesOld>"
                 L"<LightEmittingObjData Name='B' UseRotationInM3D='5'/></Model3D>"));
    // Attributes are also read from an element named AttributesOld. No version is added to them,
    // so the model counts as one of the first.
    EXPECT_EQ(descr.Attributes, (ModelAttributes{{L"M3DName", L""}, {L"Odd", L"1"}}));
    EXPECT_EQ(GetModelVersion(descr.Attributes), kFirstModelVersion);
    EXPECT_FALSE(descr.Volume);
    EXPECT_FALSE(descr.Joints);
    // The one SizeY serves both the emitters and the transformation.
    EXPECT_EQ(descr.Emitters->Size.m_Y, 2);
    EXPECT_EQ(descr.Transformation->Size.m_Y, 2);
    ASSERT_EQ(descr.Emitters->Surfaces.size(), 1u);
    // Any number but zero would be a poor guess from '1' alone; here 5 is read as set.
    EXPECT_TRUE(descr.Emitters->Surfaces[0].UseRotationInM3D);

    const auto storage = SavedModel(descr);
    // The flag was read as set but is not written, as a model without a version is saved in the
    // layout of the first. Dimensions that the element lacked are zero.
    EXPECT_EQ(StreamIn(storage, L"LightEmittingObjData"),
              Record().F64(0, 2, 0).I32(1).F64(0, 0, 0, 0, 0, 0, 0, 0, 0).I32(0).Str(L"B"));
}

}  // namespace
}  // namespace fixtara
