// Bytes written as base64 text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fixtara {

// Blanks and line ends may stand anywhere. Any other character outside the alphabet, a text that is no whole number of
// groups of four, and padding anywhere but in the last group fail with kInvalidData, so that no text yields more
// bytes than it encodes.
std::vector<std::uint8_t> DecodeBase64(std::wstring_view text);

}  // namespace fixtara
