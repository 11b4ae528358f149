#include <gtest/gtest.h>

#include "foundation/storage/primitives.h"
#include "support/luminaires.h"
#include "support/products.h"
#include "support/whole_tree.h"

namespace fixtara {
namespace {

// Counts that no file can hold; as signed numbers, the last three are negative.
constexpr std::uint32_t kImpossibleCounts[] = {0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF};

// The product's file, whose stream at `path` holds `count` at `offset` in place of `stored`, which must be there.
void SaveWithCount(const Bstr& file, IProduct* product, const std::vector<const wchar_t*>& path, std::size_t offset,
                   std::uint32_t stored, std::uint32_t count) {
    Check(As<IPersistFile>(product)->Save(file.Get(), FALSE));
    // The platform's own writer changes the file in place. A storage that is let go takes those opened below it along.
    ComPtr<IStorage> root;
    Check(StgOpenStorageEx(file.Get(), kOpenToWrite, STGFMT_DOCFILE, 0, nullptr, nullptr, IID_PPV_ARGS(&root)));
    std::vector<ComPtr<IStorage>> storages{root};
    for (const wchar_t* name : std::span(path).first(path.size() - 1)) {
        ComPtr<IStorage> below;
        Check(OpenSubStorage(storages.back(), false, name, &below));
        storages.push_back(below);
    }
    Record content = StreamIn(storages.back(), path.back());
    EXPECT_EQ(Record(Bytes(content).subspan(offset, 4)), Record().I32(stored));
    std::ranges::copy(Record().I32(count), content.begin() + static_cast<std::ptrdiff_t>(offset));
    PutStream(storages.back(), path.back(), content);
}

TEST(DamagedCount, APhotometricObjectsTextLeavesOutOnlyItsLightEmittingObject) {
    const ScratchFolder folder;
    const auto product = Imported(kEulumdat);
    Check(GET(EmitterOf(product), PhotometricObj)->put_URL(L"abc"_b));
    for (const std::uint32_t count : kImpossibleCounts) {
        const Bstr file = folder.Path(L"a.fxd");
        SaveWithCount(file, product, {L"DataItem0", L"LightEmittingObj0", L"PhotometricObj", L"CONTENTS"}, 128, 3,
                      count);
        const auto loaded = NewProduct();
        ASSERT_EQ(loaded->LoadFile(file.Get()), S_OK) << count;
        ExpectProperties(loaded, L"NrDataItems=1|Manufacturer=Example Lighting");
        ExpectProperties(ItemOf(loaded), L"NrLightEmittingObj=0|Size=0.15,1.2,0.08");
    }
}

TEST(DamagedCount, ASurfaceNameLeavesOutOnlyTheModelsSurfaces) {
    const ScratchFolder folder;
    const auto product = WholeTree();
    for (const std::uint32_t count : kImpossibleCounts) {
        // The size, the number of surfaces, and the first surface's placement and shape come before its name.
        const Bstr file = folder.Path(L"a.fxd");
        SaveWithCount(file, product, {L"DataItem0", L"Model3D", L"LightEmittingObjData"}, 24 + 4 + 9 * 8 + 4, 4, count);
        const auto loaded = NewProduct();
        ASSERT_EQ(loaded->LoadFile(file.Get()), S_OK) << count;
        ExpectProperties(ItemOf(loaded), L"NrLightEmittingObj=2|NrDataItems=1");
        const Tree tree = TreeOf(Saved(loaded));
        EXPECT_TRUE(tree.contains(L"/DataItem0/Model3D/SATVolume") && tree.contains(L"/DataItem0/Model3D/TextureMan"));
        EXPECT_FALSE(tree.contains(L"/DataItem0/Model3D/LightEmittingObjData"));
    }
}

}  // namespace
}  // namespace fixtara
