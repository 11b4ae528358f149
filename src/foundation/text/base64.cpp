#include "foundation/text/base64.h"

#include "com/error.h"

namespace fixtara {
namespace {

constexpr std::size_t kGroup = 4;

// The six bits that a character stands for, or -1.
int ValueOf(wchar_t c) noexcept {
    if (c >= L'A' && c <= L'Z') return c - L'A';
    if (c >= L'a' && c <= L'z') return c - L'a' + 26;
    if (c >= L'0' && c <= L'9') return c - L'0' + 52;
    return c == L'+' ? 62 : c == L'/' ? 63 : -1;
}

}  // namespace

std::vector<std::uint8_t> DecodeBase64(std::wstring_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / kGroup * 3);
    std::uint32_t group = 0;
    std::size_t inGroup = 0, padding = 0;
    for (const wchar_t c : text) {
        if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') continue;
        // One or two "=" end the last group, which has at least two characters before them.
        Require(padding == 0 || (c == L'=' && inGroup > 0), kInvalidData);
        const int value = c == L'=' && inGroup >= 2 ? 0 : ValueOf(c);
        Require(value >= 0, kInvalidData);
        padding += c == L'=';
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (++inGroup < kGroup) continue;
        for (std::size_t k = 0; k < 3 - padding; ++k) bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * k)));
        group = 0;
        inGroup = 0;
    }
    Require(inGroup == 0, kInvalidData);
    return bytes;
}

}  // namespace fixtara
