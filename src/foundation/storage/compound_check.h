// The structure of a compound file that comes from outside, checked before the library reads its elements from the
// same parse: Wine's reader went round for ever or overflowed its stack on some damaged directories and chains, and
// read some sound-looking files otherwise than the format. What the format rules out is refused with
// STG_E_DOCFILECORRUPT, and so is what a reader may take two ways: a name whose length field disagrees with its NUL,
// counts of the header that disagree with the tables they count, a storage's tree out of the order of its names, and
// a small stream that reaches past the root's size. What the format allows passes: a last sector cut short, entries
// and sectors that nothing uses, a stream whose chain ends before its size.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "com/owners.h"

namespace fixtara {

// Copies the bytes of the file from `offset` on into `into`, and answers how many there were: fewer only at its end.
using ReadFileBytes = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> into)>;

// How far an entry may lie from the root, counting sibling and child links alike. The platform's reader walks the
// directory's tree by recursion, and along a line of entries in time that grows with the square of its length: under
// Wine, a transacted open by path overflows a 1 MB stack at a depth of about 4,500 (5,300 in a 32-bit process), and
// a line of a thousand takes most of a second to open and walk. A balanced tree of any size stays far inside.
constexpr std::uint32_t kDeepestDirectoryEntry = 1024;

// How much work finding every element may take: the links from the root to each entry (sibling and child links
// alike), summed over every entry. Under Wine a link costs about a microsecond to follow even when the file is opened
// from memory, so a line of a thousand with a balanced tree of 19,000 below it (twenty million links) takes 18 s.
// A balanced tree keeps each entry within about the logarithm of the entries, plus a link for each storage on its
// way: the library's own product of a thousand articles spends 13 links an entry. What any file may spend besides
// covers a line as deep as the bound above (half a million links) and an earlier version's product of 300 articles,
// which kept every storage's elements in a line (570,000), each about four times over.
constexpr std::uint64_t kDirectoryWorkPerEntry = 32;
constexpr std::uint64_t kDirectoryWorkOfAnyFile = std::uint64_t{1} << 21;

// The platform's reader in memory keeps only the low 32 bits of its block's size and of every offset into it, so a
// compound file whose structures reach further is refused by every road that reads it in memory, that every file the
// library takes is one that the platform could read too.
constexpr std::uint64_t kLargestMemoryDocfile = 0xFFFFFFFF;

// Whether the bytes begin as a compound file does: its first kSignatureSize bytes tell.
constexpr std::size_t kSignatureSize = 8;
bool IsCompoundFile(Bytes bytes) noexcept;

// `size` is that of the whole file, in bytes. Only the header and the sectors of the tables and the directory are read.
// Answers how many bytes from the file's start its structures reach: the header and every sector that a table or a
// chain takes, through the end of the furthest of them, a last sector cut short counting whole. The platform reads
// nothing of the file beyond them.
std::uint64_t CheckCompoundFile(std::uint64_t size, const ReadFileBytes& read);
std::uint64_t CheckCompoundFile(Bytes file);
std::uint64_t CheckCompoundFile(const wchar_t* path);

// Bytes of a stream that lie one after another in the file.
struct CompoundRun {
    std::uint64_t inFile;
    std::size_t inStream, length;
};

// One element of a checked compound file, as its directory entry gives it.
struct CompoundElement {
    std::size_t storage;  // the place of the storage that holds it among the elements handed out; 0 for the root
    std::wstring name;
    bool isStorage;  // the root and every storage; else a stream
    CLSID classId;
    std::uint64_t size;             // a stream's, as its entry claims; its chain may hold fewer
    std::vector<CompoundRun> runs;  // where a stream's bytes lie in the file, when all of them lie inside it
};

// Fills `into`, a buffer of the stream's size, with the bytes of its chain and answers how many the chain holds: fewer
// only where it ends early.
using ReadStreamBytes = std::function<std::size_t(std::span<std::uint8_t> into)>;
using TakeElement = std::function<void(const CompoundElement& element, const ReadStreamBytes& read)>;

// Checks the file as CheckCompoundFile does, refusing one whose structures reach past `largestReach` bytes, and then
// hands `take` every element that a storage's tree links, the root first and each storage before the elements it
// holds, each stream read once by its own chain. Nothing trusts the order of a tree to find an element; what lies
// below a stream's child link belongs to no storage.
std::uint64_t ReadCompoundFile(std::uint64_t size, const ReadFileBytes& read, std::uint64_t largestReach,
                               const TakeElement& take);
std::uint64_t ReadCompoundFile(Bytes file, std::uint64_t largestReach, const TakeElement& take);

// The same for a file that is to be opened in memory: refused when it reaches past kLargestMemoryDocfile.
std::size_t CheckMemoryDocfile(std::uint64_t size, const ReadFileBytes& read);
std::size_t CheckMemoryDocfile(Bytes file);

}  // namespace fixtara
