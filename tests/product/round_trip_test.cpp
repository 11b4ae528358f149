#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "support/luminaires.h"
#include "support/products.h"
#include "support/whole_tree.h"

namespace fixtara {
namespace {

// Every road that a product takes out and back in, with the largest change of intensity that it may bring in cd/lm:
// the compound file forms are exact, XML keeps its own digits, EULUMDAT text one decimal of cd/klm (so that a value
// too small to be written may leave a direction dark).
struct Road {
    const char* name;
    double tolerance;
    std::function<void(IProduct6* from, IProduct6* to, const ScratchFolder& folder)> travel;
};

const Road kRoads[] = {
    {"compound file", 0,
     [](IProduct6* from, IProduct6* to, const ScratchFolder& folder) {
         Check(As<IPersistFile>(from)->Save(folder.Path(L"a.fxd").Get(), FALSE));
         Check(to->LoadFile(folder.Path(L"a.fxd").Get()));
     }},
    {"XML", 2e-6,
     [](IProduct6* from, IProduct6* to, const ScratchFolder& folder) {
         Check(from->SaveXMLFile(folder.Path(L"a.xml").Get()));
         Check(to->LoadFile(folder.Path(L"a.xml").Get()));
     }},
    {"byte array", 0,
     [](IProduct6* from, IProduct6* to, const ScratchFolder&) {
         Variant bytes;
         Check(from->SaveSafeArray(&bytes));
         Check(to->LoadFromSafearray(&bytes));
     }},
    {"stream", 0,
     [](IProduct6* from, IProduct6* to, const ScratchFolder&) {
         const auto stream = CreateMemoryStream();
         Check(As<IPersistStream>(from)->Save(stream, TRUE));
         Rewind(stream);
         Check(As<IPersistStream>(to)->Load(stream));
     }},
    {"clipboard data", 0,
     [](IProduct6* from, IProduct6* to, const ScratchFolder&) {
         FORMATETC format{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Fixtara")), nullptr, DVASPECT_CONTENT, -1,
                          TYMED_HGLOBAL};
         STGMEDIUM medium{};
         Check(As<IDataObject>(from)->GetData(&format, &medium));
         Check(As<IDataObject>(to)->SetData(&format, &medium, TRUE));
     }},
    {"copy", 0, [](IProduct6* from, IProduct6* to, const ScratchFolder&) { Check(to->Copy(from)); }},
    {"EULUMDAT text", 1e-4,
     [](IProduct6* from, IProduct6* to, const ScratchFolder& folder) {
         Check(EmitterOf(from)->SaveFile(folder.Path(L"a.ldt").Get(), 0));
         Check(to->LoadFile(folder.Path(L"a.ldt").Get()));
     }},
};

// Intensities over the whole sphere, interpolated linearly: a table of one plane is never interpolated across planes,
// so the quadratic form of a rotationally symmetric table depends on how many planes it lists. A direction outside
// the table keeps its failure code.
std::vector<std::pair<HRESULT, double>> Intensities(IPhotometricObj* photometry) {
    std::vector<std::pair<HRESULT, double>> values;
    for (double c = 0; c < 2 * std::numbers::pi; c += 0.07) {
        for (double gamma = 0; gamma <= std::numbers::pi; gamma += 0.03) {
            double value = 0;
            const HRESULT result = photometry->get_I(c, gamma, 0, &value);
            values.emplace_back(result, value);
        }
    }
    return values;
}

std::vector<std::pair<HRESULT, double>> Intensities(IProduct* product) {
    return Intensities(GET(EmitterOf(product), PhotometricObj));
}

void ExpectEveryRoadKeepsTheLight(const std::string& name, IProduct6* product) {
    const auto expected = Intensities(product);
    ASSERT_TRUE(std::ranges::any_of(expected, [](const auto& each) { return each.second > 0; })) << name;
    for (const Road& road : kRoads) {
        const ScratchFolder folder;
        const auto copy = NewProduct();
        road.travel(product, copy, folder);
        const auto actual = Intensities(copy);
        ASSERT_EQ(actual.size(), expected.size());
        double change = 0;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            const bool darkened = actual[i].first == kInvalidIndex && expected[i].second <= road.tolerance;
            if (!darkened) {
                ASSERT_EQ(actual[i].first, expected[i].first) << name << " by " << road.name;
            }
            change = std::max(change, std::abs(actual[i].second - expected[i].second));
        }
        EXPECT_LE(change, road.tolerance) << name << " by " << road.name;
    }
}

TEST(RoundTrip, EveryFormatKeepsTheLightOfEveryKindOfFile) {
    for (const auto& [name, text] : {std::pair{"EULUMDAT", kEulumdat},
                                     {"IES", kIES},
                                     {"TM14", kTM14},
                                     {"LTLI", kLTLI},
                                     {"IES with uneven steps", IESOf(CosineRadiator, 22.5, 2.5)},
                                     {"IES with angles between tenths", IESOf(CosineRadiator, 22.5, 1.125)}}) {
        ExpectEveryRoadKeepsTheLight(name, Imported(text));
    }
}

// FIXTARA_SAMPLES may name a folder of photometric files from elsewhere, to be taken the same way.
TEST(RoundTrip, EveryFormatKeepsTheLightOfTheSamples) {
    const char* folder = std::getenv("FIXTARA_SAMPLES");
    if (!folder) GTEST_SKIP() << "FIXTARA_SAMPLES names no folder";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (extension != ".ldt" && extension != ".ies" && extension != ".cib" && extension != ".ltl") continue;
        const Bstr path(entry.path().wstring());
        const auto product = NewProduct();
        const auto alone = CreateInstance<PhotometricObj, IPhotometricObj>();
        ASSERT_EQ(product->LoadFile(path.Get()), S_OK) << entry.path();
        ASSERT_EQ(alone->LoadFile(path.Get()), S_OK) << entry.path();
        EXPECT_EQ(Intensities(product), Intensities(alone)) << entry.path() << " in a product, and read alone";
        ExpectEveryRoadKeepsTheLight(entry.path().filename().string(), product);
    }
}

