#include "foundation/text/language_table.h"

#include <algorithm>

#include "foundation/text/strings.h"

namespace fixtara {

constexpr LanguageInfo kLanguages[] = {
    {0x0407, L"de", L"Deutsch (Deutschland)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x040C, L"fr", L"Français (France)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0410, L"it", L"Italiano (Italia)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0413, L"nl", L"Nederlands (Nederland)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0813, L"nl-be", L"Nederlands (België)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x041D, L"sv", L"Svenska", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0809, L"en-gb", L"English (United Kingdom)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0409, L"en-us", L"English (United States)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0816, L"pt", L"Português (Portugal)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x040A, L"es", L"Español (España)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0814, L"nn-no", L"Norsk (nynorsk)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0414, L"no", L"Norsk (bokmål)", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x040B, L"fi", L"suomi", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0406, L"da", L"Dansk", ANSI_CHARSET, 1252, L"Arial", L"Windows-1252"},
    {0x0415, L"pl", L"Polski", EASTEUROPE_CHARSET, 1250, L"Arial", L"windows-1250"},
    {0x040E, L"hu", L"Magyar", EASTEUROPE_CHARSET, 1250, L"Arial", L"windows-1250"},
    {0x041A, L"hr", L"Croatian", EASTEUROPE_CHARSET, 1250, L"Arial", L"windows-1250"},
    {0x0425, L"et", L"Estonian", BALTIC_CHARSET, 1257, L"Arial", L"windows-1257"},
    {0x0426, L"lv", L"Latvian", BALTIC_CHARSET, 1257, L"Arial", L"windows-1257"},
    {0x0427, L"lt", L"Lithuanian", BALTIC_CHARSET, 1257, L"Arial", L"windows-1257"},
    {0x0408, L"el", L"Ελληνικά", GREEK_CHARSET, 1253, L"Arial", L"windows-1253"},
    {0x0419, L"ru", L"Русский", RUSSIAN_CHARSET, 1251, L"Arial", L"windows-1251"},
    {0x0405, L"cs", L"Čeština", EASTEUROPE_CHARSET, 1250, L"Arial", L"windows-1250"},
    {0x0424, L"sl", L"slovenščina", EASTEUROPE_CHARSET, 1250, L"Arial", L"windows-1250"},
    {0x041B, L"sk", L"slovenčina", EASTEUROPE_CHARSET, 1250, L"Arial", L"windows-1250"},
    {0x0418, L"ro", L"Romanian", EASTEUROPE_CHARSET, 1250, L"Arial", L"windows-1250"},
    {0x0804, L"zh-cn", L"中文（简体）", GB2312_CHARSET, 936, L"宋体", L"gb2312"},
    {0x0404, L"zh-tw", L"中文（繁体）", CHINESEBIG5_CHARSET, 950, L"新細明體", L"big5"},
    {0x0411, L"ja", L"日本語", SHIFTJIS_CHARSET, 932, L"ＭＳ Ｐゴシック", L"shift-jis"},
    {0x041F, L"tr", L"Türkçe", TURKISH_CHARSET, 1254, L"Arial", L"windows-1254"},
};

constinit const std::span<const LanguageInfo> LanguageTable = kLanguages;

std::wstring_view GetLanguageCode(LANGID language) noexcept {
    auto found = std::ranges::find(LanguageTable, language, &LanguageInfo::LangId);
    if (found == LanguageTable.end()) found = std::ranges::find(LanguageTable, kBritishEnglish, &LanguageInfo::LangId);
    return found->Code;
}

std::optional<LANGID> FindLanguageByCode(std::wstring_view code) noexcept {
    for (const LanguageInfo& language : LanguageTable) {
        if (EqualsIgnoringCase(language.Code, code)) return language.LangId;
    }
    return std::nullopt;
}

}  // namespace fixtara
