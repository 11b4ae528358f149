#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "foundation/storage/compound_check.h"
#include "foundation/storage/files.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/read_storage.h"
#include "support/compound_files.h"
#include "support/expect.h"
#include "support/freed_heap.h"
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
    return ReadAllBytes(OpenSubStream(OpenSubStorage(EditDocfile(block.Get()), folder), stream));
}

// A file that is zeros but for the pieces given, which need not all be held in memory.
ReadFileBytes SparseFile(std::vector<std::pair<std::uint64_t, Bytes>> pieces) {
    return [pieces = std::move(pieces)](std::uint64_t offset, std::span<std::uint8_t> into) {
        std::ranges::fill(into, 0);
        for (const auto& [at, bytes] : pieces) {
            const std::uint64_t from = std::max(offset, at), to = std::min(offset + into.size(), at + bytes.size());
            if (from < to) std::copy_n(bytes.begin() + (from - at), to - from, into.begin() + (from - offset));
        }
        return into.size();
    };
}

// A name of 32 letters, which fills the entry's 64 bytes and leaves no room for its end.
void PutEndlessName(File& f, File::Id id, std::uint32_t lengthField = 64) {
    for (std::size_t at = 0; at < 64; at += 2)
        f.at(f.Of(id, File::Field(0)) + at) = 'N', f.at(f.Of(id, File::Field(0)) + at + 1) = 0;
    f.at(f.Of(id, File::kNameLength)) = static_cast<std::uint8_t>(lengthField);
}

// A sector past the end that no chain uses, for a DIFAT sector.
std::uint32_t AddFreeSector(File& f) {
    const auto sector = static_cast<std::uint32_t>(f.size() / f.sectorSize - 1);
    f.insert(f.end(), f.sectorSize, 0xFF);
    return sector;
}

// The root's mini stream holds nothing, and neither does the small stream that lived in it.
void EmptyTheMiniStream(File& f) {
    f.Put(f.Of(File::kRoot, File::kSize), 0), f.Put(f.Of(File::kSmall, File::kSize), 0);
}

// 110 FAT sectors, one more than the header lists: the first is the file's own, the others follow a DIFAT sector, which
// is sector 12, lists the last of them and ends with `next`. All but the first are free.
void PutDifat(File& f, std::uint32_t next) {
    const std::uint32_t difat = AddFreeSector(f);
    const std::size_t listedThere = (difat + 1) * f.sectorSize;
    for (std::uint32_t i = 1; i < 110; ++i) f.Put(i < 109 ? File::kDifat + 4 * i : listedThere, AddFreeSector(f));
    f.Put(File::kFatSectors, 110), f.Put(File::kFirstDifatSector, difat), f.Put(File::kDifatSectors, 1);
    f.Put(f.LastWordOf(difat), next);
}

void PutName(File& f, File::Id id, std::wstring_view name) {
    std::fill_n(f.begin() + f.Of(id, File::Field(0)), 64, std::uint8_t{0});
    for (std::size_t at = 0; at < name.size(); ++at) {
        f.at(f.Of(id, File::Field(0)) + 2 * at) = static_cast<std::uint8_t>(name[at]);
        f.at(f.Of(id, File::Field(0)) + 2 * at + 1) = static_cast<std::uint8_t>(name[at] >> 8);
    }
    f.at(f.Of(id, File::kNameLength)) = static_cast<std::uint8_t>(2 * name.size() + 2);
}

// "Small" moved to begin at mini sector 1 with `size` bytes, in a mini stream that the root's size ends `rootSize`
// bytes in.
void MoveSmall(File& f, std::uint32_t size, std::uint32_t rootSize) {
    f.Put(f.Of(File::kSmall, File::kStart), 1), f.Put(f.Of(File::kSmall, File::kSize), size);
    f.Put(f.Of(File::kRoot, File::kSize), rootSize);
}

// A name whose length field counts `letters` letters, with a NUL after the first `before` of them.
void PutNameWithNul(File& f, File::Id id, std::uint32_t letters, std::uint32_t before, std::uint32_t lengthField) {
    PutName(f, id, std::wstring(letters, L'N'));
    f.at(f.Of(id, File::Field(2 * before))) = 0;
    f.at(f.Of(id, File::kNameLength)) = static_cast<std::uint8_t>(lengthField);
}

