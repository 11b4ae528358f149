#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/compound_check.h"
#include "foundation/storage/files.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/growing_lock_bytes.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/read_storage.h"
#include "foundation/storage/storage_enum_helper.h"
#include "support/compound_files.h"
#include "support/expect.h"
#include "support/luminaires.h"
#include "support/products.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

// What a reader shows of an element: its type, its class, and a stream's size and bytes.
struct Shown {
    DWORD type;
    CLSID classId;
    std::uint64_t size;
    Record bytes;
    bool operator==(const Shown&) const = default;
};
using Listing = std::map<std::wstring, Shown>;

void List(IStorage* storage, const std::wstring& path, Listing& listing) {
    STATSTG stat{};
    Check(storage->Stat(&stat, STATFLAG_NONAME));
    listing[path] = {STGTY_STORAGE, stat.clsid, 0, {}};
    for (CStorageEnumHelper element(storage); element.Next();) {
        const std::wstring below = path + L'/' + element.GetName();
        if (element.IsStorage()) {
            List(OpenSubStorage(storage, element.GetName().c_str()), below, listing);
        } else {
            listing[below] = {STGTY_STREAM, element.GetStat().clsid, element.GetStat().cbSize.QuadPart,
                              ReadAllBytes(OpenSubStream(storage, element.GetName().c_str()))};
        }
    }
}

Listing ListingOf(IStorage* storage) {
    Listing listing;
    List(storage, L"", listing);
    return listing;
}

// The library's reading of the file, and the platform's. The block outlives the storage.
ComPtr<IStorage> ReadByUs(const Record& file) {
    static std::vector<CGlobalStorage> blocks;
    blocks.emplace_back().SetData(file);
    return blocks.back().OpenDocfile();
}

Listing ListedByThePlatform(const Record& file) {
    CGlobalStorage block;
    block.SetData(file);
    return ListingOf(EditDocfile(block.Get()));
}

constexpr CLSID kSomeClass = {0x01234567, 0x89ab, 0xcdef, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};

// Streams of the sizes around the mini stream's cutoff, empty ones, a storage of each depth to 40 with a class, and
// names beyond ASCII in no order of creation, created by the platform's writer as they come.
void FillOddShapes(IStorage* root) {
    for (const std::uint32_t size : {0u, 1u, 63u, 64u, 4095u, 4096u, 4097u, 70000u}) {
        Record bytes;
        for (std::uint32_t i = 0; i < size; ++i) bytes.U8(static_cast<std::uint8_t>(i * 7 + size));
        WriteAllBytes(CreateSubStream(root, L"S" + std::to_wstring(size)), bytes);
    }
    std::vector<ComPtr<IStorage>> deep{root};  // a storage stays open while anything inside it is open
    for (int depth = 0; depth < 40; ++depth) {
        deep.push_back(CreateSubStorage(deep.back(), L"D" + std::to_wstring(depth)));
        Check(deep.back()->SetClass(kSomeClass));
        WriteAllBytes(CreateSubStream(deep.back(), L"\u00e9t\u00e9"), Record().I32(depth));
    }
    for (const wchar_t* name : {L"\u00c9a", L"b", L"\u00e9", L"\u00d6ffnung", L"A_", L"\uff41", L"\u00c9", L"zZ1",
                                L"\u00e4u\u00dferer", L"a\u00e9", L"M\u00dc", L"m\u00fc", L"~", L"Zz"}) {
        WriteAllBytes(CreateSubStream(root, name), Record().Str(name));
    }
    Check(root->SetClass(kSomeClass));
}

Record WrittenByThePlatform(const std::function<void(IStorage*)>& fill) {
    const auto bytes = Make<GrowingLockBytes>();
    {
        ComPtr<IStorage> root;
        Check(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &root));
        fill(root);
        Check(root->Commit(STGC_DEFAULT));
    }
    return Record(bytes->Content());
}

Record OfVersion4(const std::function<void(IStorage*)>& fill) {
    const ScratchFolder folder;
    const Bstr path = folder.Path(L"wide.cfb");
    STGOPTIONS options{STGOPTIONS_VERSION, 0, 4096, nullptr};
    {
        ComPtr<IStorage> root;
        Check(StgCreateStorageEx(path.Get(), kCreate, STGFMT_DOCFILE, 0, &options, nullptr, IID_PPV_ARGS(&root)));
        fill(root);
        Check(root->Commit(STGC_DEFAULT));
    }
    return folder.Read(L"wide.cfb");
}

