#include <gtest/gtest.h>

#include <bit>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/global_storage.h"
#include "product/model3d/descriptors.h"
#include "support/compound_files.h"
#include "support/luminaires.h"
#include "support/pictures.h"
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

constexpr int kWide = 24;  // elements in one storage: as a line they would lie deeper than `Deepest` allows

ComPtr<IProduct6> WideProduct() {
    auto product = NewProduct();
    Variant text = BytesToVariant(Ascii(kIES));
    for (int i = 0; i < kWide; ++i) Check(product->LoadFromSafearray(&text));
    return product;
}

// A model with a texture for each of its many items, or one with many textures.
ComPtr<IStorage> ModelWithTextures(int count) {
    CDataItemDescr model;
    for (int i = 0; i < count; ++i)
        model.Textures.emplace_back().SetFromPicture(LoadPictureFromBytes(BitmapFile(4, 4)));
    auto storage = NewStorage();
    model.Save(storage);
    return storage;
}

ComPtr<IProduct6> WideProductWithModels() {
    auto product = WideProduct();
    for (int i = 0; i < kWide; ++i)
        Check(As<IDataItemInternal>(ItemOf(product, i))->ReplaceModel3DDescr(ModelWithTextures(1)));
    return product;
}

ComPtr<IDataItem7> ItemWithWideModel() {
    auto item = NewItem();
    Check(As<IDataItemInternal>(item)->ReplaceModel3DDescr(ModelWithTextures(kWide)));
    return item;
}

template <class Coclass, class I>
ComPtr<I> With(auto&& add) {
    auto object = CreateInstance<Coclass, I>();
    for (int i = 0; i < kWide; ++i) Check(add(object.Get()));
    return object;
}

// The compound file that `save` writes into a storage in memory, or into a file by its path.
Record InMemory(const std::function<HRESULT(IStorage*)>& save) {
    CGlobalStorage block;
    {
        const auto root = block.OpenDocfile();
        Check(save(root));
        Check(root->Commit(STGC_DEFAULT));
    }
    return Record(block.Lock().Get());
}

Record ByPath(const std::function<HRESULT(BSTR)>& save) {
    const ScratchFolder folder;
    Check(save(folder.Path(L"saved").Get()));
    return folder.Read(L"saved");
}

Record Persisted(const ComPtr<IUnknown>& object) {
    return InMemory([&](IStorage* storage) { return As<IPersistStorage>(object)->Save(storage, FALSE); });
}

// Every road by which the library writes a compound file keeps each storage's elements in a balanced tree. Where an
// object can hold many elements, it holds enough for a line to show.
// Beside a product, 13,000 one-byte streams in the root (2.6 MB, balanced): the platform's own open by path in most
// transacted modes that write copies the whole tree, in time that grows with the square of the entries, and each of
// these modes loads the product from memory.
TEST(LargeProduct, ManyEntriesLoadInEveryModeThatWrites) {
    CGlobalStorage block = CGlobalStorage::FromObject(Imported(kEulumdat), FALSE);
    {
        const auto root = EditDocfile(block.Get());
        SaveBalanced(root, [](IStorage* staged) {
            for (int i = 0; i < 13000; ++i) WriteAllBytes(CreateSubStream(staged, ElementName(L"S", i)), Hex("00"));
        });
        Check(root->Commit(STGC_DEFAULT));
    }
    const ScratchFolder folder;
    const Bstr path = folder.Write(L"many.fxd", Record(block.Lock().Get()));
    constexpr DWORD kWrites = STGM_TRANSACTED | STGM_READWRITE;
    for (const DWORD mode :
         {kWrites, kWrites | STGM_SHARE_DENY_NONE, kWrites | STGM_SHARE_DENY_READ, kWrites | STGM_SHARE_DENY_WRITE,
          kWrites | STGM_SHARE_EXCLUSIVE, DWORD{STGM_READWRITE | STGM_SHARE_EXCLUSIVE}}) {
        const auto product = NewProduct();
        EXPECT_EQ(As<IPersistFile>(product)->Load(path.Get(), mode), S_OK) << std::hex << mode;
        EXPECT_EQ(GET(product, NrDataItems), 1);
    }
}

TEST(LargeProduct, EverySaveMakesBalancedTrees) {
    const ScratchFolder pictures;
    const Bstr picture = pictures.Write(L"picture.bmp", BitmapFile(4, 4));
    const auto filterWithPicture = CreateInstance<FilterObj, IFilterObj>();
    Check(filterWithPicture->SetPicture(picture.Get()));
    const auto widest = [](Bytes file) {
        std::uint32_t most = 0;
        for (const SiblingTree& tree : SiblingTreesOf(file)) most = std::max(most, tree.entries);
        return most;
    };
    const std::tuple<const char*, std::function<Record()>, std::uint32_t> entries[] = {
        {"a product", [] { return Persisted(WideProduct()); }, kWide},
        {"an item",
         [] { return Persisted(With<DataItem, IDataItem7>([](auto* item) { return item->AddDataItem(NewItem()); })); },
         kWide},
        {"a light emitting object",
         [] {
             return Persisted(With<LightEmittingObj, ILightEmittingObj7>(
                 [](auto* emitter) { return emitter->AddLampData(CreateInstance<LampData, ILampData>()); }));
         },
         kWide},
        {"a lamp",
         [&] {
             return Persisted(With<LampData, ILampData5>([&](auto* lamp) { return lamp->AddPicture(picture.Get()); }));
         },
         kWide},
        {"a photometric object", [] { return Persisted(CreatePhotometricObj()); }, 2},
        {"a filter controller",
         [] {
             return Persisted(With<FilterController, IFilterController>([i = 0](auto* filters) mutable {
                 const auto filter = CreateInstance<FilterObj, IFilterObj>();
                 Check(filter->put_ID(++i));
                 return filters->AddFilterObj(filter);
             }));
         },
         kWide},
        {"a filter", [&] { return Persisted(filterWithPicture); }, 3},
        {"a filter relation", [] { return Persisted(CreateInstance<FilterRelationObj, IFilterRelationObj>()); }, 2},
        {"a product to a path",
         [] { return ByPath([](BSTR path) { return As<IPersistFile>(WideProduct())->Save(path, FALSE); }); }, kWide},
        {"a product's model to a path",
         [] { return ByPath([](BSTR path) { return WideProductWithModels()->SaveModel3D(path); }); }, kWide},
        {"a product's model",
         [] {
             return InMemory([](IStorage* storage) {
                 return As<IProductInternal>(WideProductWithModels())->SaveModel3DToStorage(storage);
             });
         },
         kWide},
        {"an item's model to a path",
         [] { return ByPath([](BSTR path) { return ItemWithWideModel()->SaveModel3D(path); }); }, kWide},
        {"an item's model",
         [] {
             return InMemory([](IStorage* storage) {
                 return As<IDataItemInternal>(ItemWithWideModel())->SaveModel3DDescr(storage);
             });
         },
         kWide},
    };
    for (const auto& [what, save, wide] : entries) {
        const Record file = save();
        EXPECT_GE(widest(file), wide) << what;
        for (const SiblingTree& tree : SiblingTreesOf(file)) {
            EXPECT_LE(tree.depth, Deepest(tree.entries)) << what << ": " << tree.entries << " elements";
        }
    }
}

}  // namespace
}  // namespace fixtara
