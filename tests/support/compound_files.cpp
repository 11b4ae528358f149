/*
 * Builds compound files byte by byte with directory trees of chosen shapes, and reads such bytes
 * back to measure them. The makers of shapes hand their entries to FileOfEntries, which puts the
 * root in front and lays out header, FAT, DIFAT, directory and data in that order. HandMadeFile
 * writes one fixed file instead, with its sectors at known places. For reading, LayoutOf gathers
 * the FAT and the directory, from which SiblingTreesOf and SlackOf work. Respelled edits a
 * finished file.
 */
#include "support/compound_files.h"

#include <functional>
#include <stdexcept>

namespace fixtara {
namespace {

constexpr std::uint32_t kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC;
constexpr std::uint8_t kStorageType = 1, kStreamType = 2, kRootType = 5;
constexpr std::uint32_t kMiniSector = 64;
constexpr std::uint32_t kSector = 512, kEntriesPerSector = kSector / 128, kWordsPerSector = kSector / 4;

// Writes one directory entry of 128 bytes: 64 of name, its length, type and colour, three links,
// 36 zeros, then start and size. A name may have 31 units at most, as its terminating zero must
// fit in the 64 bytes too.
void PutEntry(Record& file, const DirectoryEntry& entry, std::uint32_t start) {
    for (const wchar_t unit : entry.name) file.U16(unit);
    file.Zeros(64 - 2 * entry.name.size()).U16(entry.name.empty() ? 0 : 2 * (entry.name.size() + 1));
    file.U8(entry.type, 1).I32(entry.left, entry.right, entry.child).Zeros(16 + 4 + 16).I32(start, entry.size, 0);
}

// Links the entries numbered from `first` to before `last` into a balanced tree of siblings, and answers its root.
std::uint32_t Balance(std::vector<DirectoryEntry>& entries, std::uint32_t first, std::uint32_t last) {
    // The middle entry of a range is the root of its tree.
    struct Range {
        std::uint32_t first, last;
        std::uint32_t Middle() const { return first < last ? first + (last - first) / 2 : kNoSibling; }
    };
    // A list of ranges still to be linked stands in for recursion. For entries 1 to 7 the first
    // range is [1, 8) with the middle 1 + 7 / 2 = 4; then [1, 4) and [5, 8) give its siblings, 2
    // and 6.
    for (std::vector<Range> pending{{first, last}}; !pending.empty();) {
        const Range range = pending.back();
        pending.pop_back();
        const std::uint32_t middle = range.Middle();
        if (middle == kNoSibling) continue;
        const Range below{range.first, middle}, above{middle + 1, range.last};
        // Entry `middle` lies at index middle - 1 until FileOfEntries puts the root in front as
        // entry 0. An empty range answers kNoSibling, which ends the branch.
        entries[middle - 1].left = below.Middle();
        entries[middle - 1].right = above.Middle();
        pending.insert(pending.end(), {below, above});
    }
    return Range{first, last}.Middle();
}

std::vector<DirectoryEntry> Streams(std::uint32_t count) {
    std::vector<DirectoryEntry> entries;
    for (std::uint32_t id = 1; id <= count; ++id) entries.push_back({NameOf(id), kStreamType});
    return entries;
}

}  // namespace

// Names of one length, in the order of their numbers.
std::wstring NameOf(std::uint32_t number) {
    std::wstring digits = std::to_wstring(number);
    // Zeros bring each number to six digits. Numbers must stay below 1,000,000, since 6 -
    // digits.size() would wrap round beyond that.
    return L"E" + std::wstring(6 - digits.size(), L'0') + digits;
}

Record FileOfEntries(std::vector<DirectoryEntry> entries, std::uint32_t rootChild, std::uint32_t dataSectors) {
    entries.insert(entries.begin(), {L"Root Entry", kRootType, kNoSibling, kNoSibling, rootChild});
    const auto directorySectors =
        static_cast<std::uint32_t>((entries.size() + kEntriesPerSector - 1) / kEntriesPerSector);
    // The header lists the first 109 FAT sectors; DIFAT sectors after the FAT list the rest, the last word of each
    // leading to the next.
    constexpr std::uint32_t kInHeader = 109, kPerDifatSector = kWordsPerSector - 1;
    std::uint32_t fatSectors = 1, difatSectors = 0;
    // The FAT must cover its own sectors and the DIFAT's too, so its size is found by trial. With
    // 100,000 entries the directory takes 25,001 sectors: 196 FAT sectors give 25,088 words for
    // 25,198 sectors, too few, but 197 give 25,216 for 25,199.
    for (;;) {
        difatSectors = fatSectors > kInHeader ? (fatSectors - kInHeader + kPerDifatSector - 1) / kPerDifatSector : 0;
        if (fatSectors * kWordsPerSector >= fatSectors + difatSectors + directorySectors + dataSectors) break;
        ++fatSectors;
    }
    const std::uint32_t firstDirectory = fatSectors + difatSectors, firstData = firstDirectory + directorySectors;

    Record file;
    file.Hex("D0CF11E0A1B11AE1").Zeros(16).U16(0x3E, 3, 0xFFFE, 9, 6).Zeros(6);
    file.I32(0, fatSectors, firstDirectory, 0, 4096, kEndOfChain, 0, difatSectors ? fatSectors : kEndOfChain,
             difatSectors);
    for (std::uint32_t i = 0; i < kInHeader; ++i) file.I32(i < fatSectors ? i : kFreeSector);

    // Word n of the FAT describes sector n, so these loops must run in the order in which the
    // sectors themselves are written.
    for (std::uint32_t i = 0; i < fatSectors; ++i) file.I32(kFatSector);
    for (std::uint32_t i = 0; i < difatSectors; ++i) file.I32(kDifatSector);
    // Each word names the sector after its own, hence the start from 1. The root ensures at least
    // one directory sector, but there may be no data, and then no second end mark is due.
    for (std::uint32_t i = 1; i < directorySectors; ++i) file.I32(firstDirectory + i);
    file.I32(kEndOfChain);
    for (std::uint32_t i = 1; i < dataSectors; ++i) file.I32(firstData + i);
    if (dataSectors > 0) file.I32(kEndOfChain);
    while (file.size() < kSector * (1 + fatSectors)) file.I32(kFreeSector);

    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        for (std::uint32_t i = 0; i < kPerDifatSector; ++i) {
            // FAT sectors come first in the file, so the place of one in the list is also its
            // number. With 197 of them, one DIFAT sector lists 109 to 196, then has 39 free words
            // and the end mark.
            const std::uint32_t listed = kInHeader + d * kPerDifatSector + i;
            file.I32(listed < fatSectors ? listed : kFreeSector);
        }
        file.I32(d + 1 < difatSectors ? fatSectors + d + 1 : kEndOfChain);
    }

