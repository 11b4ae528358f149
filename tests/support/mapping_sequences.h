// Short EMFs that map one small drawing onto the device: map modes, windows and viewports, their origins, extents and
// scaling, world transforms set and multiplied in with values at the edges of a float, saved and restored states, and
// reference devices of 0 and 1, carried as the players meet them.
#pragma once

#include <cstdint>
#include <functional>

#include "support/records.h"

namespace fixtara {

struct MappingSequence {
    // Alone; in the comments of a placeable WMF, which GDI+ draws in its place; or beside an EMF that a comment of it
    // carries, which no player draws.
    enum class Carrier : std::uint8_t { kAlone, kInWmf, kBesideCommented };
    Carrier carrier;
    Record emf;   // what the player draws
    Record file;  // the picture file that carries it
};

// The side of the placeable WMF's box, in pixels at 96 an inch, and of the EMF's frame, in HIMETRIC.
constexpr std::int16_t kCarryingWmfSide = 128;
constexpr std::int32_t kSequenceFrame = 2540;

// `below(n)` answers a number under n.
MappingSequence MakeMappingSequence(const std::function<std::size_t(std::size_t)>& below);

}  // namespace fixtara