// From where two texts part, a little of each. The hash of the content at the head of a file is left out.
std::pair<std::string, std::string> WhereTheyPart(const std::string& one, const std::string& other) {
    const std::string_view a = std::string_view(one).substr(one.find("<Product")),
                           b = std::string_view(other).substr(other.find("<Product"));
    const std::size_t at = std::ranges::mismatch(a, b).in1 - a.begin();
    return {std::string(a.substr(at, 80)), std::string(b.substr(at, 80))};
}

// Straight from an import, with a mounting type that has only a height and one that has only a distance. The
// compound file's checksum is never read back, so the second file's is that of a new product.
TEST(RoundTrip, AProductReadFromItsOwnFileWritesTheSameFile) {
    const auto product = Imported(IESOf(CosineRadiator));
    Check(product->put_DefaultMountingHeight(MT_STANDING, 3));
    Check(product->put_DefaultDistance(MT_PENDANT, 0.5));
    const auto lamp = GET(EmitterOf(product), LampData, 0);
    EXPECT_EQ(GET(lamp, index), 0);
    EXPECT_EQ(GET(lamp, LightEmittingObj), As<ILightEmittingObj>(EmitterOf(product)));

    const ScratchFolder folder;
    const auto fromXML = NewProduct();
    Check(product->SaveXMLFile(folder.Path(L"a.xml").Get()));
    Check(fromXML->LoadFile(folder.Path(L"a.xml").Get()));
    Check(fromXML->SaveXMLFile(folder.Path(L"b.xml").Get()));
    const std::string first = folder.ReadText(L"a.xml"), second = folder.ReadText(L"b.xml");
    const auto [there, here] = WhereTheyPart(second, first);
    EXPECT_EQ(there, here);
    EXPECT_TRUE(second == first);

    Tree stored = TreeOf(Saved(product)), again = TreeOf(Saved(Reloaded(product)));
    stored.erase(L"/Checksum");
    again.erase(L"/Checksum");
    EXPECT_EQ(WhereTheyPart(again, stored), std::vector<std::wstring>());
}

