// Damage to the structure of a compound file that changes of single bytes seldom make, for the readers whose input
// reaches the platform's own compound file reader.
#pragma once

#include "fuzz/mutator.h"

namespace fixtara::fuzz {

// One kind of damage to the seed's structure, or none, then changes as usual: its own entries linked into a line, a
// chain wrapped round onto itself, a stream that claims too much, a name with no end, chains that share sectors or
// meet a mark before their end.
Input DamageTheSeed(Mutator& mutator, const Input& seed);

// The same, or a shape made from scratch: a line of entries at the depth the check allows, just past it or far past
// it; a line over a wide tree; or thousands of streams on one chain.
Input DamageTheStructure(Mutator& mutator, const Input& seed);

}  // namespace fixtara::fuzz
