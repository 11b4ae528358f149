#include <gtest/gtest.h>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"
#include "support/luminaires.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/products.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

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
    Variant bytes = BytesToVariant(BitmapFile(60, 1));
    Check(product->AddPictureFromSafearray(&bytes));
    CGlobalStorage block = CGlobalStorage::FromObject(product, FALSE);
    {
        const auto root = EditDocfile(block.Get());
        ComPtr<IStorage> record;
        Check(OpenSubStorage(root, false, L"Picture0", &record));
        WriteAllBytes(CreateSubStream(record, L"PictureData"), picture);
        Check(record->Commit(STGC_DEFAULT));
        Check(root->Commit(STGC_DEFAULT));
    }
    return Record(block.Lock().Get());
}

TEST(CraftedPictures, InsideAProductFileCostOnlyThemselves) {
    const ScratchFolder folder;
    EXPECT_EQ(GET(NewProduct(), NrPictures), 0);
    const Bstr ordinary = folder.Write(L"ordinary.fxd", ProductFileWithPicture(BitmapFile(60, 1)));
    const auto loaded = NewProduct();
    ASSERT_EQ(loaded->LoadFile(ordinary.Get()), S_OK);
    EXPECT_EQ(GET(loaded, NrPictures), 1);

    for (const auto& [name, file] : CraftedPictures()) {
        const Bstr path = folder.Write(L"crafted.fxd", ProductFileWithPicture(file));
        const auto product = NewProduct();
        ASSERT_EQ(product->LoadFile(path.Get()), S_OK) << name;
        EXPECT_EQ(GET(product, NrDataItems), 1) << name;
        EXPECT_EQ(GET(product, NrPictures), 0) << name;
    }
}

// Pictures whose files leave colours to the decoders, as earlier versions took them and kept them in product files:
// the product loads with each, converts it as it converts any raster picture, and saves it again as its own bytes.
TEST(CraftedPictures, ThoseThatLeaveColoursLoadWithTheirProductAndAreSavedAsTheyCame) {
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

        Variant bytes = BytesToVariant(file);
        const auto given = NewProduct();
        EXPECT_EQ(given->AddPictureFromSafearray(&bytes), S_OK) << name;
        EXPECT_EQ(given->AddUserPictureFromSafearray(&bytes), S_OK) << name;
        EXPECT_EQ(storedPicture(given), file) << name;
    }
}

}  // namespace
}  // namespace fixtara
