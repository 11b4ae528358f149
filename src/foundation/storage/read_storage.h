// Compound files from outside, read by the library itself into a storage in memory.
#pragma once

#include "com/owners.h"

namespace fixtara {

// The compound file's elements, once its structure has passed the check of compound_check.h, as a storage in memory
// that the caller may read and change: names, types, class IDs and each stream's bytes as the file's entries and
// chains hold them, and each storage's elements those that its tree links. Two elements of one storage under names
// that the library takes for one are damage. What is written to the storage stays there; the bytes are not kept.
ComPtr<IStorage> ReadStorage(Bytes file);

}  // namespace fixtara
