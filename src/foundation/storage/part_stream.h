// The streams of the library's storages in memory.
#pragma once

#include <memory>
#include <vector>

#include "com/owners.h"
#include "foundation/storage/compound_check.h"

namespace fixtara {

// The bytes of one file, held for as long as a stream reads from them.
using FileBytes = std::vector<std::uint8_t>;

// A stream of `size` bytes that lie in the file as the runs say, in the order of the stream, within the file's bytes.
// It reads them where they lie and copies them once, into a memory block of its own, when it is first changed.
ComPtr<IStream> PartOfFile(std::shared_ptr<const FileBytes> file, std::vector<CompoundRun> runs, std::size_t size);

// An empty stream, which takes a memory block only once something is written to it: a process has 65,536 movable
// blocks under Wine, and a storage may hold more empty streams than that.
ComPtr<IStream> EmptyElementStream();

}  // namespace fixtara