    // Unused entries fill up the last directory sector, so that the data begins exactly at
    // firstData.
    entries.resize(directorySectors * kEntriesPerSector, {L"", 0});
    for (const DirectoryEntry& entry : entries) {
        PutEntry(file, entry, entry.type == kStorageType ? 0 : entry.size > 0 ? firstData : kEndOfChain);
    }
    return file.Zeros(kSector * dataSectors);
}

Record LineOfEntries(std::uint32_t depth, Line line) {
    std::vector<DirectoryEntry> entries;
    for (std::uint32_t id = 1; id <= depth; ++id) {
        const std::uint32_t next = id < depth ? id + 1 : kNoSibling;
        switch (line) {
            case Line::kRightSiblings: entries.push_back({NameOf(id), kStreamType, kNoSibling, next}); break;
            // Names fall as the entries' numbers rise, since a left sibling must sort before its
            // parent: a depth of 3 gives "E000002", "E000001", "E000000".
            case Line::kLeftSiblings: entries.push_back({NameOf(depth - id), kStreamType, next}); break;
            case Line::kNested:
                entries.push_back(
                    {NameOf(id), next == kNoSibling ? kStreamType : kStorageType, kNoSibling, kNoSibling, next});
                break;
        }
    }
    return FileOfEntries(std::move(entries), 1);
}

