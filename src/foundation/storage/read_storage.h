// Compound files from outside, read by the library itself into a storage in memory.
#pragma once

#include <vector>

#include "com/owners.h"

namespace fixtara {

// The compound file's elements, once its structure has passed the check of compound_check.h, as a storage in memory
// that the caller may read and change: names, types, class IDs and each stream's bytes as the file's entries and
// chains hold them, and each storage's elements those that its tree links. Two elements of one storage under names
// that the library takes for one are damage. A stream whose bytes lie in one run of the file is read where they lie,
// and copied only when it is changed; the others are read once into memory of their own. Nothing written to the
// storage reaches the file.
ComPtr<IStorage> ReadStorage(std::vector<std::uint8_t> file);
// The same for the file in a block, which stays its owner's and must outlive the storage and what was opened in it.
ComPtr<IStorage> ReadStorage(HGLOBAL block);

}  // namespace fixtara
