// The parts of ISO 8859 that neither Windows nor Wine has a code page for, 10, 11, 14 and 16, and 7 and 8, whose code
// pages under Wine keep older tables (Greek without its quotation marks and euro sign, Hebrew without its marks of
// direction). Each keeps bytes below 0xA0 as the characters of the same number, as every part does, and the library
// holds the rest.
#pragma once

#include <array>
#include <string>

#include "com/owners.h"

namespace fixtara {

constexpr std::uint8_t kUpperHalfFrom = 0xA0;

// The characters of the bytes 0xA0 to 0xFF, 0 for a byte that is no character of the part.
using UpperHalf = std::array<wchar_t, 0x100 - kUpperHalfFrom>;

// Of the part of that number, or null when the platform's code page reads it or there is no such part.
const UpperHalf* UpperHalfOf(unsigned part) noexcept;

// Strictly: a byte that is no character fails the text with kFileNotFound.
std::wstring DecodeWithUpperHalf(const UpperHalf& characters, Bytes bytes);

}  // namespace fixtara