Record BalancedEntries(std::uint32_t count) {
    auto entries = Streams(count);
    const std::uint32_t root = Balance(entries, 1, count + 1);
    return FileOfEntries(std::move(entries), root);
}

Record LineOverTree(std::uint32_t line, std::uint32_t tree) {
    auto entries = Streams(line + tree);
    for (std::uint32_t id = 1; id < line; ++id) entries[id - 1].right = id + 1;
    // The tree's names sort after the line's, so it can hang to the right of the last. With a line
    // of 3 and a tree of 7, entry 3 leads to entry 4 + 7 / 2 = 7. The line needs at least one
    // entry, as line - 1 is an index.
    entries[line - 1].right = Balance(entries, line + 1, line + tree + 1);
    return FileOfEntries(std::move(entries), 1);
}

Record StreamsOnOneChain(std::uint32_t streams, std::uint32_t size) {
    auto entries = Streams(streams);
    for (DirectoryEntry& entry : entries) entry.size = size;
    const std::uint32_t root = Balance(entries, 1, streams + 1);
    return FileOfEntries(std::move(entries), root, (size + kSector - 1) / kSector);
}

Record LinesOfStorages(std::uint32_t storages, std::uint32_t streams) {
    std::vector<DirectoryEntry> entries;
    for (std::uint32_t storage = 0; storage < storages; ++storage) {
        const auto first = static_cast<std::uint32_t>(entries.size() + 1);
        // A storage's streams follow it directly, so the next storage is streams + 1 entries on.
        // Two storages of 3 streams are entries 1 and 5, with streams 2 to 4 and 6 to 8. Each
        // storage's child is first + 1, so `streams` must be at least 1.
        const std::uint32_t next = storage + 1 < storages ? first + streams + 1 : kNoSibling;
        entries.push_back({NameOf(storage), kStorageType, kNoSibling, next, first + 1});
        for (std::uint32_t stream = 1; stream <= streams; ++stream) {
            entries.push_back(
                {NameOf(stream), kStreamType, kNoSibling, stream < streams ? first + stream + 1 : kNoSibling});
        }
    }
    return FileOfEntries(std::move(entries), 1);
}

HandMadeFile::HandMadeFile(std::uint32_t size) : sectorSize(size) {
    const bool wide = size == 4096;
    Hex("D0CF11E0A1B11AE1").Zeros(16).U16(0x3E, wide ? 4 : 3, 0xFFFE, wide ? 12 : 9, 6).Zeros(6);
    // Directory sectors (version 4 only), FAT sectors, the first directory sector, the transaction, the mini stream
    // cutoff, the first and the count of the mini FAT, of the DIFAT, and the one FAT sector.
    I32(wide ? 1 : 0, 1, 1, 0, 4096, 2, 1, kEndOfChain, 0, 0);
    while (this->size() < 512) I32(kFreeSector);
    FillSector(0);

    I32(kFatSector, kEndOfChain, kEndOfChain, kEndOfChain);
    // With 512-byte sectors "Big" takes 8: words 4 to 10 name sectors 5 to 11, and word 11 ends
    // the chain. With 4096 the loop writes nothing, and word 4 is the end.
    for (std::uint32_t sector = 5; sector < 4 + BigSectors(); ++sector) I32(sector);
    I32(kEndOfChain);
    FillSector(kFreeSector);

    // These calls must keep the order of Id, by which Of() finds an entry. The root's 128 bytes
    // are the mini stream, two mini sectors for the 100 bytes of "Small".
    Entry(L"Root Entry", kRootType, kNoSibling, kSmall, 3, 128);
    Entry(L"Small", kStreamType, kFolder, kNoSibling, 0, 100);
    Entry(L"Folder", kStorageType, kNoSibling, kBig, 0, 0);
    Entry(L"Big", kStreamType, kNoSibling, kNoSibling, 4, 4096);
    FillSector(0);

    I32(1, kEndOfChain);
    FillSector(kFreeSector);

    insert(end(), 100, 's');
    FillSector(0);
    insert(end(), 4096, 'b');
}

void HandMadeFile::Put(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at(offset + i) = static_cast<std::uint8_t>(value >> 8 * i);
}

