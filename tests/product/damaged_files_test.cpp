#include <gtest/gtest.h>

#include <tuple>

#include "foundation/clipboard_formats.h"
#include "foundation/storage/compound_check.h"
#include "foundation/storage/global_storage.h"
#include "support/compound_files.h"
#include "support/costs.h"
#include "support/luminaires.h"
#include "support/products.h"
#include "support/scripted_storage.h"

namespace fixtara {
namespace {

// A product's file with one stream more, whose name of 32 letters leaves no room for its end.
Record ProductWithEndlessName() {
    const std::wstring letters(31, L'N');
    CGlobalStorage block = CGlobalStorage::FromObject(Imported(kEulumdat), FALSE);
    {
        const auto root = EditDocfile(block.Get());
        CreateSubStream(root, letters);
        Check(root->Commit(STGC_DEFAULT));
    }
    Record file(block.Lock().Get());
    const Record name = Record().Str(letters).U16(0);
    const auto found = std::search(file.begin(), file.end(), name.begin() + 4, name.end());
    Require(found != file.end(), E_UNEXPECTED);
    found[2 * 31] = 'N';
    return file;
}

// Files that the platform's reader does not survive, each damaged within what the format's fields allow.
std::vector<std::pair<const char*, Record>> Damaged() {
    using File = HandMadeFile;
    // A lookup of any name longer than "Small" goes round between it and its sibling "Folder" for ever.
    File roundTree;
    roundTree.Put(roundTree.Of(File::kFolder, File::kRight), File::kSmall);
    // The mini stream's one sector is followed by itself, which the platform reads for ever.
    File wrappedChain;
    wrappedChain.Put(wrappedChain.Fat(3), 0x40000003);
    // The platform's transacted open follows the child link of a stream, here back to the root, for ever.
    File streamWithChild;
    streamWithChild.Put(streamWithChild.Of(File::kBig, File::kChild), File::kRoot);
    // The platform's open takes minutes over the size that "Big" claims.
    File claimsTooMuch;
    claimsTooMuch.Put(claimsTooMuch.Of(File::kBig, File::kSize), 0xFFFFFFFF);
    return {{"a tree that goes round", roundTree},
            {"a chain that wraps round", wrappedChain},
            {"a stream whose child is the root", streamWithChild},
            {"a stream larger than the file", claimsTooMuch},
            // The platform's walk answers the same element for ever.
            {"a name without an end", ProductWithEndlessName()},
            // Each stream costs the platform the whole chain: about a minute by path.
            {"streams that share one chain", StreamsOnOneChain(12000, 4096)}};
}

// A product imported from the EULUMDAT text whose lamp gives `flux` lm, and the whole file, which the platform writes.
CGlobalStorage ProductWithFlux(double flux) {
    const auto product = Imported(kEulumdat);
    ComPtr<ILampData> lamp;
    Check(EmitterOf(product)->get_LampData(0, &lamp));
    Check(lamp->put_TotalFlux(flux));
    return CGlobalStorage::FromObject(product, FALSE);
}

ComPtr<IStorage> OpenToWrite(IStorage* parent, const wchar_t* name) {
    ComPtr<IStorage> storage;
    Check(OpenSubStorage(parent, false, name, &storage));
    return storage;
}

// The storages from the root's first article down to its lamp, held together: a storage goes with its parent.
std::vector<ComPtr<IStorage>> LampOf(IStorage* root) {
    std::vector<ComPtr<IStorage>> path{OpenToWrite(root, L"DataItem0")};
    for (const wchar_t* name : {L"LightEmittingObj0", L"LampData0"}) path.push_back(OpenToWrite(path.back(), name));
    return path;
}

// A product of 10,000 lm whose root or lamp is changed by `change`, and then written out.
Record Changed(const std::function<void(IStorage* root, IStorage* other)>& change) {
    CGlobalStorage block = ProductWithFlux(10'000), other = ProductWithFlux(55'555);
    {
        const auto root = EditDocfile(block.Get());
        change(root, EditDocfile(other.Get()));
        Check(root->Commit(STGC_DEFAULT));
    }
    return Record(block.Lock().Get());
}

void CopyStream(IStorage* from, const wchar_t* name, IStorage* to, const wchar_t* newName) {
    WriteAllBytes(CreateSubStream(to, newName), ReadAllBytes(OpenSubStream(from, name)));
}

// Files in which the platform finds other elements than the format holds, and each road answers S_OK with values
// that the file does not hold, or loses one.
std::vector<std::pair<const char*, Record>> Misread() {
    // The lamp's "CONTENTS" of 55,555 lm says it is "C"; beside it "CONTENTSZ", of 10,000 lm, says it is "CONTENTS".
    const Record lampNames = Respelled(Respelled(Changed([](IStorage* root, IStorage* other) {
                                                     const auto path = LampOf(root);
                                                     IStorage* lamp = path.back();
                                                     CopyStream(lamp, L"CONTENTS", lamp, L"CONTENTSZ");
                                                     Check(lamp->DestroyElement(L"CONTENTS"));
                                                     CopyStream(LampOf(other).back(), L"CONTENTS", lamp, L"CONTENTQ");
                                                 }),
                                                 L"CONTENTQ", L"CONTENTS", 4),
                                       L"CONTENTSZ", L"CONTENTSZ", 18);
    // The root's "DataItem0" of 55,555 lm says it is "Dat"; "DataItem0Z" of 10,000 lm says it is "DataItem0".
    const Record itemNames =
        Respelled(Respelled(Changed([](IStorage* root, IStorage* other) {
                                Check(root->RenameElement(L"DataItem0", L"DataItem0Z"));
                                const auto item = CreateSubStorage(root, L"DataItem0");
                                Check(OpenSubStorage(other, L"DataItem0")->CopyTo(0, nullptr, nullptr, item));
                            }),
                            L"DataItem0", L"DataItem0", 8),
                  L"DataItem0Z", L"DataItem0Z", 20);
    return {{"a lamp's record under a name that its length field shortens", lampNames},
            {"an article under a name that its length field shortens", itemNames}};
}

// Files whose elements lie on the wrong side of their storages' trees, where a search that trusts the order misses
// them, each with the articles it holds: every road finds them all, and the lamp of 10,000 lm.
std::vector<std::tuple<const char*, Record, long>> OutOfOrder() {
    // A second article, made where the greatest of the root's names of its length goes: right of "VersionInfo".
    const Record itemAside =
        Respelled(Changed([](IStorage* root, IStorage* other) {
                      const auto item = CreateSubStorage(root, L"VersionInfz");
                      Check(OpenSubStorage(other, L"DataItem0")->CopyTo(0, nullptr, nullptr, item));
                  }),
                  L"VersionInfz", L"DataItem1");
    // The lamp's "CONTENTS" of 10,000 lm made where the greatest name goes, and in its place a stream whose four
    // characters are the bytes of the narrow name, of 55,555 lm.
    const std::wstring greatest(31, L'Z');
    const Record lampAside =
        Respelled(Changed([&](IStorage* root, IStorage* other) {
                      const auto path = LampOf(root);
                      IStorage* lamp = path.back();
                      CopyStream(lamp, L"CONTENTS", lamp, greatest.c_str());
                      Check(lamp->DestroyElement(L"CONTENTS"));
                      CopyStream(LampOf(other).back(), L"CONTENTS", lamp, L"\x4F43\x544E\x4E45\x5354");
                  }),
                  greatest, L"CONTENTS");
    return {{"an article on the wrong side of the root's tree", itemAside, 2},
            {"a lamp's record on the wrong side, and its narrow name in its place", lampAside, 1}};
}

void ExpectRefusedByEveryRoad(const char* what, const Record& damaged) {
    const ScratchFolder folder;
    const std::wstring product(folder.Write(L"damaged.fxd", damaged).View());
    const std::wstring model(folder.Write(L"damaged.m3d", damaged).View());
    const auto bytes = [=] { return BytesToVariant(damaged); };

    const std::pair<const char*, std::function<HRESULT()>> roads[] = {
        {"a product's path", [=] { return NewProduct()->LoadFile(Bstr(product).Get()); }},
        {"a product's path in a mode that writes",
         [=] {
             return As<IPersistFile>(NewProduct())
                 ->Load(product.c_str(), STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READWRITE);
         }},
        {"a product's bytes",
         [=] {
             Variant array = bytes();
             return NewProduct()->LoadFromSafearray(&array);
         }},
        {"a product's stream", [=] { return As<IPersistStream>(NewProduct())->Load(CreateMemoryStream(damaged)); }},
        {"a product on the clipboard",
         [=] {
             CGlobalStorage block;
             block.SetData(damaged);
             FORMATETC format{g_cfProductData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
             return GiveMedium(NewProduct(), format, {TYMED_HGLOBAL, {.hGlobal = block.Detach()}, nullptr});
         }},
        {"a product's model by path", [=] { return Imported(kEulumdat)->LoadModel3D(Bstr(model).Get()); }},
        {"a product's model in bytes",
         [=] {
             Variant array = bytes();
             return Imported(kEulumdat)->LoadModel3DFromSafearray(&array);
         }},
        {"a data item's model by path", [=] { return NewItem()->LoadModel3D(Bstr(model).Get()); }},
        {"a data item's model in bytes",
         [=] {
             Variant array = bytes();
             return NewItem()->LoadModel3DFromSafearray(&array);
         }},
    };
    for (const auto& [road, answer] : roads)
        EXPECT_EQ(AnswerOf(answer), STG_E_DOCFILECORRUPT) << what << " by " << road;
}

TEST(DamagedFiles, AFileWhoseNamesOrTreeThePlatformMisreadsIsRefusedByEveryRoad) {
    try {
        for (const auto& [what, misread] : Misread()) ExpectRefusedByEveryRoad(what, misread);
    } catch (const ComError& e) {
        FAIL() << std::hex << e.Code;
    }
}

TEST(DamagedFiles, AnElementOnTheWrongSideOfItsTreeIsFoundByEveryRoad) {
    for (const auto& [what, file, articles] : OutOfOrder()) {
        const ScratchFolder folder;
        const Bstr path = folder.Write(L"aside.fxd", file);
        Variant bytes = BytesToVariant(file);
        const auto byPath = NewProduct(), fromBytes = NewProduct();
        ASSERT_EQ(byPath->LoadFile(path.Get()), S_OK) << what;
        ASSERT_EQ(fromBytes->LoadFromSafearray(&bytes), S_OK) << what;
        for (const auto& product : {byPath, fromBytes}) {
            EXPECT_EQ(GET(product, NrDataItems), articles) << what;
            ComPtr<ILampData> lamp;
            Check(EmitterOf(product)->get_LampData(0, &lamp));
            EXPECT_EQ(GET(lamp, TotalFlux), 10'000) << what;
        }
    }
}

// A host may open a damaged file itself and hand us its storage, whose walk then answers the same element for ever.
TEST(DamagedFiles, AWalkOfAHostsStorageEndsHoweverItIsAnswered) {
    CGlobalStorage block = CGlobalStorage::FromObject(Imported(kEulumdat), FALSE);
    const auto damaged = Make<ScriptedStorage>(block.OpenDocfile(), std::vector<std::wstring>{L"DataItem0"}, true);
    EXPECT_EQ(AnswerOf([&] { return As<IPersistStorage>(NewProduct())->Load(damaged.Get()); }), STG_E_DOCFILECORRUPT);
}

TEST(DamagedFiles, ACompoundFileThatThePlatformCannotSurviveIsRefusedByEveryRoad) {
    for (const auto& [what, damaged] : Damaged()) ExpectRefusedByEveryRoad(what, damaged);

    // And the host goes on: the same roads take a whole file.
    Variant whole;
    ASSERT_EQ(Imported(kEulumdat)->SaveSafeArray(&whole), S_OK);
    EXPECT_EQ(NewProduct()->LoadFromSafearray(&whole), S_OK);
}

// Another handle holds the file open to write, as an editor or a copy under way may: a damaged product is answered as
// damage, read once, and not tried again as a stream that others may not write; a whole one loads.
TEST(DamagedFiles, AFileHeldOpenToWriteIsAnsweredForWhatItHolds) {
    const ScratchFolder folder;
    HandMadeFile damaged;
    damaged.Put(damaged.Fat(3), 0x40000003);
    const Bstr bad = folder.Write(L"bad.fxd", damaged);
    const Bstr good =
        folder.Write(L"good.fxd", Record(CGlobalStorage::FromObject(Imported(kEulumdat), FALSE).Lock().Get()));
    for (const Bstr* path : {&bad, &good}) {
        const FileHandle writer(CreateFileW(path->Get(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(writer.Get(), INVALID_HANDLE_VALUE);
        const auto product = NewProduct();
        if (path == &bad) {
            EXPECT_EQ(product->LoadFile(path->Get()), STG_E_DOCFILECORRUPT);
        } else {
            EXPECT_EQ(product->LoadFile(path->Get()), S_OK);
            EXPECT_EQ(GET(product, NrDataItems), 1);
        }
    }
}

// A product that another holds alone is answered as the platform's open answers it, by either road, and is read
// neither as text nor as a stream.
TEST(DamagedFiles, AFileThatAnotherHoldsAloneIsAnsweredAsSuch) {
    const ScratchFolder folder;
    const Bstr path =
        folder.Write(L"held.fxd", Record(CGlobalStorage::FromObject(Imported(kEulumdat), FALSE).Lock().Get()));
    const FileHandle held(
        CreateFileW(path.Get(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(held.Get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(NewProduct()->LoadFile(path.Get()), STG_E_SHAREVIOLATION);
    EXPECT_EQ(As<IPersistFile>(NewProduct())->Load(path.Get(), STGM_READ | STGM_SHARE_DENY_WRITE),
              STG_E_SHAREVIOLATION);
}

}  // namespace
}  // namespace fixtara
