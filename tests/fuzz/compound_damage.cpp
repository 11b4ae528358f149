#include "fuzz/compound_damage.h"

#include "foundation/storage/compound_check.h"
#include "support/compound_files.h"

namespace fixtara::fuzz {

namespace {

using enum HandMadeFile::Field;
using enum HandMadeFile::HeaderField;

// Marks that stand in a chain where a sector number would: from kFirstMark on, no number is a sector.
constexpr std::uint32_t kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC, kFirstMark = 0xFFFFFFFB;
constexpr std::uint32_t kMiniStreamCutoff = 4096, kMiniSectorSize = 64;  // bytes
constexpr std::size_t kEntrySize = 128, kHeaderFatSectors = 109;
constexpr std::uint8_t kStorageType = 1, kStreamType = 2, kRootType = 5;

void PutWord(Input& input, std::size_t at, std::uint32_t value) { PutNumber(input, at, value, 4); }

std::uint32_t CeilDiv(std::uint32_t count, std::uint32_t unit) { return count / unit + (count % unit != 0); }

// The sectors of the chain from `first` on, by the table whose entries lie at `next`: as long as it names sectors
// that the table has entries for, and once round at most.
std::vector<std::uint32_t> ChainOf(const Input& input, const std::vector<std::size_t>& next, std::uint32_t first) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t number = first; number < next.size() && chain.size() < next.size();
         number = WordAt(input, next[number])) {
        chain.push_back(number);
    }
    return chain;
}

// Where a compound file keeps the entries of its tables and its directory entries, as the header's first FAT sectors
// tell. Only sectors that lie whole inside the input are listed, and those of a table only up to the first that does
// not, since each entry's place tells which sector it is for.
struct Layout {
    std::size_t sector = 0;                          // bytes
    std::vector<std::uint32_t> fatSectors;           // the FAT's own, as the header lists them
    std::vector<std::size_t> fat, miniFat, entries;  // offsets into the file

    explicit Layout(const Input& input) {
        if (input.size() < 512 || (input[kSectorShift] != 9 && input[kSectorShift] != 12)) return;
        sector = std::size_t{1} << input[kSectorShift];
        const std::uint32_t listed = std::min<std::uint32_t>(WordAt(input, kFatSectors), kHeaderFatSectors);
        for (std::uint32_t i = 0; i < listed && TakeWords(input, WordAt(input, kDifat + 4 * i), fat); ++i) {
            fatSectors.push_back(WordAt(input, kDifat + 4 * i));
        }
        for (const std::uint32_t number : ChainOf(input, fat, WordAt(input, kFirstDirectorySector))) {
            if (!Holds(input, number)) break;
            for (std::size_t at = 0; at < sector; at += kEntrySize) entries.push_back(OffsetOf(number) + at);
        }
        for (const std::uint32_t number : ChainOf(input, fat, WordAt(input, kFirstMiniFatSector))) {
            if (!TakeWords(input, number, miniFat)) break;
        }
    }

    const std::vector<std::size_t>& Table(bool mini) const { return mini ? miniFat : fat; }

    // The header takes the place of a sector before the first.
    std::size_t OffsetOf(std::uint32_t number) const { return (number + std::size_t{1}) * sector; }
    bool Holds(const Input& input, std::uint32_t number) const {
        return number + std::size_t{1} < input.size() / sector;
    }

private:
    bool TakeWords(const Input& input, std::uint32_t number, std::vector<std::size_t>& table) const {
        if (!Holds(input, number)) return false;
        for (std::size_t at = 0; at < sector; at += 4) table.push_back(OffsetOf(number) + at);
        return true;
    }
};

// 0, an unused entry's, where the input ends before the entry's type.
std::uint8_t TypeOf(const Input& input, std::size_t entry) {
    return entry + kType < input.size() ? input[entry + kType] : 0;
}

// Whether the entry's chain lies in the mini FAT (or else in the FAT). The root's chain is that of the mini stream.
bool ChainsIn(const Input& input, std::size_t entry, bool mini) {
    const std::uint8_t type = TypeOf(input, entry);
    if (type == kRootType) return !mini;
    return type == kStreamType && (WordAt(input, entry + kSize) < kMiniStreamCutoff) == mini;
}

