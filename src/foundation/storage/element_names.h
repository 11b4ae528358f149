// The names of a storage's elements, as the format compares them.
#pragma once

#include <string>
#include <string_view>

namespace fixtara {

constexpr std::size_t kLongestName = 31;  // characters, as the format keeps them

// The key that a name is compared by: its upper-case letters.
std::wstring KeyOf(std::wstring_view name);

// The format's own order of keys: the shorter first, then letter by letter.
struct FormatOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const noexcept {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};

// Whether `name` comes before `other` in that order, as the platform lists a storage's elements.
bool ComesBefore(std::wstring_view name, std::wstring_view other);

// Not empty, not too long, and without the characters that the format keeps for paths.
bool IsValidName(const wchar_t* name) noexcept;

}  // namespace fixtara
