#include <gtest/gtest.h>

#include <bit>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/global_storage.h"
#include "support/compound_files.h"
#include "support/luminaires.h"
#include "support/products.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

// Balanced, a tree of n elements is ceil(log2(n + 1)) deep; a writer that balances as it goes may take twice that.
std::uint32_t Deepest(std::uint32_t entries) { return 2 * std::bit_width(entries) + 4; }

Record BytesOf(const VARIANT& array) {
    const auto access = AccessBytes(&array);
    return Record(access.Elements<const std::uint8_t>());
}

// A product of many articles keeps them in balanced trees, whichever order the platform's writer keeps what it is
// given in, and comes back whole by either road.
TEST(LargeProduct, KeepsItsArticlesInBalancedTreesAndComesBackWhole) {
    constexpr long kArticles = 300;
    const auto product = NewProduct();
    Variant text = BytesToVariant(Ascii(kIES));
    for (long i = 0; i < kArticles; ++i) ASSERT_EQ(product->LoadFromSafearray(&text), S_OK);
    const ScratchFolder folder;
    const Bstr path = folder.Path(L"large.fxd");
    ASSERT_EQ(As<IPersistFile>(product)->Save(path.Get(), FALSE), S_OK);
    Variant bytes;
    ASSERT_EQ(product->SaveSafeArray(&bytes), S_OK);
    // A loaded product does not read its checksum back.
    const auto withoutChecksum = [](Tree tree) {
        EXPECT_EQ(tree.erase(L"/Checksum"), 1u);
        return tree;
    };
    const Tree whole = withoutChecksum(TreeOf(CGlobalStorage::FromSafeArray(&bytes).OpenDocfile()));
    for (const Record& file : {folder.Read(L"large.fxd"), BytesOf(bytes)}) {
        const std::vector<SiblingTree> trees = SiblingTreesOf(file);
        ASSERT_GT(trees.at(0).entries, std::uint32_t{kArticles});
        for (const SiblingTree& tree : trees) EXPECT_LE(tree.depth, Deepest(tree.entries)) << tree.entries;
    }

    const auto byPath = NewProduct(), byBytes = NewProduct();
    ASSERT_EQ(byPath->LoadFile(path.Get()), S_OK);
    ASSERT_EQ(byBytes->LoadFromSafearray(&bytes), S_OK);
    for (const auto& copy : {byPath, byBytes}) {
        long items = 0;
        EXPECT_EQ(copy->get_NrDataItems(&items), S_OK);
        EXPECT_EQ(items, kArticles);
        EXPECT_EQ(withoutChecksum(TreeOf(Saved(copy))), whole);
    }
}

}  // namespace
}  // namespace fixtara