// A host's own elements beside a product, under names that Wine's platform and Windows fold and order differently:
// Wine keeps "\u00e9" and "\u00c9" apart and lists "\u00d6ffnung" before "\u00e4u\u00dferer".
TEST(RoundTrip, AProductSavesBesideNamesBeyondASCIIAndLoadsByEveryRoad) {
    const wchar_t* const names[] = {
        L"\u00d6ffnung", L"\u00e4u\u00dferer", L"\u00e9", L"\u00c9", L"\uff41", L"\uff21", L"\u2170", L"\u2160"};
    const auto product = Imported(kEulumdat);
    const ScratchFolder folder;
    const Bstr path = folder.Path(L"beside.fxd");
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateStorageEx(path.Get(), kCreate, STGFMT_DOCFILE, 0, nullptr, nullptr, IID_PPV_ARGS(&root)),
                  S_OK);
        for (const wchar_t* name : names) PutStream(root, name, Ascii("host"));
        ASSERT_EQ(CODE_OF(SaveObjectToStorage(product, root, FALSE)), S_OK);
        const Tree tree = TreeOf(root);
        for (const wchar_t* name : names) EXPECT_EQ(tree.at(std::wstring(L"/") + name), Ascii("host"));
    }
    Variant bytes = BytesToVariant(folder.Read(L"beside.fxd"));
    const std::function<HRESULT(IProduct6*)> roads[] = {
        [&](IProduct6* to) { return to->LoadFile(path.Get()); },
        [&](IProduct6* to) { return As<IPersistFile>(to)->Load(path.Get(), STGM_READ | STGM_SHARE_DENY_WRITE); },
        [&](IProduct6* to) { return to->LoadFromSafearray(&bytes); },
    };
    for (const auto& road : roads) {
        const auto loaded = NewProduct();
        EXPECT_EQ(road(loaded), S_OK);
        EXPECT_EQ(GET(loaded, NrDataItems), 1);
    }
}

// Of each object, what the road can carry: XML has no textures and no pictures. The tree has been loaded once, so
// that its lamps know their places and its checksum is the one that a compound file leaves.
TEST(RoundTrip, AWholeTreeSurvivesTheFileCopyAndXML) {
    const auto product = Reloaded(WholeTree());
    const Tree stored = TreeOf(Saved(product));
    const std::wstring xml = XMLOf(ElementOf(product));
    EXPECT_TRUE(stored.contains(L"/DataItem0/Model3D/TextureMan/Texture0/Previews/64"));
    EXPECT_TRUE(stored.contains(L"/DataItem0/DataItem0/CONTENTS"));
    EXPECT_TRUE(stored.contains(L"/FilterController/FilterRelationObj0/CONTENTS"));
    EXPECT_NE(xml.find(L"<LightEmittingObjData SizeX='0.400' SizeY='0.100' SizeZ='0.000' PosX='0.250'"),
              std::wstring::npos);
    for (const Road& road : kRoads) {
        const std::string_view name = road.name;
        if (name != "compound file" && name != "copy" && name != "XML") continue;
        const ScratchFolder folder;
        const auto copy = NewProduct();
        road.travel(product, copy, folder);
        EXPECT_EQ(GET(As<ILightEmittingObj7>(GET(ItemOf(copy), LightEmittingObj, 1)), NrAvailableFilter), 1) << name;
        EXPECT_EQ(XMLOf(ElementOf(copy)), xml) << name;
        if (name != "XML") {
            EXPECT_EQ(TreeOf(Saved(copy)), stored) << name;
        }
    }
}

}  // namespace
}  // namespace fixtara
