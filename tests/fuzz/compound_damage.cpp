#include "fuzz/compound_damage.h"

#include "foundation/storage/compound_check.h"
#include "support/compound_files.h"

namespace fixtara::fuzz {

namespace {

void PutWord(Input& input, std::size_t at, std::uint32_t value) { PutNumber(input, at, value, 4); }

// Where a compound file keeps its FAT's entries and its directory entries, as the header's first FAT sectors tell.
struct Layout {
    std::vector<std::size_t> fat, entries;  // offsets into the file

    explicit Layout(const Input& input) {
        const std::size_t sector = std::size_t{1} << (input.at(30) & 15), sectors = input.size() / sector;
        const auto offsetOf = [&](std::uint32_t number) { return (number + std::size_t{1}) * sector; };
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(WordAt(input, 44), 109); ++i) {
            const std::uint32_t number = WordAt(input, 76 + 4 * i);
            for (std::size_t at = 0; number < sectors && at < sector; at += 4) fat.push_back(offsetOf(number) + at);
        }
        for (std::uint32_t number = WordAt(input, 48);
             number < fat.size() && number < sectors && entries.size() < 100'000; number = WordAt(input, fat[number])) {
            for (std::size_t at = 0; at < sector; at += 128) entries.push_back(offsetOf(number) + at);
        }
    }
};

// Links a run of the seed's own directory entries into a line that hangs from the root: each the right sibling, the
// left sibling or the child of the one before.
Input LinkIntoALine(Mutator& mutator, Input input) {
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    const std::vector<std::size_t> entries = Layout(input).entries;
    if (entries.size() < 3) return input;
    const std::size_t first = 1 + mutator.Below(entries.size() - 2),
                      last = first + 1 + mutator.Below(entries.size() - first - 1);
    const std::size_t link = 68 + 4 * mutator.Below(3);  // left, right or child
    PutWord(input, entries[0] + 76, static_cast<std::uint32_t>(first));
    for (std::size_t entry = first; entry <= last; ++entry) {
        for (const std::size_t field : {68, 72, 76}) PutWord(input, entries[entry] + field, kNone);
        if (entry < last) PutWord(input, entries[entry] + link, static_cast<std::uint32_t>(entry + 1));
        if (link == 76) input[entries[entry] + 66] = entry < last ? 1 : 2;  // a storage holds the next
    }
    return input;
}

// A sector of a chain, or the last, names itself through a number that a 32-bit table offset wraps round.
Input WrapAChain(Mutator& mutator, Input input) {
    constexpr std::uint32_t kFirstMark = 0xFFFFFFFB, kEndOfChain = 0xFFFFFFFE;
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
    PutWord(input, entry + 120, static_cast<std::uint32_t>(size));
    PutWord(input, entry + 124, static_cast<std::uint32_t>(size >> 32));
    return input;
}

}  // namespace

Input DamageTheSeed(Mutator& mutator, const Input& seed) {
    switch (mutator.Below(5)) {
        case 0: return mutator.Mutate(LinkIntoALine(mutator, seed));
        case 1: return mutator.Mutate(WrapAChain(mutator, seed));
        case 2: return mutator.Mutate(ClaimTooMuch(mutator, seed));
        default: return mutator.Mutate(seed);
    }
}

Input DamageTheStructure(Mutator& mutator, const Input& seed) {
    if (mutator.Below(6) != 0) return DamageTheSeed(mutator, seed);
    const std::uint32_t depths[] = {kDeepestDirectoryEntry, kDeepestDirectoryEntry + 1, 12'000};
    const Record line = LineOfEntries(depths[mutator.Below(std::size(depths))], Line(mutator.Below(3)));
    return mutator.Mutate(Input(line.begin(), line.end()));
}

}  // namespace fixtara::fuzz
