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
#include "support/user_item.h"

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

// The five roads by which a product's compound file comes from outside, each with its answer and the product.
struct Road {
    const char* name;
    HRESULT answer;
    ComPtr<IProduct6> product;
};

std::vector<Road> EveryRoad(const Record& file) {
    const ScratchFolder folder;
    const Bstr path = folder.Write(L"outside.fxd", file);
    const auto load = [](const char* name, auto&& road) {
        const auto product = NewProduct();
        const HRESULT answer = road(product);
        return Road{name, answer, product};
    };
    return {
        load("LoadFile", [&](IProduct6* p) { return p->LoadFile(path.Get()); }),
        load("IPersistFile::Load in a mode that writes",
             [&](IProduct6* p) {
                 return As<IPersistFile>(p)->Load(path.Get(), STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READWRITE);
             }),
        load("LoadFromSafearray",
             [&](IProduct6* p) {
                 Variant bytes = BytesToVariant(file);
                 return p->LoadFromSafearray(&bytes);
             }),
        load("IPersistStream::Load",
             [&](IProduct6* p) { return As<IPersistStream>(p)->Load(CreateMemoryStream(file)); }),
        load("SetData",
             [&](IProduct6* p) {
                 CGlobalStorage block;
                 block.SetData(file);
                 FORMATETC format{g_cfProductData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
                 return GiveMedium(p, format, {TYMED_HGLOBAL, {.hGlobal = block.Detach()}, nullptr});
             }),
    };
}

std::vector<std::pair<const char*, Loaded>> ByEveryRoad(const Record& file) {
    std::vector<std::pair<const char*, Loaded>> loaded;
    for (const Road& road : EveryRoad(file)) loaded.emplace_back(road.name, Holding(road.product, road.answer));
    return loaded;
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

// A file cut short inside its last sector: every road refuses it alike, or loads it as the whole file does, for a
// stream of the file is the bytes that the file holds, and no missing byte reads as zero.
TEST(OutsideFiles, AFileCutShortIsRefusedByEveryRoadOrLoadedWhole) {
    const Record whole = ProductFile(1, 10'000);
    const std::wstring xml = XMLOf(ElementOf(EveryRoad(whole).front().product));
    int refused = 0;
    for (const std::ptrdiff_t cut : {1, 7, 8, 100, 511}) {
        const Record file(std::vector<std::uint8_t>(whole.begin(), whole.end() - cut));
        const std::vector<Road> roads = EveryRoad(file);
        for (const Road& road : roads) {
            EXPECT_EQ(road.answer, roads.front().answer) << road.name << ", cut by " << cut;
            if (road.answer == STG_E_DOCFILECORRUPT) {
                ++refused;
            } else if (road.answer == S_OK) {
                EXPECT_EQ(XMLOf(ElementOf(road.product)), xml) << road.name << ", cut by " << cut;
            }
        }
    }
    EXPECT_GT(refused, 0) << "some cut reaches into a stream";
}

// The class of the host's item that keeps its storage, registered for as long as this lives.
class KeeperClass {
public:
    KeeperClass() {
        Check(CoRegisterClassObject(kKeeperClass, &ClassFactory<Keeper>::Instance(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_));
    }
    KeeperClass(const KeeperClass&) = delete;
    KeeperClass& operator=(const KeeperClass&) = delete;
    ~KeeperClass() { CoRevokeClassObject(cookie_); }

private:
    DWORD cookie_ = 0;
};

// A product of one article whose host's item keeps a storage of these streams.
Record ProductKeeping(const Keeper::Streams& streams) {
    const auto product = Imported(kEulumdat);
    Check(product->AddUserDataItem(Make<Keeper>(streams)));
    return Record(CGlobalStorage::FromObject(product, FALSE).Lock().Get());
}

const Keeper& KeeperOf(IProduct6* product) { return static_cast<Keeper&>(*GET(product, UserDataItem, 0)); }

// A host's item that keeps the storage it was loaded from reads it for as long as it holds it, by every road, and its
// streams are in the product's next save and its XML, as the file holds them.
TEST(OutsideFiles, AHostsItemThatKeepsItsStorageReadsItAfterTheLoad) {
    const KeeperClass registered;
    const Keeper::Streams streams{{L"Small", Ascii("kept")}, {L"Big", Record(std::vector<std::uint8_t>(5000, 'k'))}};
    for (const Road& road : EveryRoad(ProductKeeping(streams))) {
        ASSERT_EQ(road.answer, S_OK) << road.name;
        const Keeper& keeper = KeeperOf(road.product);
        ASSERT_TRUE(keeper.kept) << road.name;
        EXPECT_EQ(CODE_OF(keeper.Held()), S_OK) << road.name;
        EXPECT_TRUE(keeper.Held() == streams) << road.name;
        const ComPtr<IStorage> again = Saved(road.product);
        const auto item = OpenSubStorage(again, L"UserDataItem0");
        EXPECT_EQ(StreamIn(item, L"Small"), streams.at(L"Small")) << road.name;
        EXPECT_EQ(StreamIn(item, L"Big"), streams.at(L"Big")) << road.name;
        EXPECT_NE(XMLOf(ElementOf(road.product)).find(L"<Stream Name='Small' Bytes='kept'/>"), std::wstring::npos)
            << road.name;
    }
}

// A stream that claims 100,000 bytes over a chain of 4,096, in a file padded with zeros to 224,256 bytes: every road
// loads it alike, and the stream is the 4,096 bytes that its chain holds.
TEST(OutsideFiles, AStreamWhoseChainEndsBeforeItsSizeLoadsAlikeByEveryRoad) {
    const KeeperClass registered;
    const Keeper::Streams streams{{L"Big", Record(std::vector<std::uint8_t>(4096, 'k'))}};
    Record file = ProductKeeping(streams);
    // The entry of "Big": its name, NULs to its 64 bytes, and its length field.
    const Record name = Record().Str(L"Big").U16(0).Zeros(64 - 8).U16(8);
    const auto entry = std::search(file.begin(), file.end(), name.begin() + 4, name.end());
    ASSERT_NE(entry, file.end());
    for (int i = 0; i < 4; ++i) entry[120 + i] = static_cast<std::uint8_t>(100'000 >> 8 * i);
    file.resize(224'256);
    for (const Road& road : EveryRoad(file)) {
        ASSERT_EQ(road.answer, S_OK) << road.name;
        EXPECT_TRUE(KeeperOf(road.product).Held() == streams) << road.name;
    }
}

}  // namespace
}  // namespace fixtara
