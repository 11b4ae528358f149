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

}  // namespace
}  // namespace fixtara
