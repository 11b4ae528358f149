#include <gtest/gtest.h>

#include <functional>

#include "foundation/storage/compound_check.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"
#include "support/compound_files.h"
#include "support/expect.h"
#include "support/luminaires.h"
#include "support/products.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

using File = HandMadeFile;

HRESULT CheckOf(Bytes file) { return CODE_OF(CheckCompoundFile(file)); }

// The platform's own reader, on a file that the check lets through.
Record ReadByThePlatform(const Record& file, const wchar_t* folder, const wchar_t* stream) {
    CGlobalStorage block;
    block.SetData(file);
    return ReadAllBytes(OpenSubStream(OpenSubStorage(block.OpenDocfile(), folder), stream));
}

struct Case {
    const char* what;
    std::uint32_t sectorSize;
    std::function<void(File&)> damage;
    HRESULT expected;
};

const Case kCases[] = {
    {"as made", 512, [](File&) {}, S_OK},
    {"with 4096-byte sectors", 4096, [](File&) {}, S_OK},
    {"with its last sector cut short", 512, [](File& f) { f.resize(f.size() - 100); }, S_OK},
    {"with a stream whose chain ends before its size", 512, [](File& f) { f.Put(f.Fat(7), kEndOfChain); }, S_OK},
    {"of version 3 with a stream whose size has a high half", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kSize) + 4, 0x10); }, S_OK},
    {"with FAT entries past the end of the file that go round", 512,
     [](File& f) { f.Put(f.Fat(100), 101), f.Put(f.Fat(101), 100); }, S_OK},
    {"with mini FAT entries that no chain uses and that go round", 512, [](File& f) { f.Put(f.MiniFat(9), 9); }, S_OK},
    {"with an unused entry outside the tree that points at itself", 4096,
     [](File& f) { f.Put(f.Of(File::Id(9), File::kLeft), 9), f.at(f.Of(File::Id(9), File::kType)) = 7; }, S_OK},

    {"without the signature", 512, [](File& f) { f[7] = 0; }, STG_E_DOCFILECORRUPT},
    {"of the other byte order", 512, [](File& f) { f[28] = 0xFF, f[29] = 0xFE; }, STG_E_DOCFILECORRUPT},
    {"of version 3 with 4096-byte sectors", 512, [](File& f) { f[30] = 12; }, STG_E_DOCFILECORRUPT},
    {"of version 4 with 512-byte sectors", 4096, [](File& f) { f[30] = 9; }, STG_E_DOCFILECORRUPT},
    {"with mini sectors of 128 bytes", 512, [](File& f) { f[32] = 7; }, STG_E_DOCFILECORRUPT},
    {"with another mini stream cutoff", 512, [](File& f) { f.Put(56, 2048); }, STG_E_DOCFILECORRUPT},
    {"of version 3 with a count of directory sectors", 512, [](File& f) { f.Put(40, 1); }, STG_E_DOCFILECORRUPT},
    {"shorter than its header", 512, [](File& f) { f.resize(300); }, STG_E_DOCFILECORRUPT},
    {"with more FAT sectors than sectors", 512, [](File& f) { f.Put(File::kFatSectors, 13); }, STG_E_DOCFILECORRUPT},
    {"with a FAT sector past the end", 512, [](File& f) { f.Put(File::kDifat, 12); }, STG_E_DOCFILECORRUPT},
    {"with a FAT sector listed twice", 512, [](File& f) { f.Put(File::kFatSectors, 2), f.Put(File::kDifat + 4, 0); },
     STG_E_DOCFILECORRUPT},
    {"with a DIFAT that goes round", 512,
     [](File& f) { f.Put(File::kFirstDifatSector, 11), f.Put(File::kDifatSectors, 2), f.Put(f.LastWordOf(11), 11); },
     STG_E_DOCFILECORRUPT},
    {"with a directory chain that goes round", 512, [](File& f) { f.Put(f.Fat(1), 1); }, STG_E_DOCFILECORRUPT},
    {"with a directory chain that does not end", 512, [](File& f) { f.Put(f.Fat(1), kFreeSector); },
     STG_E_DOCFILECORRUPT},
    {"with a directory chain that leaves the file", 512, [](File& f) { f.Put(f.Fat(1), 50); }, STG_E_DOCFILECORRUPT},
    {"with a mini FAT chain that goes round", 512, [](File& f) { f.Put(f.Fat(2), 2); }, STG_E_DOCFILECORRUPT},
    {"with a mini stream that goes round", 512, [](File& f) { f.Put(f.Fat(3), 3); }, STG_E_DOCFILECORRUPT},
    {"with a stream chain that goes round", 512, [](File& f) { f.Put(f.Fat(7), 4); }, STG_E_DOCFILECORRUPT},
    {"with a stream chain that goes round past its size", 512, [](File& f) { f.Put(f.Fat(11), 11); },
     STG_E_DOCFILECORRUPT},
    {"with a stream chain that leaves the file", 512, [](File& f) { f.Put(f.Fat(5), 60); }, STG_E_DOCFILECORRUPT},
    {"with a stream that starts past the end", 4096, [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 60); },
     STG_E_DOCFILECORRUPT},
    {"with a small stream whose chain goes round", 512, [](File& f) { f.Put(f.MiniFat(1), 0); }, STG_E_DOCFILECORRUPT},
    {"with a small stream that leaves the mini stream", 512, [](File& f) { f.Put(f.MiniFat(0), 5); },
     STG_E_DOCFILECORRUPT},
    {"with a sibling that is itself", 512, [](File& f) { f.Put(f.Of(File::kBig, File::kLeft), File::kBig); },
     STG_E_DOCFILECORRUPT},
    {"with a child whose sibling is its parent", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kRight), File::kFolder); }, STG_E_DOCFILECORRUPT},
    {"with the root as a sibling", 512, [](File& f) { f.Put(f.Of(File::kSmall, File::kLeft), File::kRoot); },
     STG_E_DOCFILECORRUPT},
    {"with a child past the directory", 512, [](File& f) { f.Put(f.Of(File::kRoot, File::kChild), 4); },
     STG_E_DOCFILECORRUPT},
    {"with a stream's child past the directory", 512, [](File& f) { f.Put(f.Of(File::kBig, File::kChild), 9); },
     STG_E_DOCFILECORRUPT},
    {"with a stream that claims more than the file holds", 4096,
     [](File& f) { f.Put(f.Of(File::kBig, File::kSize) + 4, 0x10); }, STG_E_DOCFILECORRUPT},
    {"of version 3 with a stream that claims 0xFFFFFFFF bytes", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kSize), 0xFFFFFFFF); }, STG_E_DOCFILECORRUPT},
    {"with a mini stream that claims more than the file holds", 512,
     [](File& f) { f.Put(f.Of(File::kRoot, File::kSize), 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
    {"with an entry of a type the format lacks", 512, [](File& f) { f.at(f.Of(File::kBig, File::kType)) = 3; },
     STG_E_DOCFILECORRUPT},
    {"with an unused entry in the tree", 512, [](File& f) { f.at(f.Of(File::kFolder, File::kType)) = 0; },
     STG_E_DOCFILECORRUPT},
    {"with a root that is a storage", 512, [](File& f) { f.at(f.Of(File::kRoot, File::kType)) = 1; },
     STG_E_DOCFILECORRUPT},
    {"with a name longer than an entry holds", 512, [](File& f) { f.Put(f.Of(File::kSmall, File::kNameLength), 66); },
     STG_E_DOCFILECORRUPT},

    // The platform reads the entry of sector 0x40000000 + k, 0x80000000 + k and 0xC0000000 + k as that of k.
    {"with a stream chain that wraps round to its start past its size", 512,
     [](File& f) { f.Put(f.Fat(11), 0x40000004); }, STG_E_DOCFILECORRUPT},
    {"with a stream chain that wraps round through the top bit", 4096, [](File& f) { f.Put(f.Fat(4), 0x80000004); },
     STG_E_DOCFILECORRUPT},
    {"with a stream that starts at a wrapped number", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 0xC0000004); }, STG_E_DOCFILECORRUPT},
    {"with a mini stream chain that wraps round", 512, [](File& f) { f.Put(f.Fat(3), 0x40000003); },
     STG_E_DOCFILECORRUPT},
    {"with a small stream whose chain wraps round", 512, [](File& f) { f.Put(f.MiniFat(1), 0x40000000); },
     STG_E_DOCFILECORRUPT},
    {"with a directory chain that wraps round", 512, [](File& f) { f.Put(f.Fat(1), 0x40000001); },
     STG_E_DOCFILECORRUPT},
    {"with a mini FAT chain that wraps round", 512, [](File& f) { f.Put(f.Fat(2), 0x40000002); }, STG_E_DOCFILECORRUPT},
    {"with a DIFAT sector that ends its chain", 512,
     [](File& f) {
         f.Put(File::kFirstDifatSector, 11), f.Put(File::kDifatSectors, 1), f.Put(f.LastWordOf(11), kEndOfChain);
     },
     S_OK},
    {"with a DIFAT chain that wraps round", 512,
     [](File& f) {
         f.Put(File::kFirstDifatSector, 11), f.Put(File::kDifatSectors, 1), f.Put(f.LastWordOf(11), 0x4000000B);
     },
     STG_E_DOCFILECORRUPT},

    // Found by damaging the file at random. Wine's reader, let at them, overflows its stack or never comes back.
    {"whose tree goes round through a sibling and a child (Wine's reader overflows its stack)", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kRight), File::kSmall); }, STG_E_DOCFILECORRUPT},
    {"whose stream has the root as its child (Wine's transacted open never comes back)", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kChild), File::kRoot); }, STG_E_DOCFILECORRUPT},
    {"with a sibling far past the directory (Wine's reader hangs)", 512,
     [](File& f) { f.Put(f.Of(File::kFolder, File::kRight), 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
    {"cut short in a sibling index of its directory (Wine's reader hangs)", 512,
     [](File& f) { f.resize(f.Of(File::kBig, File::kRight) + 1); }, STG_E_DOCFILECORRUPT},
};

TEST(CompoundCheck, RefusesWhatTheFormatRulesOutAndKeepsWhatThePlatformReads) {
    for (const Case& c : kCases) {
        File file(c.sectorSize);
        c.damage(file);
        EXPECT_EQ(CheckOf(file), c.expected) << "a file " << c.what;
    }
}

TEST(CompoundCheck, BoundsTheDepthOfTheDirectoryTreeButNotItsSize) {
    for (const Line line : {Line::kRightSiblings, Line::kLeftSiblings, Line::kNested}) {
        EXPECT_EQ(CheckOf(LineOfEntries(kDeepestDirectoryEntry, line)), S_OK) << static_cast<int>(line);
        EXPECT_EQ(CheckOf(LineOfEntries(kDeepestDirectoryEntry + 1, line)), STG_E_DOCFILECORRUPT)
            << static_cast<int>(line);
    }
    const Record balanced = BalancedEntries(20000);
    EXPECT_EQ(CheckOf(balanced), S_OK);
    CGlobalStorage block;
    block.SetData(balanced);
    EXPECT_EQ(ReadAllBytes(OpenSubStream(block.OpenDocfile(), L"E020000")).size(), 0u) << "the platform reads it";
}

TEST(CompoundCheck, TheHandMadeFilesAreReadByThePlatform) {
    for (const std::uint32_t sectorSize : {512u, 4096u}) {
        EXPECT_EQ(ReadByThePlatform(File(sectorSize), L"Folder", L"Big"), Record(std::vector<std::uint8_t>(4096, 'b')))
            << sectorSize;
    }
}

TEST(CompoundCheck, PassesWhatTheLibraryAndThePlatformWrite) {
    EXPECT_EQ(CheckOf(CGlobalStorage::FromObject(Imported(kEulumdat), FALSE).Lock().Get()), S_OK);

    const ScratchFolder folder;
    const Bstr path = folder.Path(L"wide.cfb");
    STGOPTIONS options{STGOPTIONS_VERSION, 0, 4096, nullptr};
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateStorageEx(path.Get(), kCreate, STGFMT_DOCFILE, 0, &options, nullptr, IID_PPV_ARGS(&root)), S_OK);
    WriteAllBytes(CreateSubStream(CreateSubStorage(root, L"Folder"), L"Big"), Record().Zeros(70000));
    WriteAllBytes(CreateSubStream(root, L"Small"), Record().Zeros(10));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.Reset();
    const Record written = folder.Read(L"wide.cfb");
    EXPECT_EQ(written.at(30), 12) << "4096-byte sectors";
    EXPECT_EQ(CheckOf(written), S_OK);
    EXPECT_EQ(CODE_OF(CheckCompoundFile(path.Get())), S_OK);
}

TEST(CompoundCheck, AFileByPathIsReadInPlace) {
    const ScratchFolder folder;
    File damaged;
    damaged.Put(damaged.Fat(1), 1);
    EXPECT_EQ(CODE_OF(CheckCompoundFile(folder.Write(L"damaged.cfb", damaged).Get())), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(CODE_OF(CheckCompoundFile(folder.Write(L"whole.cfb", File()).Get())), S_OK);
    EXPECT_EQ(CODE_OF(CheckCompoundFile(folder.Path(L"missing.cfb").Get())), kFileNotFound);
}

}  // namespace
}  // namespace fixtara