// A chain of one table, and the place that names its first sector: the header's or a directory entry's.
struct Chain {
    static constexpr std::size_t kListed = SIZE_MAX;  // the FAT's own sectors, which the header lists, chained or not

    std::size_t namedAt;
    std::vector<std::uint32_t> sectors;
};

// Of the FAT: the chains of the directory, the mini FAT, the mini stream and the large streams, and the FAT's own
// sectors. Of the mini FAT: the chains of the small streams.
std::vector<Chain> ChainsOf(const Input& input, const Layout& layout, bool mini) {
    const std::vector<std::size_t>& table = layout.Table(mini);
    std::vector<Chain> chains;
    if (!mini) {
        for (const std::size_t at : {kFirstDirectorySector, kFirstMiniFatSector}) {
            chains.push_back({at, ChainOf(input, table, WordAt(input, at))});
        }
        chains.push_back({Chain::kListed, layout.fatSectors});
    }
    for (const std::size_t entry : layout.entries) {
        if (!ChainsIn(input, entry, mini)) continue;
        chains.push_back({entry + kStart, ChainOf(input, table, WordAt(input, entry + kStart))});
    }
    std::erase_if(chains, [](const Chain& chain) { return chain.sectors.empty(); });
    return chains;
}

// Links a run of the seed's own directory entries into a line that hangs from the root: each the right sibling, the
// left sibling or the child of the one before.
Input LinkIntoALine(Mutator& mutator, Input input) {
    const std::vector<std::size_t> entries = Layout(input).entries;
    if (entries.size() < 3) return input;
    const std::size_t first = 1 + mutator.Below(entries.size() - 2),
                      last = first + 1 + mutator.Below(entries.size() - first - 1);
    const std::size_t link = kLeft + 4 * mutator.Below(3);  // left, right or child
    PutWord(input, entries[0] + kChild, static_cast<std::uint32_t>(first));
    for (std::size_t entry = first; entry <= last; ++entry) {
        for (const std::size_t field : {kLeft, kRight, kChild}) PutWord(input, entries[entry] + field, kNoSibling);
        if (entry < last) PutWord(input, entries[entry] + link, static_cast<std::uint32_t>(entry + 1));
        // A storage holds the next.
        if (link == kChild) PutNumber(input, entries[entry] + kType, entry < last ? kStorageType : kStreamType, 1);
    }
    return input;
}

// A sector of a chain, or the last, names itself through a number that a 32-bit table offset wraps round.
Input WrapAChain(Mutator& mutator, Input input) {
    std::vector<std::uint32_t> used;
    const Layout layout(input);
    for (std::uint32_t sector = 0; sector < layout.fat.size(); ++sector) {
        const std::uint32_t next = WordAt(input, layout.fat[sector]);
        if (next < kFirstMark || next == kEndOfChain) used.push_back(sector);
    }
    if (used.empty()) return input;
    const std::uint32_t sector = used[mutator.Below(used.size())];
    PutWord(input, layout.fat[sector], static_cast<std::uint32_t>((1 + mutator.Below(3)) << 30) | sector);
    return input;
}

// A stream claims more than the file holds, or just more than a 32-bit size.
Input ClaimTooMuch(Mutator& mutator, Input input) {
    const std::vector<std::size_t> entries = Layout(input).entries;
    if (entries.empty()) return input;
    const std::size_t entry = entries[mutator.Below(entries.size())];
    const std::uint64_t sizes[] = {input.size() + 1 + mutator.Below(1 << 20), 0xFFFFFFFF, 0x100000000,
                                   std::uint64_t{1} << 36};
    const std::uint64_t size = sizes[mutator.Below(std::size(sizes))];
    PutWord(input, entry + kSize, static_cast<std::uint32_t>(size));
    PutWord(input, entry + kSize + 4, static_cast<std::uint32_t>(size >> 32));
    return input;
}

// An entry's name, in the bytes before its length, fills them with 32 characters and no NUL; the length stays, or
// says 64, or 2.
Input NameWithoutEnd(Mutator& mutator, Input input) {
    std::vector<std::size_t> used = Layout(input).entries;
    std::erase_if(used, [&](std::size_t entry) { return TypeOf(input, entry) == 0; });
    if (used.empty()) return input;
    const std::size_t entry = used[mutator.Below(used.size())];
    for (std::size_t at = 0; at < kNameLength; at += 2) PutNumber(input, entry + at, 'A' + mutator.Below(26), 2);
    constexpr std::uint16_t kLengths[] = {64, 2};
    if (const std::size_t pick = mutator.Below(3); pick < std::size(kLengths)) {
        PutNumber(input, entry + kNameLength, kLengths[pick], 2);
    }
    return input;
}

