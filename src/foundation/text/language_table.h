// The languages that have a name in XML.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "com/platform.h"

namespace fixtara {

constexpr LANGID kNeutralLanguage = 0;
constexpr LANGID kBritishEnglish = 0x0809;

struct LanguageInfo {
    LANGID LangId;
    std::wstring_view Code;
    std::wstring_view LanguageName;
    unsigned GdiCharset;
    unsigned CodePage;
    std::wstring_view FontFace;
    std::wstring_view CharsetName;
};

extern const std::span<const LanguageInfo> LanguageTable;

// "en-gb" for a language that is not in the table.
std::wstring_view GetLanguageCode(LANGID language) noexcept;
std::optional<LANGID> FindLanguageByCode(std::wstring_view code) noexcept;

}  // namespace fixtara