// The sector copied to the file's end, its first `kept` bytes only. Answers the copy's number.
std::uint32_t CopyToTheEnd(File& f, std::uint32_t sector, std::size_t kept) {
    const auto copy = static_cast<std::uint32_t>(f.size() / f.sectorSize - 1);
    const auto from = f.begin() + static_cast<std::ptrdiff_t>((sector + 1) * f.sectorSize);
    const std::vector<std::uint8_t> bytes(from, from + static_cast<std::ptrdiff_t>(kept));
    f.insert(f.end(), bytes.begin(), bytes.end());
    return copy;
}

// The FAT moved to the file's end, cut short after its first `kept` bytes.
void CutTheFat(File& f, std::size_t kept) { f.Put(File::kDifat, CopyToTheEnd(f, 0, kept)); }

// The mini stream moved to the file's end, cut short after its first `kept` bytes.
void CutTheMiniStream(File& f, std::size_t kept) {
    const std::uint32_t copy = CopyToTheEnd(f, 3, kept);
    f.Put(f.Of(File::kRoot, File::kStart), copy), f.Put(f.Fat(copy), kEndOfChain), f.Put(f.Fat(3), kFreeSector);
}

// "Big" one sector longer, its last holding `bytes` of it: past the mini stream's cutoff, it ends inside its sector.
void GrowBig(File& f, std::uint32_t bytes) {
    const std::uint32_t last = 3 + f.BigSectors();
    f.Put(f.Fat(last), last + 1), f.Put(f.Fat(last + 1), kEndOfChain);
    f.Put(f.Of(File::kBig, File::kSize), 4096 + bytes);
    f.insert(f.end(), f.sectorSize, 'b');
}

// The directory moved to the file's end, cut short after its first `kept` bytes.
void CutTheDirectory(File& f, std::size_t kept) {
    const std::uint32_t copy = CopyToTheEnd(f, 1, kept);
    f.Put(File::kFirstDirectorySector, copy), f.Put(f.Fat(copy), kEndOfChain), f.Put(f.Fat(1), kFreeSector);
}

struct Case {
    const char* what;
    std::uint32_t sectorSize;
    std::function<void(File&)> damage;
    HRESULT expected;
    std::optional<HRESULT> read = std::nullopt;  // the library's reading, where it answers otherwise than the check
};

