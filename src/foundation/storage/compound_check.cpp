#include "foundation/storage/compound_check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/arrays/byte_order.h"
#include "foundation/storage/shared_file.h"

namespace fixtara {
namespace {

// Sector numbers from here on are marks, not sectors.
constexpr std::uint32_t kFirstMark = 0xFFFFFFFB;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderFatSectors = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kLongestName = 64;  // bytes, with the closing NUL
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniStreamCutoff = 4096;  // a stream of fewer bytes lives in the mini stream

enum EntryType : std::uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };

void Expect(bool condition) { Require(condition, STG_E_DOCFILECORRUPT); }

std::uint64_t CeilDiv(std::uint64_t count, std::uint64_t unit) { return count / unit + (count % unit != 0); }

std::vector<std::uint32_t> WordsOf(Bytes bytes) {
    std::vector<std::uint32_t> words(bytes.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = LittleEndian32(bytes, 4 * i);
    return words;
}

// Places in the header, in bytes.
enum HeaderField : std::size_t {
    kVersionAt = 26,
    kByteOrderAt = 28,
    kSectorShiftAt = 30,
    kMiniSectorShiftAt = 32,
    kDirectorySectorsAt = 40,
    kFatSectorsAt = 44,
    kFirstDirectorySectorAt = 48,
    kMiniStreamCutoffAt = 56,
    kFirstMiniFatSectorAt = 60,
    kMiniFatSectorsAt = 64,
    kFirstDifatSectorAt = 68,
    kDifatSectorsAt = 72,
    kHeaderFatAt = 76,
};

constexpr std::uint16_t kLittleEndian = 0xFFFE;
constexpr std::uint16_t kMiniSectorShift = 6;

struct Header {
    std::uint32_t sectorSize;
    bool wideSizes;  // version 3 keeps only the low half of a stream's size; the high half may hold anything
    std::uint32_t fatSectors, firstDirectorySector, firstMiniFatSector, miniFatSectors, firstDifatSector, difatSectors;
};

Header ReadHeader(Bytes header) {
    Expect(IsCompoundFile(header));
    const std::uint16_t version = LittleEndian16(header, kVersionAt),
                        sectorShift = LittleEndian16(header, kSectorShiftAt);
    Expect((version == 3 && sectorShift == 9) || (version == 4 && sectorShift == 12));
    Expect(LittleEndian16(header, kByteOrderAt) == kLittleEndian &&
           LittleEndian16(header, kMiniSectorShiftAt) == kMiniSectorShift);
    Expect(LittleEndian32(header, kMiniStreamCutoffAt) == kMiniStreamCutoff);
    Expect(version == 4 || LittleEndian32(header, kDirectorySectorsAt) == 0);
    return {1u << sectorShift,
            version == 4,
            LittleEndian32(header, kFatSectorsAt),
            LittleEndian32(header, kFirstDirectorySectorAt),
            LittleEndian32(header, kFirstMiniFatSectorAt),
            LittleEndian32(header, kMiniFatSectorsAt),
            LittleEndian32(header, kFirstDifatSectorAt),
            LittleEndian32(header, kDifatSectorsAt)};
}

// Bytes of the file's sectors one after another, and the part of them that lies past the file's end, read as zeros.
// Only the sector that the file ends inside is cut short, so the part is one run at most.
struct HeldBytes {
    std::vector<std::uint8_t> bytes;
    std::size_t missingFrom = 0, missingTo = 0;

    void AddMissing(std::size_t from, std::size_t to) {
        if (from < to) missingFrom = from, missingTo = to;
    }
    // Whether the file holds the `count` bytes from `at` on.
    bool Holds(std::size_t at, std::size_t count) const noexcept {
        return at + count <= missingFrom || at >= missingTo;
    }
};

// The file as numbered sectors after the header. The sector that the file ends inside reads as zeros past its end,
// which the bytes read mark as missing.
class Sectors {
public:
    Sectors(std::uint64_t fileSize, const ReadFileBytes& read, std::uint32_t size)
        : read_(read),
          size_(size),
          count_(static_cast<std::uint32_t>(
              std::min<std::uint64_t>(fileSize > size ? CeilDiv(fileSize - size, size) : 0, kFirstMark))) {}

    std::uint32_t Size() const noexcept { return size_; }
    std::uint32_t Count() const noexcept { return count_; }
    bool Has(std::uint32_t sector) const noexcept { return sector < count_; }

    void Append(std::uint32_t sector, HeldBytes& to) const {
        Expect(Has(sector));
        const std::size_t at = to.bytes.size();
        to.bytes.resize(at + size_);
        to.AddMissing(at + read_((sector + std::uint64_t{1}) * size_, std::span(to.bytes).subspan(at)), at + size_);
    }

    HeldBytes Read(std::uint32_t sector) const {
        HeldBytes bytes;
        Append(sector, bytes);
        return bytes;
    }

private:
    const ReadFileBytes& read_;
    std::uint32_t size_, count_;
};

// Which sectors a structure of the file has taken. A sector belongs to one chain or table alone: the platform reads
// each chain as if it were its own, so chains that share their sectors would let a small file make it read the same
// bytes once for every stream that names them.
class Taken {
public:
    // Of the `count` sectors, the first `inside` lie in the file.
    Taken(std::size_t count, std::uint32_t inside) : taken_(count), inside_(inside) {}

    void Take(std::uint32_t sector) {
        Expect(sector < taken_.size() && !taken_[sector]);
        taken_[sector] = true;
        if (sector < inside_) reached_ = std::max(reached_, sector + 1);
    }

    // The sectors from the first through the furthest taken in the file: all that the platform may read of it.
    std::uint32_t Reached() const noexcept { return reached_; }

private:
    std::vector<bool> taken_;
    std::uint32_t inside_, reached_ = 0;
};

// An allocation table: for each of its sectors, the next one of its chain. Every sector of a chain is taken, to its
// end, so a chain that comes round or runs into another is refused at any length, and so is a next sector that the
// table has no entry for. All the chains of a file together are one pass over the table.
class Table {
public:
    // How far the platform follows a chain of this table: the FAT's as soon as it opens a stream, to the chain's end
    // whatever the stream's size; the mini FAT's only as far as a read needs.
    enum class Walk { kWhole, kAsFarAsTheSize };

    struct Run {
        std::uint64_t length;  // sectors in a row from the first that lie inside the file (or the mini stream)
        bool ends;             // the chain ends after its last sector with the mark for that, all of it inside
        bool marked;           // it ends with another mark than that
    };

    // `taken` holds the sectors that the file's other structures took already.
    Table(const HeldBytes& table, std::uint64_t inside, Taken taken, Walk walk)
        : next_(WordsOf(table.bytes)),
          missingFrom_(table.missingFrom / 4),
          missingTo_(CeilDiv(table.missingTo, 4)),
          taken_(std::move(taken)),
          walk_(walk) {
        // Past the last sector number a table has no entries.
        next_.resize(std::min<std::size_t>(next_.size(), kFirstMark));
        inside_ = std::min<std::uint64_t>(inside, next_.size());
    }

    std::uint32_t Next(std::uint32_t sector) const { return next_[sector]; }
    // Whether the file holds the sector's entry: one past the file's end reads as zeros, and no chain goes on from it.
    bool Holds(std::uint32_t sector) const noexcept { return sector < missingFrom_ || sector >= missingTo_; }
    std::uint32_t Reached() const noexcept { return taken_.Reached(); }
    bool IsEntry(std::uint32_t sector) const noexcept { return sector < next_.size(); }

    // Calls `visit` with each of the first `count` sectors of the chain, or fewer where it ends first.
    template <class Visit>
    void ForEachSector(std::uint32_t first, std::uint64_t count, Visit&& visit) const {
        for (std::uint32_t at = first; count > 0 && IsEntry(at); at = next_[at], --count) visit(at);
    }

    Run Take(std::uint32_t first) {
        Run run{0, true, false};
        std::uint32_t at = first;
        for (; IsEntry(at); at = next_[at]) {
            taken_.Take(at);
            Expect(Holds(at));
            if (at >= inside_) run.ends = false;
            if (run.ends) ++run.length;
        }
        // The platform finds a sector's entry at four times its number, in 32 bits: 0x40000000 + k would be read as k.
        Expect(at >= kFirstMark);
        run.marked = at != kEndOfChain;
        run.ends = run.ends && !run.marked;
        return run;
    }

    // Follows a chain that takes no sector, as far as the platform does: to its end, which must come.
    void Follow(std::uint32_t first) const {
        std::uint32_t at = first;
        for (std::uint64_t steps = 0; IsEntry(at); at = next_[at]) Expect(++steps <= next_.size() && Holds(at));
        Expect(at >= kFirstMark);
    }

    // A chain may end early, but may not leave the file, nor meet another mark than its end, before `size` bytes.
    // The platform fails on such a mark wherever it follows the chain to.
    void TakeStream(std::uint32_t first, std::uint64_t size, std::uint32_t sectorSize) {
        const Run run = Take(first);
        Expect(run.ends || run.length >= CeilDiv(size, sectorSize));
        Expect(!run.marked || walk_ == Walk::kAsFarAsTheSize);
    }

private:
    std::vector<std::uint32_t> next_;
    std::uint64_t missingFrom_, missingTo_;  // the entries that lie past the file's end
    std::uint64_t inside_;
    Taken taken_;
    Walk walk_;
};

// Places in a directory entry, in bytes.
enum EntryField : std::size_t {
    kNameLengthAt = 64,
    kTypeAt = 66,
    kLeftAt = 68,
    kRightAt = 72,
    kChildAt = 76,
    kClassIdAt = 80,
    kStartAt = 116,
    kSizeAt = 120,
};

struct Entry {
    std::uint8_t type;
    Bytes name;               // the 64 bytes that hold it
    std::uint32_t nameUnits;  // before its NUL, or kLongestName / 2 for none: the platform measures names by the NUL
    std::uint16_t nameLength;
    std::uint32_t left, right, child, start;
    std::uint64_t size;

    Entry(Bytes directory, std::uint32_t id, bool wideSizes) {
        const Bytes entry = directory.subspan(id * kEntrySize, kEntrySize);
        name = entry.first(kLongestName);
        nameUnits = 0;
        while (nameUnits < kLongestName / 2 && Unit(nameUnits) != 0) ++nameUnits;
        nameLength = LittleEndian16(entry, kNameLengthAt);
        type = entry[kTypeAt];
        left = LittleEndian32(entry, kLeftAt);
        right = LittleEndian32(entry, kRightAt);
        child = LittleEndian32(entry, kChildAt);
        start = LittleEndian32(entry, kStartAt);
        size =
            LittleEndian32(entry, kSizeAt) | (wideSizes ? std::uint64_t{LittleEndian32(entry, kSizeAt + 4)} << 32 : 0);
    }

    std::uint16_t Unit(std::uint32_t at) const { return LittleEndian16(name, 2 * at); }

    // The format takes a name as the first (length - 2) bytes and the platform as what comes before its NUL, so an
    // entry whose two disagree would be two names.
    bool HasName() const noexcept { return nameUnits < kLongestName / 2 && nameLength == 2 * nameUnits + 2; }
};

class Checker {
public:
    Checker(std::uint64_t size, const ReadFileBytes& read, Bytes header)
        : header_(ReadHeader(header)),
          fileSize_(size),
          sectors_(size, read, header_.sectorSize),
          fat_(ReadFat(header)) {}

    // Answers how many bytes of the file its structures reach.
    std::uint64_t Check() {
        directory_ = ReadChain(header_.firstDirectorySector);
        const std::uint32_t entries = static_cast<std::uint32_t>(directory_.bytes.size() / kEntrySize);
        const Entry root = EntryOf(0);
        Expect(root.type == kRoot && root.HasName());
        CheckSize(root);
        // The platform follows the mini stream's chain as it opens the file, whatever the root's size; an empty one
        // is never read, and needs no sector.
        if (root.size == 0) {
            fat_.Follow(root.start);
        } else {
            fat_.TakeStream(root.start, root.size, sectors_.Size());
        }
        ReadMiniStreamSectors(root);
        const HeldBytes miniFat = ReadMiniFat();
        mini_.emplace(miniFat, CeilDiv(root.size, kMiniSectorSize), Taken(miniFat.bytes.size() / 4, 0),
                      Table::Walk::kAsFarAsTheSize);
        CheckTree(entries, root.child);
        return (fat_.Reached() + std::uint64_t{1}) * sectors_.Size();
    }

    // Every element that the checked file's trees link, as its entries give them.
    std::vector<CompoundElement> Elements() const {
        std::vector<CompoundElement> elements;
        elements.reserve(found_.size());
        for (const Found& found : found_) {
            const Entry entry = EntryOf(found.id);
            const bool isStream = entry.type == kStream;
            elements.push_back({found.storage, NameOf(entry), !isStream, ClassIdOf(found.id), isStream ? entry.size : 0,
                                isStream ? RunsOf(entry) : std::vector<CompoundRun>{}});
        }
        return elements;
    }

private:
    // The FAT, from its sectors as the header and then the DIFAT sectors list them; both kinds of sector are taken.
    // The platform reads as many of each as the header counts, and other readers read the list up to its first mark,
    // so the counts must be those that the list needs, and the list must end where they say.
    Table ReadFat(Bytes header) const {
        const std::uint32_t count = header_.fatSectors, perDifatSector = sectors_.Size() / 4 - 1;
        Expect(count <= sectors_.Count() && header_.difatSectors <= sectors_.Count());
        Expect(header_.difatSectors ==
               (count > kHeaderFatSectors ? CeilDiv(count - kHeaderFatSectors, perDifatSector) : 0));
        std::vector<std::uint32_t> listed = WordsOf(header.subspan(kHeaderFatAt, 4 * kHeaderFatSectors));
        // Chains may name sectors that the FAT has entries for but the file does not reach, though none past the last
        // sector number, which a 32-bit count holds.
        Taken taken(
            static_cast<std::size_t>(std::min<std::uint64_t>(
                std::max<std::uint64_t>(sectors_.Count(), std::uint64_t{count} * (sectors_.Size() / 4)), kFirstMark)),
            sectors_.Count());
        std::uint32_t next = header_.firstDifatSector;
        for (std::uint32_t i = 0; i < header_.difatSectors; ++i) {
            taken.Take(next);
            // Its last word, which names the next, is read whatever the count: it lies in the file.
            const HeldBytes difat = sectors_.Read(next);
            Expect(difat.Holds(0, difat.bytes.size()));
            const auto words = WordsOf(difat.bytes);
            listed.insert(listed.end(), words.begin(), words.end() - 1);
            next = words.back();
        }
        Expect(header_.difatSectors == 0 || next == kEndOfChain || next == kFreeSector);
        Expect(listed.size() == count || listed[count] == kEndOfChain || listed[count] == kFreeSector);
        HeldBytes fat;
        for (std::uint32_t i = 0; i < count; ++i) {
            taken.Take(listed[i]);
            sectors_.Append(listed[i], fat);
        }
        return Table(fat, sectors_.Count(), std::move(taken), Table::Walk::kWhole);
    }

    // A chain that must end in the file, as those of the directory and the mini FAT do.
    HeldBytes ReadChain(std::uint32_t first) {
        const Table::Run run = fat_.Take(first);
        Expect(run.ends && run.length > 0);
        HeldBytes bytes;
        for (std::uint32_t sector = first; sector != kEndOfChain; sector = fat_.Next(sector)) {
            sectors_.Append(sector, bytes);
        }
        return bytes;
    }

    // The platform follows the mini FAT's chain to its end and other readers read as many sectors as the header
    // counts, so the two must agree.
    HeldBytes ReadMiniFat() {
        if (header_.firstMiniFatSector == kEndOfChain) {
            Expect(header_.miniFatSectors == 0);
            return {};
        }
        HeldBytes miniFat = ReadChain(header_.firstMiniFatSector);
        Expect(miniFat.bytes.size() / sectors_.Size() == header_.miniFatSectors);
        return miniFat;
    }

    // The platform reads the file's streams as far as their sizes say, whatever their chains hold, and takes time in
    // proportion to that. No stream of a file holds more than the file.
    void CheckSize(const Entry& stream) const { Expect(stream.size <= fileSize_); }

    // The sectors of the mini stream, in order, as far as the root's size and its chain in the file go. A mini sector
    // never straddles two of them.
    void ReadMiniStreamSectors(const Entry& root) {
        bool inside = true;
        fat_.ForEachSector(root.start, CeilDiv(root.size, sectors_.Size()), [&](std::uint32_t sector) {
            inside = inside && sectors_.Has(sector);
            if (inside) miniStream_.push_back(sector);
        });
        miniStreamSize_ = std::min<std::uint64_t>(root.size, std::uint64_t{sectors_.Size()} * miniStream_.size());
    }

    // Each byte of a stream in the mini stream, up to its size, lies within the root's size: the platform reads the
    // mini stream only as far as that, and a read of the sector it ends inside comes back short and carries on from
    // where it stopped, so every later byte would be read from one sector on.
    void CheckWithinMiniStream(const Entry& stream) const {
        std::uint64_t left = stream.size;
        mini_->ForEachSector(stream.start, CeilDiv(stream.size, kMiniSectorSize), [&](std::uint32_t sector) {
            const std::uint64_t used = std::min<std::uint64_t>(left, kMiniSectorSize);
            Expect(std::uint64_t{sector} * kMiniSectorSize + used <= miniStreamSize_);
            left -= used;
        });
    }

    // Walked without recursion and each entry once, so that a tree of any depth costs its entries and no stack.
    void CheckTree(std::uint32_t entries, std::uint32_t first) {
        struct Link {
            std::uint32_t id;
            std::size_t storage;  // the element that the entry belongs to, or kUnheld below a stream
        };
        std::vector<bool> reached(entries);
        reached[0] = true;
        found_.push_back({0, 0});
        std::vector<Link> pending{{first, 0}};
        while (!pending.empty()) {
            const auto [id, storage] = pending.back();
            pending.pop_back();
            if (id == kNoEntry) continue;
            // A tree that comes round, or runs into another, is damage.
            Expect(id < entries && !reached[id]);
            reached[id] = true;
            const Entry entry = EntryOf(id);
            Expect((entry.type == kStorage || entry.type == kStream) && entry.HasName());
            const std::size_t element = storage == kUnheld ? kUnheld : found_.size();
            if (element != kUnheld) found_.push_back({id, storage});
            // A stream has no children; what its child link leads to is checked all the same, and belongs nowhere.
            pending.insert(pending.end(), {{entry.left, storage},
                                           {entry.right, storage},
                                           {entry.child, entry.type == kStorage ? element : kUnheld}});
            if (entry.type == kStorage) continue;
            CheckSize(entry);
            // A stream of no bytes needs no sector, whatever its start says.
            if (entry.size == 0) continue;
            if (IsInMiniStream(entry)) {
                mini_->TakeStream(entry.start, entry.size, kMiniSectorSize);
                CheckWithinMiniStream(entry);
            } else {
                fat_.TakeStream(entry.start, entry.size, sectors_.Size());
            }
            CheckWithinFile(entry);
        }
    }

    // An entry whose bytes the file does not hold whole would read as zeros where it is cut: a size of 0, a chain
    // that starts at sector 0.
    Entry EntryOf(std::uint32_t id) const {
        Expect(directory_.Holds(std::size_t{id} * kEntrySize, kEntrySize));
        return Entry(directory_.bytes, id, header_.wideSizes);
    }

    // Every byte of a stream that its chain holds within its size lies in the file: where the file is cut short, the
    // stream would read as zeros that the file never held. Past its size, the last sector may be cut.
    void CheckWithinFile(const Entry& stream) const {
        ForEachRun(stream, SizeInMemory(stream),
                   [&](std::uint64_t at, std::size_t, std::size_t length) { Expect(at + length <= fileSize_); });
    }

    static bool IsInMiniStream(const Entry& stream) noexcept { return stream.size < kMiniStreamCutoff; }

    // A stream's size, held to what a size in memory counts: a 32-bit process then reads a claim past 4 GiB as a
    // 64-bit one does, as far as its chain goes, which in a file that is read in memory ends within 4 GiB.
    static std::size_t SizeInMemory(const Entry& stream) noexcept {
        return static_cast<std::size_t>(std::min<std::uint64_t>(stream.size, SIZE_MAX));
    }

    static std::wstring NameOf(const Entry& entry) {
        std::wstring name(entry.nameUnits, L'\0');
        for (std::uint32_t at = 0; at < entry.nameUnits; ++at) name[at] = static_cast<wchar_t>(entry.Unit(at));
        return name;
    }

    CLSID ClassIdOf(std::uint32_t id) const {
        CLSID classId;
        const Bytes bytes = Bytes(directory_.bytes).subspan(id * kEntrySize + kClassIdAt, sizeof classId);
        std::memcpy(&classId, bytes.data(), sizeof classId);
        return classId;
    }

    // Hands `visit` the bytes of the stream's chain up to `size` as runs that lie one after another in the file: their
    // offset in the file, their offset in the stream and their length. Answers how many bytes the chain holds.
    template <class Visit>
    std::size_t ForEachRun(const Entry& stream, std::size_t size, Visit&& visit) const {
        std::size_t done = 0, runLength = 0;
        std::uint64_t runAt = 0;
        const auto add = [&](std::uint64_t at, std::size_t length) {
            if (runLength > 0 && runAt + runLength != at) {
                visit(runAt, done - runLength, runLength);
                runLength = 0;
            }
            if (runLength == 0) runAt = at;
            runLength += length;
            done += length;
        };
        const std::uint32_t sectorSize = sectors_.Size();
        if (size == 0) return 0;
        if (IsInMiniStream(stream)) {
            mini_->ForEachSector(stream.start, CeilDiv(size, kMiniSectorSize), [&](std::uint32_t sector) {
                const std::uint64_t at = std::uint64_t{sector} * kMiniSectorSize;
                add((miniStream_[at / sectorSize] + std::uint64_t{1}) * sectorSize + at % sectorSize,
                    std::min<std::size_t>(size - done, kMiniSectorSize));
            });
        } else {
            fat_.ForEachSector(stream.start, CeilDiv(size, sectorSize), [&](std::uint32_t sector) {
                add((sector + std::uint64_t{1}) * sectorSize, std::min<std::size_t>(size - done, sectorSize));
            });
        }
        if (runLength > 0) visit(runAt, done - runLength, runLength);
        return done;
    }

    // Where the bytes that the stream's chain holds within its size lie in the file, run by run: all in the file.
    std::vector<CompoundRun> RunsOf(const Entry& stream) const {
        std::vector<CompoundRun> runs;
        ForEachRun(stream, SizeInMemory(stream), [&](std::uint64_t at, std::size_t from, std::size_t length) {
            runs.push_back({at, from, length});
        });
        return runs;
    }

    // An entry that a storage's tree links, and the element of the storage that holds it.
    struct Found {
        std::uint32_t id;
        std::size_t storage;
    };
    static constexpr std::size_t kUnheld = ~std::size_t{0};

    Header header_;
    std::uint64_t fileSize_;
    Sectors sectors_;
    Table fat_;
    HeldBytes directory_;
    std::vector<std::uint32_t> miniStream_;
    std::uint64_t miniStreamSize_ = 0;  // bytes, within the root's size
    std::optional<Table> mini_;
    std::vector<Found> found_;  // the root first, each storage before its elements
};

ReadFileBytes ReaderOf(Bytes file) {
    return [file](std::uint64_t offset, std::span<std::uint8_t> into) {
        const Bytes rest = file.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(offset, file.size())));
        const Bytes part = rest.first(std::min(into.size(), rest.size()));
        std::ranges::copy(part, into.begin());
        return part.size();
    };
}

}  // namespace

