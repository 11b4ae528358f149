// Numbers as files keep them, byte by byte. The caller has made sure that the bytes hold them.
#pragma once

#include <cstdint>
#include <vector>

#include "com/owners.h"

namespace fixtara {

inline std::uint16_t LittleEndian16(Bytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline std::uint32_t LittleEndian32(Bytes bytes, std::size_t at) {
    return LittleEndian16(bytes, at) | std::uint32_t{LittleEndian16(bytes, at + 2)} << 16;
}

// Writes over the four bytes at `at`, which must lie inside `bytes`.
inline void PutLittleEndian32(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> 8 * i);
}

inline std::uint16_t BigEndian16(Bytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
inline std::uint32_t BigEndian32(Bytes bytes, std::size_t at) {
    return std::uint32_t{BigEndian16(bytes, at)} << 16 | BigEndian16(bytes, at + 2);
}

}  // namespace fixtara
