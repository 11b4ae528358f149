#include <gtest/gtest.h>

#include "foundation/arrays/byte_order.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/clipboard_formats.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"
#include "support/compound_files.h"
#include "support/luminaires.h"
#include "support/products.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

// What a product loaded from a file answers: the load's result, and what it then holds.
struct Loaded {
    HRESULT answer;
    long articles = 0;
    double flux = 0;  // of the first article's lamp, in lm
};

Loaded Holding(const ComPtr<IProduct6>& product, HRESULT answer) {
    Loaded loaded{answer};
    if (FAILED(answer)) return loaded;
    loaded.articles = GET(product, NrDataItems);
    ComPtr<ILampData> lamp;
    if (loaded.articles > 0 && SUCCEEDED(EmitterOf(product)->get_LampData(0, &lamp)))
        Check(lamp->get_TotalFlux(&loaded.flux));
    return loaded;
}

// The five roads by which a product's compound file comes from outside.
std::vector<std::pair<const char*, Loaded>> ByEveryRoad(const Record& file) {
    const ScratchFolder folder;
    const Bstr path = folder.Write(L"outside.fxd", file);
    const auto load = [](auto&& road) {
        const auto product = NewProduct();
        return Holding(product, road(product));
    };
    return {
        {"LoadFile", load([&](IProduct6* p) { return p->LoadFile(path.Get()); })},
        {"IPersistFile::Load in a mode that writes", load([&](IProduct6* p) {
             return As<IPersistFile>(p)->Load(path.Get(), STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READWRITE);
         })},
        {"LoadFromSafearray", load([&](IProduct6* p) {
             Variant bytes = BytesToVariant(file);
             return p->LoadFromSafearray(&bytes);
         })},
        {"IPersistStream::Load",
         load([&](IProduct6* p) { return As<IPersistStream>(p)->Load(CreateMemoryStream(file)); })},
        {"SetData", load([&](IProduct6* p) {
             CGlobalStorage block;
             block.SetData(file);
             FORMATETC format{g_cfProductData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
             return GiveMedium(p, format, {TYMED_HGLOBAL, {.hGlobal = block.Detach()}, nullptr});
         })},
    };
}

// A product of `articles` articles, each imported from the EULUMDAT text, whose lamps give `flux` lm.
Record ProductFile(int articles, double flux) {
    const auto imported = [&] {
        const auto product = Imported(kEulumdat);
        ComPtr<ILampData> lamp;
        Check(EmitterOf(product)->get_LampData(0, &lamp));
        Check(lamp->put_TotalFlux(flux));
        return product;
    };
    const auto product = imported();
    for (int i = 1; i < articles; ++i) Check(product->AddDataItem(ItemOf(imported())));
    return Record(CGlobalStorage::FromObject(product, FALSE).Lock().Get());
}

// Where the root's size lies in a compound file, by its header.
std::size_t RootSizeAt(const Record& file) {
    const std::size_t sectorSize = std::size_t{1} << LittleEndian16(file, 30);
    return (LittleEndian32(file, 48) + 1) * sectorSize + 120;
}

// The root's size cut short to end inside the mini stream's last sector: every byte of a stream that lies past it
// would be read a sector later than the file puts it, or not at all. Each road refuses the file or reads it whole.
TEST(OutsideFiles, ARootSizeThatEndsInsideAMiniSectorIsRefusedOrReadAsTheFileHoldsIt) {
    const Record whole = ProductFile(1, 10'000);
    const std::size_t at = RootSizeAt(whole);
    const std::uint32_t size = LittleEndian32(whole, at);
    ASSERT_EQ(size % 64, 0u) << "as the platform's writer makes it";
    int refused = 0;
    for (const std::uint32_t cut : {1u, 32u, 63u}) {
        Record file = whole;
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>((size - cut) >> 8 * i);
        for (const auto& [road, loaded] : ByEveryRoad(file)) {
            if (loaded.answer == STG_E_DOCFILECORRUPT) {
                ++refused;
                continue;
            }
            EXPECT_EQ(loaded.answer, S_OK) << road << ", cut by " << cut;
            EXPECT_EQ(loaded.articles, 1) << road << ", cut by " << cut;
            EXPECT_EQ(loaded.flux, 10'000) << road << ", cut by " << cut;
        }
    }
    EXPECT_GT(refused, 0) << "the last of the mini stream's streams reaches past some cut";
}

// An article's name beside one that begins beyond ASCII: the platforms order such a pair each by its own table, and a
// search that trusts the order misses one side. Both articles load by every road, whichever of the two is renamed.
TEST(OutsideFiles, AnArticleNamedBeyondASCIIBesideAnASCIIOneIsFoundByEveryRoad) {
    const Record two = ProductFile(2, 10'000);
    for (const wchar_t* renamed : {L"DataItem0", L"DataItem1"}) {
        const Record file = Respelled(two, renamed, L"DataItem\u00e9");
        for (const auto& [road, loaded] : ByEveryRoad(file)) {
            EXPECT_EQ(loaded.answer, S_OK) << road;
            EXPECT_EQ(loaded.articles, 2) << road << " with " << renamed << " renamed";
            EXPECT_EQ(loaded.flux, 10'000) << road;
        }
    }
}

}  // namespace
}  // namespace fixtara