void HandMadeFile::Entry(std::wstring_view name, std::uint8_t type, std::uint32_t right, std::uint32_t child,
                         std::uint32_t start, std::uint32_t size) {
    for (const wchar_t unit : name) U16(unit);
    Zeros(64 - 2 * name.size()).U16(2 * (name.size() + 1)).U8(type, 1);
    // Siblings and child, then the class, the state bits and the two times, which no reader needs.
    I32(kNoSibling, right, child).Zeros(16 + 4 + 16).I32(start, size, 0);
}

// Whole words are added, so the loop ends only if the size is already a multiple of four, as it is
// after 100 or 4096 bytes of stream.
void HandMadeFile::FillSector(std::uint32_t word) {
    while (this->size() % sectorSize != 0) I32(word);
}

std::uint32_t WordAt(Bytes bytes, std::size_t at) {
    if (at + 4 > bytes.size()) return 0xFFFFFFFF;
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

namespace {

// The sectors, the FAT and the directory of a compound file, read from its bytes.
struct Layout {
    Bytes file;
    std::size_t sector;
    std::vector<std::uint32_t> fat;
    Record directory;

    Bytes SectorAt(std::uint32_t number) const { return file.subspan((number + 1) * sector, sector); }
    std::uint32_t Field(std::uint32_t id, std::size_t at) const { return WordAt(directory, 128 * id + at); }
    std::uint32_t Entries() const { return static_cast<std::uint32_t>(directory.size() / 128); }
};

Layout LayoutOf(Bytes file) {
    Layout layout{file, std::size_t{1} << (file[30] | file[31] << 8), {}, {}};
    const std::size_t words = layout.sector / 4;
    // The FAT's sectors, from the header and then from the chain of DIFAT sectors.
    std::vector<std::uint32_t> fatSectors;
    const std::uint32_t fatCount = WordAt(file, 44);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(fatCount, 109); ++i)
        fatSectors.push_back(WordAt(file, 76 + 4 * i));
    // The header's count ends this walk, not an end mark, so up to 109 FAT sectors need no DIFAT
    // sector. The last word of each is the link, hence i + 1 < words.
    for (std::uint32_t next = WordAt(file, 68); fatSectors.size() < fatCount;
         next = WordAt(layout.SectorAt(next), layout.sector - 4)) {
        for (std::size_t i = 0; i + 1 < words && fatSectors.size() < fatCount; ++i) {
            fatSectors.push_back(WordAt(layout.SectorAt(next), 4 * i));
        }
    }
    for (const std::uint32_t number : fatSectors) {
        for (std::size_t i = 0; i < words; ++i) layout.fat.push_back(WordAt(layout.SectorAt(number), 4 * i));
    }
    for (std::uint32_t number = WordAt(file, 48); number != kEndOfChain; number = layout.fat.at(number)) {
        layout.directory.Add(layout.SectorAt(number));
    }
    return layout;
}

// The pieces of a chain, each found by `piece`, as one run of bytes; and the pieces that `table` marks free.
struct Chains {
    std::vector<std::uint32_t> table;
    std::function<Bytes(std::uint32_t)> piece;

    Record Of(std::uint32_t first) const {
        Record bytes;
        for (std::uint32_t at = first; at != kEndOfChain; at = table.at(at)) bytes.Add(piece(at));
        return bytes;
    }
    void AddFree(Record& to, std::size_t pieces) const {
        // The table can describe more pieces than exist. A HandMadeFile of 512-byte sectors has 12
        // of them but 128 FAT words, and the other 116 are marked free without any bytes behind
        // them.
        for (std::uint32_t at = 0; at < std::min(pieces, table.size()); ++at) {
            if (table[at] == kFreeSector) to.Add(piece(at));
        }
    }
};

// What lies past the first `size` bytes of a chain.
void AddTail(Record& to, const Record& chain, std::size_t size) {
    to.Add(Bytes(chain).subspan(std::min(size, chain.size())));
}

}  // namespace

