// Damage to the structure of a compound file that changes of single bytes seldom make, for the readers whose input
// reaches the platform's own compound file reader.
#pragma once

#include "fuzz/mutator.h"

namespace fixtara::fuzz {

// The seed's own entries linked into a line, a chain wrapped round onto itself, or a stream that claims too much; each
// then changed as usual.
Input DamageTheSeed(Mutator& mutator, const Input& seed);

// The same, or a line of entries made from scratch at the depth the check allows, just past it or far past it.
Input DamageTheStructure(Mutator& mutator, const Input& seed);

}  // namespace fixtara::fuzz
