// Trimming and converting texts.
#pragma once

#include <string>
#include <string_view>

#include "com/property.h"

namespace fixtara {

// Beyond Latin-1 the platform's character table answers; nearly every character a file holds is within it.
bool IsWideWhitespace(wchar_t c) noexcept;
inline bool IsWhitespace(wchar_t c) noexcept {
    return c <= 0xFF ? (c >= L'\t' && c <= L'\r') || c == L' ' || c == 0xA0 : IsWideWhitespace(c);
}

void TrimLeftWhitespace(std::wstring_view& text) noexcept;
void TrimRightWhitespace(std::wstring_view& text) noexcept;

// What a text setter stores: the text without blanks, line ends, tabs and quotes at either end.
std::wstring_view TrimText(std::wstring_view text) noexcept;

// The trimmed name of a manufacturer, with the one name rewritten that catalogues know by another.
std::wstring NormalizeManufacturer(std::wstring_view text);

// The bodies of the setters that trim. Null is refused.
HRESULT PutTrimmed(std::wstring& field, const wchar_t* text) noexcept;
HRESULT PutManufacturer(std::wstring& field, const wchar_t* text) noexcept;

// Only the letters A to Z have a case here.
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) noexcept;

// In the ANSI code page of the calling thread.
std::string ToAnsi(std::wstring_view text);
std::wstring FromAnsi(std::string_view text);

// In braces, with capitals.
std::wstring FormatGuid(REFGUID guid);

// The null identifier for any text but the form above. Unlike CLSIDFromString it takes no ProgID.
GUID ParseGuid(const std::wstring& text) noexcept;

}  // namespace fixtara