Record Respelled(Record file, std::wstring_view name, std::wstring_view to, std::uint16_t lengthField) {
    // The zero after the name makes the match a whole one: "E00" does not find "E000001". The four
    // bytes that come before the text in the record are left out of the comparison.
    const Record sought = Record().Str(name).U16(0);
    std::vector<std::size_t> found;
    // Directory entries lie at multiples of their size, whatever the sector.
    for (std::size_t at = 512; at + 128 <= file.size(); at += 128) {
        if (std::equal(sought.begin() + 4, sought.end(), file.begin() + at) && file[at + 66] <= 2) found.push_back(at);
    }
    // A name that several storages use, as the streams of LinesOfStorages do, fails here just as a
    // missing one does.
    if (found.size() != 1) throw std::runtime_error("no one entry of that name");
    Record entry = Record().Str(to);
    entry.erase(entry.begin(), entry.begin() + 4);
    // Filling up to 64 bytes wipes what a longer old name would leave behind; a new name of more
    // than 32 units is cut.
    entry.resize(64);
    std::ranges::copy(entry, file.begin() + found[0]);
    file[found[0] + 64] = static_cast<std::uint8_t>(lengthField), file[found[0] + 65] = 0;
    return file;
}

std::vector<SiblingTree> SiblingTreesOf(Bytes file) {
    const Layout layout = LayoutOf(file);
    std::vector<SiblingTree> trees;
    for (std::uint32_t id = 0; id < layout.Entries(); ++id) {
        const std::uint8_t type = layout.directory[128 * id + 66];
        if (type != kStorageType && type != kRootType) continue;
        SiblingTree tree{0, 0};
        // The storage's child counts as depth 1, so BalancedEntries(7) gives its root 7 entries
        // and depth 3, and an empty storage has 0 and 0.
        for (std::vector<std::pair<std::uint32_t, std::uint32_t>> pending{{layout.Field(id, 76), 1}};
             !pending.empty();) {
            const auto [entry, depth] = pending.back();
            pending.pop_back();
            if (entry == kNoSibling) continue;
            // More visits than the directory has entries mean that some entry was reached twice.
            // Without this check, links that form a ring would keep the loop going.
            if (++tree.entries > layout.Entries()) throw std::runtime_error("a directory tree that goes round");
            tree.depth = std::max(tree.depth, depth);
            pending.insert(pending.end(), {{layout.Field(entry, 68), depth + 1}, {layout.Field(entry, 72), depth + 1}});
        }
        trees.push_back(tree);
    }
    return trees;
}

Record SlackOf(Bytes file) {
    using enum HandMadeFile::Field;
    const Layout layout = LayoutOf(file);
    const Chains big{layout.fat, [&](std::uint32_t at) { return layout.SectorAt(at); }};
    const std::uint32_t miniStreamSize = layout.Field(0, kSize);
    const Record miniStream = big.Of(layout.Field(0, kStart));
    std::vector<std::uint32_t> miniFat;
    const Record miniFatBytes = big.Of(WordAt(file, HandMadeFile::kFirstMiniFatSector));
    for (std::size_t at = 0; at + 4 <= miniFatBytes.size(); at += 4) miniFat.push_back(WordAt(miniFatBytes, at));
    const Chains mini{miniFat, [&](std::uint32_t at) {
                          return Bytes(miniStream).subspan(std::size_t{at} * kMiniSector, kMiniSector);
                      }};

    // For a HandMadeFile of 512-byte sectors the sum is 412 bytes: 512 - 128 = 384 past the mini
    // stream and 128 - 100 = 28 past "Small". "Big" fills its sectors, and none are free.
    Record slack;
    big.AddFree(slack, file.size() / layout.sector - 1);
    mini.AddFree(slack, miniStreamSize / kMiniSector);
    AddTail(slack, miniStream, miniStreamSize);
    const std::uint32_t cutoff = WordAt(file, 56);  // streams shorter than this live in the mini stream
    for (std::uint32_t id = 1; id < layout.Entries(); ++id) {
        if (layout.directory[128 * id + kType] != kStreamType) continue;
        const std::uint32_t size = layout.Field(id, kSize), start = layout.Field(id, kStart);
        AddTail(slack, size < cutoff ? mini.Of(start) : big.Of(start), size);
    }
    return slack;
}

}  // namespace fixtara