const Case kCases[] = {
    {"as made", 512, [](File&) {}, S_OK},
    {"with 4096-byte sectors", 4096, [](File&) {}, S_OK},
    {"with its last sector cut short past its stream's end", 512,
     [](File& f) { GrowBig(f, 512 - 100), f.resize(f.size() - 100); }, S_OK},
    {"with its last sector cut short a byte before its stream's end", 512,
     [](File& f) { GrowBig(f, 512 - 99), f.resize(f.size() - 100); }, STG_E_DOCFILECORRUPT},
    {"with its last sector cut short", 512, [](File& f) { f.resize(f.size() - 100); }, STG_E_DOCFILECORRUPT},
    {"of version 4 with its last sector cut short", 4096, [](File& f) { f.resize(f.size() - 1); },
     STG_E_DOCFILECORRUPT},
    {"with a FAT cut short past the entries that its chains use", 512, [](File& f) { CutTheFat(f, 4 * 12); }, S_OK},
    {"with a FAT cut short in the entry that ends a chain", 512, [](File& f) { CutTheFat(f, 4 * 12 - 1); },
     STG_E_DOCFILECORRUPT},
    {"with a mini stream cut short past its last small stream", 512, [](File& f) { CutTheMiniStream(f, 100); }, S_OK},
    {"with a mini stream cut short a byte before its last small stream's end", 512,
     [](File& f) { CutTheMiniStream(f, 99); }, STG_E_DOCFILECORRUPT},
    {"with a directory cut short past its last entry in use", 4096, [](File& f) { CutTheDirectory(f, 4 * 128); }, S_OK},
    {"with a directory cut short in its last entry in use", 4096, [](File& f) { CutTheDirectory(f, 4 * 128 - 1); },
     STG_E_DOCFILECORRUPT},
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
     [](File& f) {
         const std::uint32_t sector = AddFreeSector(f);
         f.Put(File::kFirstDifatSector, sector), f.Put(File::kDifatSectors, 2), f.Put(f.LastWordOf(sector), sector);
     },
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
    {"with a DIFAT sector that ends its chain", 512, [](File& f) { PutDifat(f, kEndOfChain); }, S_OK},
    {"with a DIFAT sector that ends as a free sector", 512, [](File& f) { PutDifat(f, kFreeSector); }, S_OK},
    {"with a DIFAT sector that names a further sector", 512, [](File& f) { PutDifat(f, 5); }, STG_E_DOCFILECORRUPT},
    {"with a DIFAT chain that wraps round", 512, [](File& f) { PutDifat(f, 0x4000000C); }, STG_E_DOCFILECORRUPT},

    // Wine reads as many FAT and DIFAT sectors as the header counts and follows the mini FAT's chain to its end; other
    // readers take the FAT's sectors up to the first mark in the list and as many mini FAT sectors as counted.
    {"with a DIFAT sector that its FAT sectors do not need", 512,
     [](File& f) { PutDifat(f, kEndOfChain), f.Put(File::kFatSectors, 109); }, STG_E_DOCFILECORRUPT},
    {"with FAT sectors that need a DIFAT sector and have none", 512,
     [](File& f) { PutDifat(f, kEndOfChain), f.Put(File::kDifatSectors, 0); }, STG_E_DOCFILECORRUPT},
    {"with a FAT sector listed past its count", 512, [](File& f) { f.Put(File::kDifat + 4, 0); }, STG_E_DOCFILECORRUPT},
    {"with a FAT sector listed past its count in a DIFAT sector", 512,
     [](File& f) { PutDifat(f, kEndOfChain), f.Put((12 + 1) * 512 + 4, 3); }, STG_E_DOCFILECORRUPT},
    {"with a list of FAT sectors that ends with the mark of a chain's end", 512,
     [](File& f) { f.Put(File::kDifat + 4, kEndOfChain); }, S_OK},
    {"with a mini FAT of no sectors by its count", 512, [](File& f) { f.Put(File::kMiniFatSectors, 0); },
     STG_E_DOCFILECORRUPT},
    {"with a mini FAT of two sectors by its count", 512, [](File& f) { f.Put(File::kMiniFatSectors, 2); },
     STG_E_DOCFILECORRUPT},
    {"with a count of mini FAT sectors and none", 512,
     [](File& f) { EmptyTheMiniStream(f), f.Put(File::kFirstMiniFatSector, kEndOfChain); }, STG_E_DOCFILECORRUPT},
    {"with no mini FAT", 512,
     [](File& f) {
         EmptyTheMiniStream(f), f.Put(File::kFirstMiniFatSector, kEndOfChain), f.Put(File::kMiniFatSectors, 0);
     },
     S_OK},

    {"with a stream that claims exactly the file's size", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kSize), static_cast<std::uint32_t>(f.size())); }, S_OK},
    {"with a stream that claims a byte more than the file's size", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kSize), static_cast<std::uint32_t>(f.size() + 1)); },
     STG_E_DOCFILECORRUPT},

    // The platform measures and compares names by their NUL: without one, its enumerator answers the same element for
    // ever. The format takes a name as the first (length - 2) bytes, so the two must agree.
    {"with a name of 32 letters", 512, [](File& f) { PutEndlessName(f, File::kSmall); }, STG_E_DOCFILECORRUPT},
    {"with a name of 32 letters on a storage", 512, [](File& f) { PutEndlessName(f, File::kFolder); },
     STG_E_DOCFILECORRUPT},
    {"with a name of 32 letters inside a storage", 4096, [](File& f) { PutEndlessName(f, File::kBig); },
     STG_E_DOCFILECORRUPT},
    {"with a name of 32 letters and a length field of 2", 512, [](File& f) { PutEndlessName(f, File::kSmall, 2); },
     STG_E_DOCFILECORRUPT},
    {"with a root name of 32 letters", 512, [](File& f) { PutEndlessName(f, File::kRoot); }, STG_E_DOCFILECORRUPT},
    {"with a name of 31 letters", 512,
     [](File& f) { PutEndlessName(f, File::kBig), f.at(f.Of(File::kBig, File::Field(62))) = 0; }, S_OK},
    {"with a name whose length field is 0", 512, [](File& f) { f.at(f.Of(File::kSmall, File::kNameLength)) = 0; },
     STG_E_DOCFILECORRUPT},
    {"with a name whose length field is odd", 512, [](File& f) { f.at(f.Of(File::kSmall, File::kNameLength)) = 13; },
     STG_E_DOCFILECORRUPT},
    {"with a name whose length field says fewer characters", 512,
     [](File& f) { f.at(f.Of(File::kSmall, File::kNameLength)) = 4; }, STG_E_DOCFILECORRUPT},
    {"with a name whose length field says more characters", 512,
     [](File& f) { f.at(f.Of(File::kBig, File::kNameLength)) = 10; }, STG_E_DOCFILECORRUPT},
    {"with a root name whose length field says fewer characters", 512,
     [](File& f) { f.at(f.Of(File::kRoot, File::kNameLength)) = 2; }, STG_E_DOCFILECORRUPT},
    {"with an empty name", 512, [](File& f) { PutName(f, File::kSmall, L""); }, S_OK},
    {"with an empty name whose length field is 0", 512,
     [](File& f) { std::fill_n(f.begin() + f.Of(File::kSmall, File::Field(0)), 66, std::uint8_t{0}); },
     STG_E_DOCFILECORRUPT},
    {"with a name of 32 letters whose length field counts a NUL after them, and an early NUL", 512,
     [](File& f) { PutNameWithNul(f, File::kSmall, 32, 5, 66); }, STG_E_DOCFILECORRUPT},
    {"with a name whose length field is right for its letters but whose NUL comes early", 512,
     [](File& f) { PutNameWithNul(f, File::kFolder, 6, 2, 14); }, STG_E_DOCFILECORRUPT},
    {"with a name whose NUL comes where its length field says", 512,
     [](File& f) { PutNameWithNul(f, File::kBig, 6, 2, 6); }, S_OK},
    {"with an unused entry outside the tree whose name has no length", 4096,
     [](File& f) { PutEndlessName(f, File::Id(9), 2); }, S_OK},

    // Every element is found by the walk of its storage's tree, whatever the order of the names, as other writers
    // order them: by their letters' case, or not at all. Two names that the library takes for one are two elements
    // where one may be.
    {"with a longer name on the left", 512,
     [](File& f) {
         f.Put(f.Of(File::kSmall, File::kLeft), File::kFolder), f.Put(f.Of(File::kSmall, File::kRight), kNoSibling);
     },
     S_OK},
    {"with a name of the same length that comes before on the right", 512,
     [](File& f) { PutName(f, File::kFolder, L"Aaaaa"); }, S_OK},
    {"with names that differ only in case", 512, [](File& f) { PutName(f, File::kFolder, L"sMALL"); }, S_OK,
     STG_E_DOCFILECORRUPT},
    {"with two names alike", 512,
     [](File& f) {
         std::copy_n(f.begin() + f.Of(File::kSmall, File::Field(0)), 66,
                     f.begin() + f.Of(File::kFolder, File::Field(0)));
     },
     S_OK, STG_E_DOCFILECORRUPT},
    {"with names in order by their upper case letters", 512,
     [](File& f) { PutName(f, File::kSmall, L"a_"), PutName(f, File::kFolder, L"A`"); }, S_OK},
    {"with names that first differ beyond ASCII, one way", 512,
     [](File& f) { PutName(f, File::kSmall, L"\u00C9z"), PutName(f, File::kFolder, L"\u00E9a"); }, S_OK},
    {"with names that first differ beyond ASCII, the other way", 512,
     [](File& f) { PutName(f, File::kSmall, L"\u00E9a"), PutName(f, File::kFolder, L"\u00C9z"); }, S_OK},
    {"with names beyond ASCII alike up to an ASCII letter out of order", 512,
     [](File& f) { PutName(f, File::kSmall, L"\u00E9b"), PutName(f, File::kFolder, L"\u00E9A"); }, S_OK},
    {"with names that differ by an ASCII letter and one beyond", 512,
     [](File& f) { PutName(f, File::kSmall, L"z"), PutName(f, File::kFolder, L"\u00E9"); }, S_OK},

    // The platform reads each chain as if it were its own: streams that share sectors cost their sizes each.
    {"with two streams on one chain", 512,
     [](File& f) { f.Put(f.Of(File::kSmall, File::kStart), 4), f.Put(f.Of(File::kSmall, File::kSize), 4096); },
     STG_E_DOCFILECORRUPT},
    {"with two small streams on one mini sector", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 1), f.Put(f.Of(File::kBig, File::kSize), 10); },
     STG_E_DOCFILECORRUPT},
    {"with a stream on the directory's sector", 512, [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 1); },
     STG_E_DOCFILECORRUPT},
    {"with a stream on the mini FAT's sector", 512, [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 2); },
     STG_E_DOCFILECORRUPT},
    {"with a stream on the mini stream's sector", 4096, [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 3); },
     STG_E_DOCFILECORRUPT},
    {"with a stream on the FAT's sector", 512, [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 0); },
     STG_E_DOCFILECORRUPT},
    {"with a stream whose chain runs into the directory", 512, [](File& f) { f.Put(f.Fat(11), 1); },
     STG_E_DOCFILECORRUPT},
    {"with a stream chain that runs into a DIFAT sector", 512,
     [](File& f) { PutDifat(f, kEndOfChain), f.Put(f.Fat(11), 12); }, STG_E_DOCFILECORRUPT},
    {"with a stream chain that ends in the FAT's own sector", 512,
     [](File& f) { f.Put(f.Fat(11), 0), f.Put(f.Fat(0), kEndOfChain); }, STG_E_DOCFILECORRUPT},
    {"with a stream chain that ends in a DIFAT sector", 512,
     [](File& f) { PutDifat(f, kEndOfChain), f.Put(f.Fat(11), 12), f.Put(f.Fat(12), kEndOfChain); },
     STG_E_DOCFILECORRUPT},
    {"with a stream of no bytes that starts on a used mini sector", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 0), f.Put(f.Of(File::kBig, File::kSize), 0); }, S_OK},
    {"with an empty mini stream that starts on a used sector", 512,
     [](File& f) { EmptyTheMiniStream(f), f.Put(f.Of(File::kRoot, File::kStart), 4); }, S_OK},
    {"with an empty mini stream that starts at a free sector's mark", 512,
     [](File& f) { EmptyTheMiniStream(f), f.Put(f.Of(File::kRoot, File::kStart), kFreeSector); }, S_OK},
    {"with an empty mini stream whose chain goes round", 512,
     [](File& f) { EmptyTheMiniStream(f), f.Put(f.Fat(3), 3); }, STG_E_DOCFILECORRUPT},
    {"with a stream of no bytes that starts nowhere", 512,
     [](File& f) { f.Put(f.Of(File::kBig, File::kStart), 0x12345), f.Put(f.Of(File::kBig, File::kSize), 0); }, S_OK},
    {"with a stream whose chain meets a free sector before its size", 512,
     [](File& f) { f.Put(f.Fat(5), kFreeSector); }, STG_E_DOCFILECORRUPT},
    {"with a stream whose chain meets the FAT's mark before its size", 4096,
     [](File& f) { f.Put(f.Of(File::kBig, File::kSize), 8192), f.Put(f.Fat(4), 0xFFFFFFFD); }, STG_E_DOCFILECORRUPT},
    {"with a stream whose chain meets a free sector past its size", 512, [](File& f) { f.Put(f.Fat(11), kFreeSector); },
     STG_E_DOCFILECORRUPT},
    {"with a small stream whose chain meets a free sector past its size", 512,
     [](File& f) { f.Put(f.MiniFat(1), kFreeSector); }, S_OK},
    {"with a small stream whose chain meets a free sector before its size", 512,
     [](File& f) { f.Put(f.MiniFat(0), kFreeSector); }, STG_E_DOCFILECORRUPT},
    // Every byte of a small stream lies within the root's size, which the platform reads the mini stream as far as.
    {"with a root's size that ends where its last small stream does", 512,
     [](File& f) { f.Put(f.Of(File::kRoot, File::kSize), 100); }, S_OK},
    {"with a root's size that ends a byte before its last small stream does", 512,
     [](File& f) { f.Put(f.Of(File::kRoot, File::kSize), 99); }, STG_E_DOCFILECORRUPT},
    {"of version 4 with a root's size that ends a byte before its last small stream does", 4096,
     [](File& f) { f.Put(f.Of(File::kRoot, File::kSize), 99); }, STG_E_DOCFILECORRUPT},
    {"with a small stream that lies in the mini sector that the root's size ends inside", 512,
     [](File& f) { MoveSmall(f, 6, 70); }, S_OK},
    {"with a small stream that begins in the mini sector that the root's size ends inside", 512,
     [](File& f) { MoveSmall(f, 7, 70); }, STG_E_DOCFILECORRUPT},
    {"of version 4 with a small stream that begins in the mini sector that the root's size ends inside", 4096,
     [](File& f) { MoveSmall(f, 30, 70); }, STG_E_DOCFILECORRUPT},
    {"with a root's size past what its chain holds", 512,
     [](File& f) { f.Put(f.Of(File::kRoot, File::kSize), 600), f.Put(f.Of(File::kSmall, File::kSize), 80); }, S_OK},
    {"with a small stream past what the mini stream's chain holds", 512,
     [](File& f) {
         f.Put(f.Of(File::kRoot, File::kSize), 600), f.Put(f.MiniFat(1), 8), f.Put(f.MiniFat(8), kEndOfChain);
         f.Put(f.Of(File::kSmall, File::kSize), 130);
     },
     STG_E_DOCFILECORRUPT},
    {"with a mini stream whose chain meets the DIFAT's mark before its size", 512,
     [](File& f) { f.Put(f.Of(File::kRoot, File::kSize), 1024), f.Put(f.Fat(3), 0xFFFFFFFC); }, STG_E_DOCFILECORRUPT},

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

