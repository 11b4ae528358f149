#include "foundation/text/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace fixtara {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

void SkipSpace(std::wstring_view& text) {
    while (!text.empty() && (text[0] == L' ' || (text[0] >= L'\t' && text[0] <= L'\r'))) text.remove_prefix(1);
}

// True for a minus.
bool TakeSign(std::wstring_view& text) {
    const bool minus = text.starts_with(L'-');
    if (minus || text.starts_with(L'+')) text.remove_prefix(1);
    return minus;
}

// Shifts the digits into `value`, which wraps beyond 19 of them, and counts them.
std::size_t TakeDigits(std::wstring_view& text, std::uint64_t& value) {
    std::size_t count = 0;
    for (; count < text.size() && IsDigit(text[count]); ++count) value = value * 10 + (text[count] - L'0');
    text.remove_prefix(count);
    return count;
}

// As TakeDigits over the whole part, a point and the decimals, in one loop: a table's numbers differ in length, and
// each loop that ends at another place for each number costs a mispredicted branch.
struct Digits {
    std::uint64_t mantissa = 0;
    std::size_t count = 0, decimals = 0;
};

Digits TakeDigitsAndPoint(std::wstring_view& text) {
    Digits digits;
    std::size_t at = 0, point = text.size();
    for (; at < text.size(); ++at) {
        const wchar_t c = text[at];
        if (IsDigit(c)) {
            digits.mantissa = digits.mantissa * 10 + (c - L'0');
        } else if (c != L'.' || point < at) {
            break;
        } else {
            point = at;
        }
    }
    text.remove_prefix(at);
    digits.decimals = point < at ? at - point - 1 : 0;
    digits.count = point < at ? at - 1 : at;
    return digits;
}

// Takes nothing unless a whole exponent is there.
bool TakeExponent(std::wstring_view& text) {
    if (!text.starts_with(L'e') && !text.starts_with(L'E')) return false;
    std::wstring_view rest = text.substr(1);
    TakeSign(rest);
    std::uint64_t ignored = 0;
    if (TakeDigits(rest, ignored) == 0) return false;
    text = rest;
    return true;
}

double ConvertInFull(std::wstring_view number) {
    const std::string narrow(number.begin(), number.end());
    double value = 0;
    if (std::from_chars(narrow.data(), narrow.data() + narrow.size(), value).ec == std::errc()) return value;

    // Out of range: the place of the first digit that counts tells in which direction.
    const std::size_t exponent = std::min(narrow.find_first_of("eE"), narrow.size());
    const std::size_t point = std::min(narrow.find('.'), exponent);
    const double places = static_cast<double>(point) - static_cast<double>(narrow.find_first_of("123456789"));
    const long shift = exponent < number.size() ? ParseLong(number.substr(exponent + 1)) : 0;
    return places + shift > 0 ? std::numeric_limits<double>::infinity() : 0;
}

}  // namespace

double TakeDouble(std::wstring_view& text) {
    // Up to 15 digits and these powers are exact as doubles, so that one division gives the correctly rounded value.
    static constexpr std::array kPowers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::wstring_view rest = text;
    SkipSpace(rest);
    const bool minus = TakeSign(rest);
    const std::wstring_view start = rest;

    const auto [mantissa, digits, decimals] = TakeDigitsAndPoint(rest);
    if (digits == 0) return 0;

    const bool plain = !TakeExponent(rest) && digits < kPowers.size();
    const double value = plain ? static_cast<double>(static_cast<std::int64_t>(mantissa)) / kPowers[decimals]
                               : ConvertInFull(start.substr(0, start.size() - rest.size()));
    text = rest;
    return minus ? -value : value;
}

long ParseLong(std::wstring_view text) noexcept {
    SkipSpace(text);
    const bool minus = TakeSign(text);
    const std::int64_t limit = std::int64_t{std::numeric_limits<long>::max()} + (minus ? 1 : 0);
    std::int64_t value = 0;
    for (const wchar_t c : text) {
        if (!IsDigit(c)) break;
        value = std::min(value * 10 + (c - L'0'), limit);
    }
    return static_cast<long>(minus ? -value : value);
}

unsigned long ParseHex(std::wstring_view text) noexcept {
    SkipSpace(text);
    if (text.starts_with(L"0x") || text.starts_with(L"0X")) text.remove_prefix(2);
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        const int letter = (c | 0x20) - L'a';
        if (!IsDigit(c) && (letter < 0 || letter > 5)) break;
        value = value * 16 + (IsDigit(c) ? c - L'0' : letter + 10);
        value = std::min<std::uint64_t>(value, std::numeric_limits<unsigned long>::max());
    }
    return static_cast<unsigned long>(value);
}

void AppendFixed(std::string& text, double value, int decimals) {
    constexpr int kMostDecimals = 64;
    std::array<char, std::numeric_limits<double>::max_exponent10 + 3 + kMostDecimals> buffer;
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                       std::clamp(decimals, 0, kMostDecimals));
    text.append(buffer.data(), written.ptr);
}

std::wstring FormatFixed(double value, int decimals) {
    std::string text;
    AppendFixed(text, value, decimals);
    return {text.begin(), text.end()};
}

std::wstring FormatHex(unsigned long value, Letters letters, int digits) {
    const std::wstring_view alphabet = letters == Letters::Upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
    std::wstring text;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += alphabet[(value >> shift) & 15];
    return text;
}

}  // namespace fixtara
