// Compound files from outside, read by the library itself into a storage in memory.
#pragma once

#include <vector>

#include "com/owners.h"
#include "foundation/storage/compound_check.h"

namespace fixtara {

// The compound file's elements, once its structure has passed the check of compound_check.h, as a storage in memory
// that the caller may read and change: names, types, class IDs and each stream's bytes as the file's entries and
// chains hold them, and each storage's elements those that its tree links. Two elements of one storage under names
// that the library takes for one are damage. Every stream is read where its bytes lie in the file, which the storage
// holds for as long as anything opened in it lives, and is copied only when it is changed. What was opened in the
// storage stays readable after the storage is let go, as a host's object may keep the storage it was loaded from.
// Nothing written to the storage reaches the file.
ComPtr<IStorage> ReadStorage(std::vector<std::uint8_t> file);
// The same for a file of `size` bytes that `read` reads: its structure is read as it is checked, a block at a time,
// and then at once the bytes that its structures reach.
ComPtr<IStorage> ReadStorage(std::uint64_t size, const ReadFileBytes& read);

}  // namespace fixtara