// A chain of the FAT or of the mini FAT runs into sectors that another chain of the same table uses already, through
// its first sector or the next of one of its sectors.
Input ShareSectors(Mutator& mutator, Input input) {
    const Layout layout(input);
    const bool mini = mutator.Below(2) == 0;
    const std::vector<Chain> chains = ChainsOf(input, layout, mini);
    std::vector<std::size_t> movable;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        if (chains[i].namedAt != Chain::kListed) movable.push_back(i);
    }
    if (movable.empty() || chains.size() < 2) return input;
    const std::size_t from = movable[mutator.Below(movable.size())];
    std::size_t into = mutator.Below(chains.size() - 1);
    if (into >= from) ++into;
    const std::vector<std::uint32_t>& own = chains[from].sectors;
    const std::vector<std::uint32_t>& other = chains[into].sectors;
    const std::uint32_t shared = other[mutator.Below(other.size())];
    const std::size_t at = mutator.Below(own.size() + 1);
    PutWord(input, at == own.size() ? chains[from].namedAt : layout.Table(mini)[own[at]], shared);
    return input;
}

// Every stream of the FAT, or of the mini FAT, starts on the first sector of one chain.
Input PileOntoOneChain(Mutator& mutator, Input input) {
    const Layout layout(input);
    const bool mini = mutator.Below(2) == 0;
    const std::vector<Chain> chains = ChainsOf(input, layout, mini);
    if (chains.empty()) return input;
    const std::uint32_t first = chains[mutator.Below(chains.size())].sectors.front();
    for (const std::size_t entry : layout.entries) {
        if (TypeOf(input, entry) == kStreamType && ChainsIn(input, entry, mini)) PutWord(input, entry + kStart, first);
    }
    return input;
}

// A chain meets a mark other than its end, before its size is reached or in place of its end: a free sector's, a FAT
// sector's or a DIFAT sector's.
Input MarkAChain(Mutator& mutator, Input input) {
    const Layout layout(input);
    const bool mini = mutator.Below(2) == 0;
    std::vector<Chain> chains = ChainsOf(input, layout, mini);
    std::erase_if(chains, [](const Chain& chain) { return chain.namedAt == Chain::kListed; });
    if (chains.empty()) return input;
    const std::vector<std::uint32_t>& sectors = chains[mutator.Below(chains.size())].sectors;
    constexpr std::uint32_t kMarks[] = {kFreeSector, kFatSector, kDifatSector};
    PutWord(input, layout.Table(mini)[sectors[mutator.Below(sectors.size())]],
            kMarks[mutator.Below(std::size(kMarks))]);
    return input;
}

// Each of these makes one kind of damage to a seed's structure.
constexpr Input (*kSeedDamages[])(Mutator&, Input) = {LinkIntoALine, WrapAChain,       ClaimTooMuch, NameWithoutEnd,
                                                      ShareSectors,  PileOntoOneChain, MarkAChain};

// Appends a chain of `count` sectors of `fill` bytes to a file whose FAT has free entries for them, and answers its
// first sector, or kFreeSector where the FAT has no room.
std::uint32_t AppendChain(Input& file, const Layout& layout, std::uint32_t count, std::uint8_t fill) {
    if (layout.sector == 0 || file.size() % layout.sector != 0) return kFreeSector;
    const auto first = static_cast<std::uint32_t>(file.size() / layout.sector - 1);
    if (first + std::size_t{count} > layout.fat.size()) return kFreeSector;
    for (std::uint32_t i = 0; i < count; ++i) {
        PutWord(file, layout.fat[first + i], i + 1 < count ? first + i + 1 : kEndOfChain);
    }
    file.resize(file.size() + count * layout.sector, fill);
    return first;
}

