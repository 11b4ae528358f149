#pragma once

#include <cstdint>

#include "com/owners.h"

namespace fixtara {

// The CRC-32 of IEEE 802.3, as in ZIP and PNG.
std::uint32_t CalcCRC32(Bytes bytes) noexcept;

}  // namespace fixtara