bool IsCompoundFile(Bytes bytes) noexcept {
    constexpr std::uint8_t kSignature[kSignatureSize] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return bytes.size() >= sizeof kSignature && std::ranges::equal(bytes.first(sizeof kSignature), kSignature);
}

std::uint64_t CheckCompoundFile(std::uint64_t size, const ReadFileBytes& read) {
    std::array<std::uint8_t, kHeaderSize> header{};
    Expect(size >= kHeaderSize && read(0, header) == kHeaderSize);
    return Checker(size, read, header).Check();
}

CompoundContent ReadCompoundFile(std::uint64_t size, const ReadFileBytes& read, std::uint64_t largestReach) {
    std::array<std::uint8_t, kHeaderSize> header{};
    Expect(size >= kHeaderSize && read(0, header) == kHeaderSize);
    Checker checker(size, read, header);
    const std::uint64_t reach = checker.Check();
    Expect(reach <= largestReach);
    return {reach, checker.Elements()};
}

CompoundContent ReadCompoundFile(Bytes file, std::uint64_t largestReach) {
    return ReadCompoundFile(file.size(), ReaderOf(file), largestReach);
}

std::uint64_t CheckCompoundFile(Bytes file) { return CheckCompoundFile(file.size(), ReaderOf(file)); }

std::uint64_t CheckCompoundFile(const wchar_t* path) {
    const SharedFile file(path);
    return CheckCompoundFile(
        file.Size(), [&](std::uint64_t offset, std::span<std::uint8_t> into) { return file.ReadAt(offset, into); });
}

std::size_t CheckMemoryDocfile(std::uint64_t size, const ReadFileBytes& read) {
    const std::uint64_t reach = CheckCompoundFile(size, read);
    Expect(reach <= kLargestMemoryDocfile);
    return static_cast<std::size_t>(reach);
}

std::size_t CheckMemoryDocfile(Bytes file) { return CheckMemoryDocfile(file.size(), ReaderOf(file)); }

}  // namespace fixtara