Record ProductOf(int articles) {
    const auto product = Imported(kEulumdat);
    for (int i = 1; i < articles; ++i) Check(product->AddDataItem(ItemOf(Imported(kEulumdat))));
    return Record(CGlobalStorage::FromObject(product, FALSE).Lock().Get());
}

// For every file that the platform's writer makes, the library reads the names, types, classes, sizes and bytes that
// the platform's own reader reads.
TEST(ReadStorage, ReadsWhatThePlatformsWriterMakesAsThePlatformReadsIt) {
    const std::pair<const char*, Record> files[] = {
        {"a product of one article", ProductOf(1)},
        {"a product of 1,000 articles", ProductOf(1000)},
        {"the library's save of names beyond ASCII",
         Record(WriteDocfile([](IStorage* root) { SaveBalanced(root, FillOddShapes); })->Content())},
        {"odd shapes", WrittenByThePlatform(FillOddShapes)},
        {"odd shapes of version 4", OfVersion4(FillOddShapes)},
    };
    for (const auto& [what, file] : files) {
        const Listing ours = ListingOf(ReadByUs(file)), theirs = ListedByThePlatform(file);
        EXPECT_GT(ours.size(), 1u) << what;
        EXPECT_TRUE(ours == theirs) << what;
        for (const auto& [path, shown] : theirs) {
            const auto found = ours.find(path);
            if (found == ours.end() || !(found->second == shown)) ADD_FAILURE() << what << ": " << path;
        }
    }
}

// Entries that a search by the tree's order would miss are found and listed; what lies below a stream is no element.
TEST(ReadStorage, FindsAndListsTheElementsThatEachTreeLinks) {
    for (const auto& [left, right] : {std::pair{L"\u00e9", L"z"}, std::pair{L"z", L"\u00e9"}}) {
        const auto root = ReadByUs(FileOfEntries({{right, 2, 2}, {left, 2}}, 1));
        EXPECT_EQ(ListingOf(root).size(), 3u);
        for (const wchar_t* name : {left, right}) EXPECT_EQ(CODE_OF(OpenSubStream(root, name)), S_OK);
    }
    // Linked in the order of their code units, as some writers link them, where the format puts "CHECKSUM" first.
    const auto caseOrder = ReadByUs(FileOfEntries({{L"Checksum", 2, 2}, {L"CONTENTS", 2}}, 1));
    for (const wchar_t* name : {L"Checksum", L"CONTENTS"}) EXPECT_EQ(CODE_OF(OpenSubStream(caseOrder, name)), S_OK);
    const auto underStream = ReadByUs(FileOfEntries({{L"S", 2, kNoSibling, kNoSibling, 2}, {L"T", 2}}, 1));
    EXPECT_EQ(ListingOf(underStream).size(), 2u);
    EXPECT_EQ(CODE_OF(OpenSubStream(underStream, L"T")), STG_E_FILENOTFOUND);

    // Two names alike, each on a side that the check cannot tell: the file holds two elements where one may be.
    const Record twins = FileOfEntries({{L"a", 2, 2, 3}, {L"\u00e9", 2}, {L"\u00e9", 2}}, 1);
    EXPECT_EQ(CODE_OF(CheckCompoundFile(twins)), S_OK);
    EXPECT_EQ(CODE_OF(ReadByUs(twins)), STG_E_DOCFILECORRUPT);
}

// A stream is the bytes of its chain up to its size, each where the format puts it.
TEST(ReadStorage, ReadsEachStreamByItsChainUpToItsSize) {
    HandMadeFile shortChain;
    shortChain.Put(shortChain.Fat(7), kEndOfChain);
    EXPECT_EQ(ReadAllBytes(OpenSubStream(OpenSubStorage(ReadByUs(shortChain), L"Folder"), L"Big")),
              Record(std::vector<std::uint8_t>(4 * 512, 'b')));

    HandMadeFile moved;
    moved.Put(moved.Of(HandMadeFile::kSmall, HandMadeFile::kStart), 1);
    moved.Put(moved.Of(HandMadeFile::kSmall, HandMadeFile::kSize), 6);
    moved.Put(moved.Of(HandMadeFile::kRoot, HandMadeFile::kSize), 70);
    std::fill_n(moved.begin() + 4 * 512 + 64, 6, 'm');
    EXPECT_EQ(ReadAllBytes(OpenSubStream(ReadByUs(moved), L"Small")), Ascii("mmmmmm"));

    const ScratchFolder folder;
    const Bstr path = folder.Write(L"moved.cfb", moved);
    EXPECT_EQ(ReadAllBytes(OpenSubStream(OpenCompoundFile(path.Get()), L"Small")), Ascii("mmmmmm"));
}

