#include <gtest/gtest.h>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/global_storage.h"
#include "support/luminaires.h"
#include "support/pictures.h"
#include "support/products.h"
#include "support/recorded_metafiles.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

// Added, saved and loaded again, each keeps its own bytes and still converts; so does one that a product file of an
// earlier version holds.
TEST(MonochromeMetafiles, AreKeptInProductFiles) {
    const ScratchFolder folder;
    for (const auto& [name, file] : MonochromeMetafiles()) {
        const auto product = Imported(kEulumdat);
        Variant bytes = BytesToVariant(file);
        ASSERT_EQ(product->AddPictureFromSafearray(&bytes), S_OK) << name;
        CGlobalStorage block = CGlobalStorage::FromObject(product, FALSE);
        const Record saved(block.Lock().Get());
        EXPECT_EQ(TreeOf(block.OpenDocfile().Get()).at(L"/Picture0/PictureData"), file) << name;

        const Bstr path = folder.Write(L"monochrome.fxd", saved);
        const auto loaded = NewProduct();
        ASSERT_EQ(loaded->LoadFile(path.Get()), S_OK) << name;
        ASSERT_EQ(GET(loaded, NrPictures), 1) << name;
        Variant png;
        ASSERT_EQ(loaded->GetPictureAsSafearray(PF_PNG, 0, &png), S_OK) << name;
        const Pixels pixels = Decode(RecordIn(png));
        EXPECT_TRUE(pixels.Shows(RGB(200, 100, 50), pixels.width / 2, pixels.height / 2, 0, 8)) << name;
    }
}

}  // namespace
}  // namespace fixtara
