// A small compound file written out by hand, and the places of its fields, for damaging it on purpose.
#pragma once

#include "support/records.h"

namespace fixtara {

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kNoSibling = 0xFFFFFFFF;

// The root holds the stream "Small" (100 bytes, in the mini stream) and, as its right sibling, the storage "Folder",
// which holds the stream "Big" (4096 bytes). Sector 0 is the FAT, 1 the directory, 2 the mini FAT, 3 the mini stream,
// and "Big" follows from sector 4 on.
class HandMadeFile : public Record {
public:
    enum Id : std::uint32_t { kRoot, kSmall, kFolder, kBig };
    enum Field : std::size_t {
        kNameLength = 64,
        kType = 66,
        kLeft = 68,
        kRight = 72,
        kChild = 76,
        kStart = 116,
        kSize = 120
    };
    enum HeaderField : std::size_t {
        kSectorShift = 30,
        kFatSectors = 44,
        kFirstDirectorySector = 48,
        kFirstMiniFatSector = 60,
        kMiniFatSectors = 64,
        kFirstDifatSector = 68,
        kDifatSectors = 72,
        kDifat = 76
    };

    explicit HandMadeFile(std::uint32_t sectorSize = 512);

    const std::uint32_t sectorSize;

    void Put(std::size_t offset, std::uint32_t value);
    std::size_t Fat(std::uint32_t sector) const { return sectorSize + 4 * sector; }
    std::size_t MiniFat(std::uint32_t sector) const { return 3 * sectorSize + 4 * sector; }
    std::size_t Of(Id id, Field field) const { return 2 * sectorSize + 128 * id + field; }
    // The last word of a sector, where a DIFAT sector names the next.
    std::size_t LastWordOf(std::uint32_t sector) const { return (sector + 2) * sectorSize - 4; }
    std::uint32_t BigSectors() const { return 4096 / sectorSize; }

private:
    void Entry(std::wstring_view name, std::uint8_t type, std::uint32_t right, std::uint32_t child, std::uint32_t start,
               std::uint32_t size);
    void FillSector(std::uint32_t word);
};

// A compound file of streams and storages whose directory is the given tree, entry 0 its root (version 3, 512-byte
// sectors). Names go by the format's order: shorter first, then by their upper-case letters. The file ends with one
// chain of `dataSectors` sectors of zeros, on which every stream that has a size starts. A FAT of more than 109
// sectors, as 100,000 entries take, is listed on by DIFAT sectors.
struct DirectoryEntry {
    std::wstring name;
    std::uint8_t type;  // 1 a storage, 2 a stream
    std::uint32_t left = kNoSibling, right = kNoSibling, child = kNoSibling;
    std::uint32_t size = 0;  // bytes, 4096 at least
};
// The name of the entry numbered `number` in the files below: "E000001" on.
std::wstring NameOf(std::uint32_t number);
Record FileOfEntries(std::vector<DirectoryEntry> entries, std::uint32_t rootChild, std::uint32_t dataSectors = 0);

// Entries in a line whose last lies `depth` links from the root: each the right sibling of the one before, or the
// left, or each a storage that holds the next.
enum class Line { kRightSiblings, kLeftSiblings, kNested };
Record LineOfEntries(std::uint32_t depth, Line line);

// One storage's worth of streams, as a balanced tree.
Record BalancedEntries(std::uint32_t count);

// `line` streams in a line of right siblings, and below the last a balanced tree of `tree` streams more.
Record LineOverTree(std::uint32_t line, std::uint32_t tree);

// `streams` streams of `size` bytes (4096 at least), in a balanced tree, all on the one chain of the file's data.
Record StreamsOnOneChain(std::uint32_t streams, std::uint32_t size);

// What a writer that does not balance makes of `storages` storages of `streams` streams each, created in ascending
// order: a line of storages, each holding a line of streams.
Record LinesOfStorages(std::uint32_t storages, std::uint32_t streams);

// The file with its one directory entry named `name` renamed `to`, under a length field of `lengthField` bytes. The
// entry keeps its place in its storage's tree, whatever the new name's order.
Record Respelled(Record file, std::wstring_view name, std::wstring_view to, std::uint16_t lengthField);
inline Record Respelled(Record file, std::wstring_view name, std::wstring_view to) {
    return Respelled(std::move(file), name, to, static_cast<std::uint16_t>(2 * to.size() + 2));
}

// The little-endian word at `at`, or 0xFFFFFFFF where the bytes end before it.
std::uint32_t WordAt(Bytes bytes, std::size_t at);

// For each storage of a compound file, the root first: how many elements it holds, and how many links lie between it
// and the deepest of them along their tree. Read from the bytes alone, without recursion.
struct SiblingTree {
    std::uint32_t entries, depth;
};
std::vector<SiblingTree> SiblingTreesOf(Bytes file);

// The bytes of a compound file that hold nothing: those past each stream's end in its last sector or mini sector, past
// the mini stream's end, and in every free sector and mini sector.
Record SlackOf(Bytes file);

}  // namespace fixtara
