// The names of a storage's elements, as the platform compares them.
//
// The format compares names by their upper-case letters, and each platform takes its own table for that: Wine's folds
// the ASCII letters only, so "\u00e9" and "\u00c9" are two elements there and "\u00d6ffnung" comes before
// "\u00e4u\u00dferer"; Windows folds more. The library folds what both fold, so that it never takes two elements
// that the platform keeps apart for one, and takes neither order for damage.
#pragma once

#include <string>
#include <string_view>

namespace fixtara {

constexpr std::size_t kLongestName = 31;  // characters, as the format keeps them

// The key that a name is compared by: its ASCII letters in upper case, every other character as it is.
std::wstring KeyOf(std::wstring_view name);

// The format's own order of keys: the shorter first, then letter by letter.
struct FormatOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const noexcept {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};

// Whether `name` comes before `other` in that order, as Wine's platform lists a storage's elements.
bool ComesBefore(std::wstring_view name, std::wstring_view other);

// Not empty, not too long, and without the characters that the format keeps for paths.
bool IsValidName(const wchar_t* name) noexcept;

}  // namespace fixtara
