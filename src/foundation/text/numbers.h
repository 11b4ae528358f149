// Numbers to and from text, always with a point and never by the host's locale.
#pragma once

#include <string>
#include <string_view>

namespace fixtara {

// Reads the number at the start of `text` and takes it off. White space may precede it.
// A text that begins with no number (which "nan" and "inf" are not) reads 0 and stays as it is.
double TakeDouble(std::wstring_view& text);

inline double ParseDouble(std::wstring_view text) { return TakeDouble(text); }

// A number beyond 32 bits reads as the nearest limit.
long ParseLong(std::wstring_view text) noexcept;

// "0x" may precede the digits.
unsigned long ParseHex(std::wstring_view text) noexcept;

// As "%.*f".
void AppendFixed(std::string& text, double value, int decimals);
std::wstring FormatFixed(double value, int decimals);

// As "%08X" and "%08x".
enum class Letters { Upper, Lower };
std::wstring FormatHex(unsigned long value, Letters letters, int digits = 8);

}  // namespace fixtara
