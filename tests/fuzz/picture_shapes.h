// Inputs for the picture reader that keep a picture's frame and change what lies inside it, where the platform's
// players and decoders read: records of every kind in a metafile, GDI+'s records in its comments, run-length and other
// compressed bitmaps, PNG chunks and GIF frames.
#pragma once

#include "fuzz/mutator.h"

namespace fixtara::fuzz {

// A new record, chunk or frame in the seed, its counts and sizes often ones that mean trouble, and then perhaps the
// mutator's changes; or only those.
Input MutatePicture(Mutator& mutator, const Input& seed);

}  // namespace fixtara::fuzz
