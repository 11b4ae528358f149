// Memory that the process has given back, left holding a pattern that no reader writes.
#pragma once

#include <cstdint>

namespace fixtara {

constexpr std::uint8_t kFreedPattern = 0xA5;

// Blocks of the process heap, from 64 bytes to a few hundred kilobytes, filled with the pattern and given back:
// memory that is handed out again without being cleared then shows it.
void FillFreedHeap();

}  // namespace fixtara
