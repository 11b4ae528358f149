// Drawings for the metafile players whose cost is set where they land on the device: curves, wide pens, large fonts,
// blits and pattern brushes, each behind records that map it (map modes, windows, viewports, their scaling, world
// transforms, saved and restored states).
#pragma once

#include "fuzz/mutator.h"

namespace fixtara::fuzz {

// The seed with such a drawing behind its header, which counts it; or, for an EMF, now and then a sequence of mapping
// records of its own (MakeMappingSequence).
Input AddEmfDrawing(Mutator& mutator, const Input& emf);
Input AddWmfDrawing(Mutator& mutator, const Input& placeableWmf);

}  // namespace fixtara::fuzz
