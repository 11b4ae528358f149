#include <gtest/gtest.h>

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
        const auto root = block.OpenDocfile();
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
            {"a line of entries that overflows the platform's stack", LineOfEntries(10000, Line::kRightSiblings)},
            // The platform's walk answers the same element for ever.
            {"a name without an end", ProductWithEndlessName()},
            // Each stream costs the platform the whole chain: about a minute by path.
            {"streams that share one chain", StreamsOnOneChain(12000, 4096)},
            // Finding each element of the tree passes the whole line: seconds from memory, about half a minute by path.
            {"a line over a wide tree", LineOverTree(1000, 19000)}};
}

void ExpectRefusedByEveryRoad(const char* what, const Record& damaged) {
    const ScratchFolder folder;
    const std::wstring product(folder.Write(L"damaged.fxd", damaged).View());
    const std::wstring model(folder.Write(L"damaged.m3d", damaged).View());
    const auto bytes = [=] { return BytesToVariant(damaged); };

    const std::pair<const char*, std::function<HRESULT()>> roads[] = {
        {"a product's path", [=] { return NewProduct()->LoadFile(Bstr(product).Get()); }},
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

}  // namespace
}  // namespace fixtara
