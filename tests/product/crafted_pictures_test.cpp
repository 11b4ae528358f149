/*
 * Tests how a product treats picture bytes that it cannot show or that look unusual. Bytes given
 * through the adding calls are refused at once, whereas the same bytes already inside a product
 * file must not stop the load: the failure comes only when the picture is asked for, and a save
 * writes the bytes back unchanged. To get such files, the helpers save a product with an ordinary
 * bitmap and then replace the picture's stream inside the compound file. Loading, asking and
 * saving then run on fresh products.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/clipboard_formats.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"
#include "support/luminaires.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/products.h"
#include "support/scratch.h"
#include "support/whole_tree.h"

namespace fixtara {
namespace {

// The refusals are checked on one product throughout, so the count at the end also shows that no
// refused call left a picture behind.
TEST(CraftedPictures, AreRefusedByEveryRoadThatTakesBytes) {
    const auto product = Imported(kEulumdat);
    const auto internal = As<IProductInternal>(product);
    ComPtr<ILampData> found;
    Check(EmitterOf(product)->get_LampData(0, &found));
    const auto lamp = As<ILampData4>(found);
    for (const auto& [name, file] : CraftedPictures()) {
        Variant bytes = BytesToVariant(file);
        EXPECT_EQ(product->AddPictureFromSafearray(&bytes), CTL_E_INVALIDPICTURE) << name;
        EXPECT_EQ(product->AddUserPictureFromSafearray(&bytes), CTL_E_INVALIDPICTURE) << name;
        EXPECT_EQ(internal->AddPictureFromStream(CreateMemoryStream(file)), CTL_E_INVALIDPICTURE) << name;
        EXPECT_EQ(lamp->AddPictureFromSafearray(&bytes), CTL_E_INVALIDPICTURE) << name;
    }
    EXPECT_EQ(GET(product, NrPictures), 0);
}

// The product's file of one article and one picture, whose bytes are `picture`.
Record ProductFileWithPicture(const Record& picture) {
    const auto product = Imported(kEulumdat);
    // An ordinary bitmap makes the product write a complete picture record; only its bytes are
    // replaced afterwards, since the adding calls refuse crafted ones.
    Variant bytes = BytesToVariant(BitmapFile(60, 1));
    Check(product->AddPictureFromSafearray(&bytes));
    CGlobalStorage block = CGlobalStorage::FromObject(product, FALSE);
    {
        // The inner scope lets go of the storages before the block is locked and copied.
        const auto root = EditDocfile(block.Get());
        ComPtr<IStorage> record;
        Check(OpenSubStorage(root, false, L"Picture0", &record));
        WriteAllBytes(CreateSubStream(record, L"PictureData"), picture);
        // Commits go from the inside out: the record's changes reach the root first, and the
        // root's commit then takes them to the block.
        Check(record->Commit(STGC_DEFAULT));
        Check(root->Commit(STGC_DEFAULT));
    }
    return Record(block.Lock().Get());
}

// The picture's record stays, and the product saves it as it came.
TEST(CraftedPictures, InsideAProductFileAreKeptAsTheyCame) {
    const ScratchFolder folder;
    for (const auto& [name, file] : CraftedPictures()) {
        const Bstr path = folder.Write(L"crafted.fxd", ProductFileWithPicture(file));
        const auto product = NewProduct();
        ASSERT_EQ(product->LoadFile(path.Get()), S_OK) << name;
        // The article is still there, so the bad picture costs the product nothing else.
        EXPECT_EQ(GET(product, NrDataItems), 1) << name;
        ComPtr<IPicture> picture;
        // Loading has answered S_OK; the picture's fault shows only here, when it is asked for.
        EXPECT_EQ(product->get_Picture(0, &picture), CTL_E_INVALIDPICTURE) << name;
        EXPECT_EQ(StreamIn(OpenSubStorage(Saved(product), L"Picture0"), L"PictureData"), file) << name;
    }
}

// Writes `bytes` into the stream at `path` ("/a/b/c") of the compound file that the block holds.
void Overwrite(HGLOBAL block, std::wstring_view path, const Record& bytes) {
    // The list keeps the parents open while their children are used, because a storage is no
    // longer valid once its parent is released.
    std::vector<ComPtr<IStorage>> storages{EditDocfile(block)};
    // Skips the leading slash. For "/Picture0/PictureData" the next slash is at 9, so "Picture0"
    // is opened as a storage, and the rest, from 10 on, names the stream.
    std::size_t at = 1;
    for (std::size_t slash; (slash = path.find(L'/', at)) != std::wstring_view::npos; at = slash + 1) {
        ComPtr<IStorage> inner;
        Check(OpenSubStorage(storages.back(), false, std::wstring(path.substr(at, slash - at)).c_str(), &inner));
        storages.push_back(inner);
    }
    WriteAllBytes(CreateSubStream(storages.back(), std::wstring(path.substr(at)).c_str()), bytes);
    // Goes from the innermost storage back to the root, as a commit only reaches the parent, and
    // the root's must come last to take in all the others.
    for (auto storage = storages.rbegin(); storage != storages.rend(); ++storage)
        Check((*storage)->Commit(STGC_DEFAULT));
}

// A product's own pictures, its user pictures, its lamps' pictures, and its models' textures and their previews: a
// stored picture that cannot be shown keeps its place by every road that loads a product file, answers why to every
// call that shows it, and every save writes the file's own bytes again. XML keeps the source and width of the
// product's pictures.
TEST(CraftedPictures, ThatCannotBeShownAreKeptByEveryRoad) {
    const auto whole = WholeTree();
    const auto lamp = As<ILampData4>(GET(EmitterOf(whole), LampData, 0));
    Variant picture = BytesToVariant(BitmapFile(60, 1));
    Check(whole->AddPictureFromSafearray(&picture));
    Check(whole->AddUserPictureFromSafearray(&picture));
    Check(lamp->AddPictureFromSafearray(&picture));
    const CGlobalStorage block = CGlobalStorage::FromObject(Reloaded(whole), FALSE);
    const wchar_t* const pictures[] = {L"/Picture0/PictureData", L"/UserPicture0/PictureData",
                                       L"/DataItem0/LightEmittingObj0/LampData0/Picture0/PictureData",
                                       L"/DataItem0/Model3D/TextureMan/Texture0/Bitmap",
                                       L"/DataItem0/Model3D/TextureMan/Texture0/Previews/64"};
    const ScratchFolder folder;
    for (const auto& [name, file] : UnshownPictures()) {
        SCOPED_TRACE(name);
        // The block is reused from one picture to the next. Since all five streams are
        // overwritten, nothing of the previous picture remains.
        for (const wchar_t* path : pictures) Overwrite(block.Get(), path, file);
        const Record bytes(block.Lock().Get());
        // Taken after the overwriting, this tree is what the saves below must reproduce.
        const Tree stored = TreeOf(EditDocfile(block.Get()));
        const Bstr fxd = folder.Write(L"a.fxd", bytes);
        // The expected code is the one that decoding the same bytes directly gives, so different
        // pictures may fail with different codes.
        const HRESULT failure = CODE_OF(LoadPictureFromBytes(file));
        // Lives outside the road that uses it, because a product may hold on to the storage it was
        // loaded from, and the block must outlast that product.
        CGlobalStorage host;
        host.SetData(bytes);
        // Failures name a road by its index here, counted from 0: the safe array is 2 and the
        // storage is 5.
        const std::function<HRESULT(IProduct6*)> roads[] = {
            [&](IProduct6* to) { return to->LoadFile(fxd.Get()); },
            [&](IProduct6* to) { return As<IPersistFile>(to)->Load(fxd.Get(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE); },
            [&](IProduct6* to) {
                Variant array = BytesToVariant(bytes);
                return to->LoadFromSafearray(&array);
            },
            [&](IProduct6* to) { return As<IPersistStream>(to)->Load(CreateMemoryStream(bytes)); },
            [&](IProduct6* to) {
                CGlobalStorage data;
                data.SetData(bytes);
                FORMATETC format{g_cfProductData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
                STGMEDIUM medium{TYMED_HGLOBAL, {.hGlobal = data.Get()}, nullptr};
                // FALSE leaves the medium with the caller, so `data` still owns its block after
                // the call.
                return As<IDataObject>(to)->SetData(&format, &medium, FALSE);
            },
            [&](IProduct6* to) { return As<IPersistStorage>(to)->Load(EditDocfile(host.Get())); },
        };
        std::wstring xml;
        for (const auto& road : roads) {
            const auto product = NewProduct();
            ASSERT_EQ(road(product), S_OK) << &road - roads;
            ComPtr<IPicture> shown;
            Variant converted;
            EXPECT_EQ(product->get_Picture(0, &shown), failure);
            EXPECT_EQ(product->GetPictureAsSafearray(PF_PNG, 0, &converted), failure);
            EXPECT_EQ(product->get_UserPicture(0, &shown), failure);
            EXPECT_EQ(As<ILampData4>(GET(EmitterOf(product), LampData, 0))->get_Picture(0, &shown), failure);
            // A search by size passes over the picture, although its record still gives the size
            // as 60.
            EXPECT_EQ(CODE_OF(GET(product, PictureFromSize, 60)), kNotFound);
            // The sizes come from the stored records, made when the 60 wide bitmap was added, and
            // not from the bytes that replaced it.
            ExpectProperties(product, L"NrPictures=1|PictureSize(0)=60|NrUserPictures=1|UserPictureSize(0)=60");
            Variant saved;
            ASSERT_EQ(product->SaveSafeArray(&saved), S_OK);
            EXPECT_EQ(WhereTheyPart(TreeOf(CGlobalStorage::FromSafeArray(&saved).OpenDocfile()), stored),
                      std::vector<std::wstring>())
                << &road - roads;
            EXPECT_EQ(WhereTheyPart(TreeOf(Saved(product)), stored), std::vector<std::wstring>()) << &road - roads;
            // The first road sets the XML that the others must match, and writes the file that is
            // loaded after the loop. The text starts empty for each picture, so the file is
            // written anew.
            if (xml.empty()) {
                xml = XMLOf(ElementOf(product));
                ASSERT_EQ(product->SaveXMLFile(folder.Path(L"a.xml").Get()), S_OK);
            }
            EXPECT_EQ(XMLOf(ElementOf(product)), xml);
        }
        const auto fromXML = NewProduct();
        ASSERT_EQ(fromXML->LoadXMLFile(folder.Path(L"a.xml").Get()), S_OK);
        ExpectProperties(fromXML, L"NrPictures=1|PictureSize(0)=60|NrUserPictures=1|UserPictureSize(0)=60");
        EXPECT_EQ(XMLOf(ElementOf(fromXML)), xml);
    }
}

// Pictures whose files leave colours to the decoders, as earlier versions took them and kept them in product files:
// the product loads with each, converts it as it converts any raster picture, and saves it again as its own bytes.
TEST(CraftedPictures, ThoseThatLeaveColoursLoadWithTheirProductAndAreSavedAsTheyCame) {
    // Collects only the result codes, in a fixed order of formats, so that two products can be
    // compared whatever their pictures look like.
    const auto answers = [](IProduct6* product) {
        std::vector<HRESULT> formats;
        for (const PictureFormat format : {PF_WMF, PF_BMP, PF_PNG, PF_JPG, PF_EMF, PF_GIF, PF_TIF}) {
            Variant bytes;
            formats.push_back(product->GetPictureAsSafearray(format, 0, &bytes));
        }
        return formats;
    };
    const auto storedPicture = [](IProduct6* product) {
        CGlobalStorage block = CGlobalStorage::FromObject(product, FALSE);
        return StreamIn(OpenSubStorage(block.OpenDocfile(), L"Picture0"), L"PictureData");
    };
    const ScratchFolder folder;
    // The ordinary bitmap goes through the same file and load as the others, so the picture's
    // bytes are the only difference behind the answers. A format that is refused for it must be
    // refused for them with the same code.
    const auto ordinary = NewProduct();
    ASSERT_EQ(ordinary->LoadFile(folder.Write(L"ordinary.fxd", ProductFileWithPicture(BitmapFile(60, 1))).Get()), S_OK);
    const std::vector<HRESULT> ordinaryAnswers = answers(ordinary);

    for (const auto& [name, file, width, height, colors] : PicturesThatLeaveColours()) {
        const Bstr path = folder.Write(L"kept.fxd", ProductFileWithPicture(file));
        const auto product = NewProduct();
        ASSERT_EQ(product->LoadFile(path.Get()), S_OK) << name;
        ASSERT_EQ(GET(product, NrPictures), 1) << name;
        EXPECT_EQ(answers(product), ordinaryAnswers) << name;
        EXPECT_EQ(storedPicture(product), file) << name;

        // Unlike the crafted pictures, these are also accepted when given directly, and the
        // product's picture is stored byte for byte, not encoded again.
        Variant bytes = BytesToVariant(file);
        const auto given = NewProduct();
        EXPECT_EQ(given->AddPictureFromSafearray(&bytes), S_OK) << name;
        EXPECT_EQ(given->AddUserPictureFromSafearray(&bytes), S_OK) << name;
        EXPECT_EQ(storedPicture(given), file) << name;
    }
}

}  // namespace
}  // namespace fixtara
