// The structure of a compound file that comes from outside, checked before the library reads its elements from the
// same parse. What the format rules out is refused with STG_E_DOCFILECORRUPT, and so is what a reader may take two
// ways: a name whose length field disagrees with its NUL, counts of the header that disagree with the tables they
// count, a small stream that reaches past the root's size, and anything that the file does not hold: a linked entry,
// a table entry that a chain goes on from, or a byte of a stream within its size, that lies past the file's end. What
// the format allows and other writers make passes: a last sector cut short past what it holds, entries and sectors
// that nothing uses, a stream whose chain ends before its size, a storage's tree in any order and of any depth.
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

// The platform's reader in memory keeps only the low 32 bits of its block's size and of every offset into it, so a
// compound file whose structures reach further is refused by every road that reads it in memory, that every file the
// library takes is one that the platform could read too.
constexpr std::uint64_t kLargestMemoryDocfile = 0xFFFFFFFF;

// Whether the bytes begin as a compound file does: its first kSignatureSize bytes tell.
constexpr std::size_t kSignatureSize = 8;
bool IsCompoundFile(Bytes bytes) noexcept;

// `size` is that of the whole file, in bytes. Only the header and the sectors of the tables and the directory are read.
// Answers how many bytes from the file's start its structures reach: the header and every sector that a table or a
// chain takes, through the end of the furthest of them, a last sector cut short counting whole. Nothing of the file
// beyond them is ever read.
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
    std::vector<CompoundRun> runs;  // where the bytes that a stream's chain holds within its size lie in the file

    // Bytes of the stream that the file holds: its size, or fewer where its chain ends first.
    std::size_t Held() const noexcept { return runs.empty() ? 0 : runs.back().inStream + runs.back().length; }
};

struct CompoundContent {
    std::uint64_t reach;  // bytes from the file's start, as CheckCompoundFile answers
    std::vector<CompoundElement> elements;
};

// Checks the file as CheckCompoundFile does, refusing one whose structures reach past `largestReach` bytes, and
// answers every element that a storage's tree links, the root first and each storage before the elements it holds.
// Nothing trusts the order of a tree to find an element; what lies below a stream's child link belongs to no storage.
CompoundContent ReadCompoundFile(std::uint64_t size, const ReadFileBytes& read, std::uint64_t largestReach);
CompoundContent ReadCompoundFile(Bytes file, std::uint64_t largestReach);

// The same for a file that is to be opened in memory: refused when it reaches past kLargestMemoryDocfile.
std::size_t CheckMemoryDocfile(std::uint64_t size, const ReadFileBytes& read);
std::size_t CheckMemoryDocfile(Bytes file);

}  // namespace fixtara