// The library's own reading of a file in memory answers as the check does.
HRESULT ReadOf(Bytes file) {
    CGlobalStorage block;
    block.SetData(file);
    return CODE_OF(block.OpenDocfile());
}

TEST(CompoundCheck, RefusesWhatTheFormatRulesOutAndKeepsWhatThePlatformReads) {
    for (const Case& c : kCases) {
        File file(c.sectorSize);
        c.damage(file);
        EXPECT_EQ(CheckOf(file), c.expected) << "a file " << c.what;
        EXPECT_EQ(ReadOf(file), c.read.value_or(c.expected)) << "a file " << c.what << ", read";
    }
}

// The walk takes each entry once, so that neither the depth of a tree nor its shape costs more than its entries.
TEST(CompoundCheck, TakesATreeOfAnyDepthAndShape) {
    for (const Line line : {Line::kRightSiblings, Line::kLeftSiblings, Line::kNested}) {
        EXPECT_EQ(CheckOf(LineOfEntries(12'000, line)), S_OK) << static_cast<int>(line);
        EXPECT_EQ(ReadOf(LineOfEntries(12'000, line)), S_OK) << static_cast<int>(line);
    }
    // Every storage of the nest open at once and let go from the top: no life and no folder ends within another's.
    std::vector<ComPtr<IStorage>> nest{ReadStorage(LineOfEntries(12'000, Line::kNested))};
    for (std::uint32_t id = 1; id < 12'000; ++id) nest.push_back(OpenSubStorage(nest.back(), NameOf(id).c_str()));
    EXPECT_EQ(ReadAllBytes(OpenSubStream(nest.back(), NameOf(12'000).c_str())).size(), 0u);
    nest.clear();
    EXPECT_EQ(CheckOf(LineOverTree(1000, 19000)), S_OK) << "a line with a wide tree below";
    EXPECT_EQ(CheckOf(LinesOfStorages(600, 11)), S_OK) << "600 articles as an unbalanced writer keeps them";
    const Record balanced = BalancedEntries(20000);
    EXPECT_EQ(CheckOf(balanced), S_OK);
    CGlobalStorage block;
    block.SetData(balanced);
    EXPECT_EQ(ReadAllBytes(OpenSubStream(EditDocfile(block.Get()), L"E020000")).size(), 0u) << "the platform reads it";
}

TEST(CompoundCheck, RefusesStreamsThatShareTheirSectors) {
    const Record alone = StreamsOnOneChain(1, 4096);
    EXPECT_EQ(CheckOf(alone), S_OK);
    CGlobalStorage block;
    block.SetData(alone);
    EXPECT_EQ(ReadAllBytes(OpenSubStream(EditDocfile(block.Get()), L"E000001")).size(), 4096u)
        << "the platform reads it";
    EXPECT_EQ(CheckOf(StreamsOnOneChain(2, 4096)), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(CheckOf(StreamsOnOneChain(12000, 4096)), STG_E_DOCFILECORRUPT);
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
    // The platform's writer puts each new element where its own search for the name goes: names beyond ASCII, which
    // the platforms fold each by its own table, and names in no order of creation.
    for (const wchar_t* name :
         {L"\u00c9a", L"b", L"\u00e9", L"\u00d6ffnung", L"A_", L"\uff41", L"\u00c9", L"zZ1", L"\u00e4u\u00dferer",
          L"\x4F43\x544E\x4E45\x5354", L"a\u00e9", L"\uff21", L"M\u00dc", L"CONTENTS", L"m\u00fc", L"~", L"Zz", L"`"}) {
        CreateSubStream(root, name);
    }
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

// What is read of the file is the bytes that its structures reach, in whole sectors, and nothing of what lies beyond.
TEST(CompoundCheck, AnswersTheBytesThatTheStructuresReach) {
    const File whole;
    File padded, cut, shortened;
    padded.insert(padded.end(), 1 << 20, 0);
    GrowBig(cut, 512 - 100), cut.resize(cut.size() - 100);
    shortened.Put(shortened.Fat(7), kEndOfChain);  // "Big" ends in its fourth sector, sector 7
    EXPECT_EQ(CheckCompoundFile(whole), whole.size());
    EXPECT_EQ(CheckCompoundFile(padded), whole.size()) << "zeros that nothing uses";
    EXPECT_EQ(CheckCompoundFile(cut), whole.size() + 512) << "a last sector cut short counts whole";
    EXPECT_EQ(CheckCompoundFile(shortened), 9u * 512);
    File pastTheEnd;
    pastTheEnd.Put(pastTheEnd.Fat(11), 100), pastTheEnd.Put(pastTheEnd.Fat(100), kEndOfChain);
    EXPECT_EQ(CheckCompoundFile(pastTheEnd), whole.size()) << "a chain that goes on past the file's end";

    // A file of 4 GiB and more: its one FAT sector moved to sector 8,388,608, where the platform's reader in memory
    // would find sector 0 instead.
    constexpr std::uint32_t kFar = 8'388'608;
    constexpr std::uint64_t kFarAt = (kFar + std::uint64_t{1}) * 512;
    File moved;
    moved.Put(File::kDifat, kFar);
    const ReadFileBytes read = SparseFile({{0, moved}, {kFarAt, Bytes(whole).subspan(512, 512)}});
    EXPECT_EQ(CheckCompoundFile(kFarAt + 512, read), kFarAt + 512);
    EXPECT_EQ(CODE_OF(CheckMemoryDocfile(kFarAt + 512, read)), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(CheckMemoryDocfile(whole), whole.size());
}

// A stream is the bytes that the file holds, by the road in memory and by the road by path, whatever the memory held
// before: a last sector cut short past its end takes nothing from it, and one cut short inside it is damage.
TEST(CompoundCheck, AStreamIsWhatTheFileHolds) {
    File slack, cut;
    GrowBig(slack, 512 - 96), slack.resize(slack.size() - 96);
    cut.resize(cut.size() - 1);
    const ScratchFolder folder;
    const Record expected(std::vector<std::uint8_t>(4096 + 512 - 96, 'b'));
    FillFreedHeap();
    EXPECT_EQ(ReadAllBytes(OpenSubStream(OpenSubStorage(ReadStorage(slack), L"Folder"), L"Big")), expected);
    FillFreedHeap();
    EXPECT_EQ(ReadAllBytes(OpenSubStream(
                  OpenSubStorage(OpenCompoundFile(folder.Write(L"slack.cfb", slack).Get()), L"Folder"), L"Big")),
              expected);
    EXPECT_EQ(CODE_OF(ReadStorage(cut)), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(CODE_OF(OpenCompoundFile(folder.Write(L"cut.cfb", cut).Get())), STG_E_DOCFILECORRUPT);
}

}  // namespace
}  // namespace fixtara