// The roads of a compound file into a storage: its bytes, a block, and its path in the modes that hosts open it in.
std::vector<std::pair<std::string, HRESULT>> ReadByEveryRoad(const Record& file,
                                                             const std::function<void(IStorage*)>& look) {
    const ScratchFolder folder;
    const Bstr path = folder.Write(L"file.cfb", file);
    std::vector<std::pair<std::string, HRESULT>> answers;
    const auto read = [&](std::string road, const std::function<ComPtr<IStorage>()>& open) {
        answers.emplace_back(std::move(road), Guard([&] { look(open()); }));
    };
    read("from bytes", [&] { return ReadStorage(file); });
    read("from a block", [&] { return ReadByUs(file); });
    for (const DWORD mode : {STGM_READ | STGM_SHARE_DENY_WRITE, STGM_READ | STGM_SHARE_EXCLUSIVE,
                             STGM_PRIORITY | STGM_READ, STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READ,
                             STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READWRITE}) {
        read("by path in mode " + std::to_string(mode), [&] { return OpenCompoundFile(path.Get(), mode); });
    }
    return answers;
}

// A stream that claims 100,000 bytes over a chain of 4,096, in a file padded with zeros past its size: every road
// reads the 4,096 bytes that its chain holds, for the file holds them all.
TEST(ReadStorage, AStreamWhoseChainEndsBeforeItsSizeReadsAlikeByEveryRoad) {
    HandMadeFile file;
    file.Put(file.Of(HandMadeFile::kBig, HandMadeFile::kSize), 100'000);
    file.resize(224'256);
    for (const auto& [road, answer] : ReadByEveryRoad(file, [](IStorage* root) {
             EXPECT_EQ(ReadAllBytes(OpenSubStream(OpenSubStorage(root, L"Folder"), L"Big")),
                       Record(std::vector<std::uint8_t>(4096, 'b')));
         })) {
        EXPECT_EQ(answer, S_OK) << road;
    }
}

// What other writers make: a storage's elements in one line of siblings, as an unbalanced writer links them, and a
// hundred thousand empty streams, which need no memory of their own.
TEST(ReadStorage, ReadsALineOfElementsAndAHundredThousandEmptyStreamsByEveryRoad) {
    const std::pair<Record, std::size_t> files[] = {{LineOfEntries(12'000, Line::kRightSiblings), 12'000},
                                                    {BalancedEntries(100'000), 100'000}};
    for (const auto& [file, count] : files) {
        for (const auto& [road, answer] : ReadByEveryRoad(file, [&](IStorage* root) {
                 std::size_t listed = 0;
                 for (CStorageEnumHelper element(root); element.Next();)
                     listed += element.GetStat().cbSize.QuadPart == 0;
                 EXPECT_EQ(listed, count);
                 EXPECT_EQ(ReadAllBytes(OpenSubStream(root, L"E000001")).size(), 0u);
             })) {
            EXPECT_EQ(answer, S_OK) << road << ", " << count;
        }
    }
}

// A stream read where its bytes lie in the file is copied on its first change; the file and other readings keep them.
TEST(ReadStorage, AStreamKeepsItsFileAsItWasWhenItIsChanged) {
    const Record file = WrittenByThePlatform(FillOddShapes);
    const Record original = ListedByThePlatform(file).at(L"/S70000").bytes;
    const auto root = ReadByUs(file);
    ComPtr<IStream> stream;
    ASSERT_EQ(OpenSubStream(root, false, L"S70000", &stream), S_OK);
    LARGE_INTEGER at{.QuadPart = -1};
    EXPECT_EQ(stream->Seek(at, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION) << "before the start";
    at.QuadPart = 70001;
    ULONG read = 1;
    std::uint8_t byte = 0;
    ASSERT_EQ(stream->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream->Read(&byte, 1, &read), S_OK);
    EXPECT_EQ(read, 0u) << "past the end";
    at.QuadPart = 69998;
    ASSERT_EQ(stream->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->Write("abcd", 4, nullptr), S_OK);
    Record changed = original;
    changed.resize(70002);
    std::copy_n("abcd", 4, changed.begin() + 69998);
    Rewind(stream);
    EXPECT_EQ(ReadAllBytes(stream), changed);
    EXPECT_EQ(ReadAllBytes(OpenSubStream(ReadByUs(file), L"S70000")), original);
    EXPECT_EQ(ListedByThePlatform(file).at(L"/S70000").bytes, original);
}

}  // namespace
}  // namespace fixtara