// One chain of the mini FAT for a stream of `size` bytes, in a new mini stream: answers its first mini sector, 0, or
// kFreeSector where the FAT has no room.
std::uint32_t AppendMiniStream(Input& file, const Layout& layout, std::uint32_t size) {
    const std::uint32_t miniSectors = CeilDiv(size, kMiniSectorSize);
    const auto bytes = static_cast<std::uint32_t>(miniSectors * kMiniSectorSize);
    // The mini FAT's entries start free.
    const std::uint32_t miniFat = AppendChain(file, layout, 1, 0xFF),
                        stream = AppendChain(file, layout, CeilDiv(bytes, layout.sector), 's');
    if (miniFat == kFreeSector || stream == kFreeSector) return kFreeSector;
    for (std::uint32_t i = 0; i < miniSectors; ++i) {
        PutWord(file, layout.OffsetOf(miniFat) + 4 * i, i + 1 < miniSectors ? i + 1 : kEndOfChain);
    }
    PutWord(file, kFirstMiniFatSector, miniFat);
    PutWord(file, kMiniFatSectors, 1);
    PutWord(file, layout.entries[0] + kStart, stream);
    PutWord(file, layout.entries[0] + kSize, bytes);
    return 0;
}

// Every stream of a file of empty streams starts at `start` and holds `size` bytes.
void PlaceStreams(Input& file, const Layout& layout, std::uint32_t start, std::uint32_t size) {
    for (const std::size_t entry : layout.entries) {
        if (TypeOf(file, entry) != kStreamType) continue;
        PutWord(file, entry + kStart, start);
        PutWord(file, entry + kSize, size);
    }
}

// `count` small streams of one mini sector each in a balanced tree, every one of them on the same mini sector.
Input SmallStreamsOnOneMiniSector(std::uint32_t count) {
    Input file = BalancedEntries(count);
    const Layout layout(file);
    const std::uint32_t start = AppendMiniStream(file, layout, kMiniSectorSize);
    if (start != kFreeSector) PlaceStreams(file, layout, start, kMiniSectorSize);
    return file;
}

// `count` streams in a balanced tree, each on the directory's own chain and as long as the directory: what there is to
// read grows with the square of the count, though every stream keeps inside the file.
Input StreamsOnTheDirectory(std::uint32_t count) {
    Input file = BalancedEntries(count);
    const Layout layout(file);
    PlaceStreams(file, layout, WordAt(file, kFirstDirectorySector),
                 static_cast<std::uint32_t>(layout.entries.size() * kEntrySize));
    return file;
}

// A line of entries, a thousand deep or many thousands, which a walk that recursed would not survive.
Input ALongLine(Mutator& mutator) {
    const std::uint32_t depths[] = {1'024, 12'000, 40'000};
    return LineOfEntries(depths[mutator.Below(std::size(depths))], Line(mutator.Below(3)));
}

// Every entry of the wide tree lies a thousand links from the root.
Input ALineOverAWideTree(Mutator&) { return LineOverTree(1'000, 19'000); }

// Thousands of streams on one chain of the FAT or of the mini FAT, or on the directory's. The first two take the
// platform's reader a fraction of a second, since all there is to read is a few megabytes; the third has gigabytes.
Input ManyStreamsOnOneChain(Mutator& mutator) {
    switch (mutator.Below(3)) {
        case 0: return StreamsOnOneChain(12'000, 4'096);
        case 1: return SmallStreamsOnOneMiniSector(14'000);
        default: return StreamsOnTheDirectory(12'000);
    }
}

// Shapes made from scratch, each of thousands of entries.
constexpr Input (*kMadeFromScratch[])(Mutator&) = {ALongLine, ALineOverAWideTree, ManyStreamsOnOneChain};

}  // namespace

Input DamageTheSeed(Mutator& mutator, const Input& seed) {
    // Now and then the seed's bytes alone are changed.
    const std::size_t pick = mutator.Below(std::size(kSeedDamages) + 2);
    return mutator.Mutate(pick < std::size(kSeedDamages) ? kSeedDamages[pick](mutator, seed) : seed);
}

Input DamageTheStructure(Mutator& mutator, const Input& seed) {
    if (mutator.Below(6) != 0) return DamageTheSeed(mutator, seed);
    return mutator.Mutate(kMadeFromScratch[mutator.Below(std::size(kMadeFromScratch))](mutator));
}

}  // namespace fixtara::fuzz
