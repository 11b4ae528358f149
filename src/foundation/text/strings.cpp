#include "foundation/text/strings.h"

#include <algorithm>

namespace fixtara {

bool IsWideWhitespace(wchar_t c) noexcept {
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_SPACE);
}

void TrimLeftWhitespace(std::wstring_view& text) noexcept {
    while (!text.empty() && IsWhitespace(text.front())) text.remove_prefix(1);
}

void TrimRightWhitespace(std::wstring_view& text) noexcept {
    while (!text.empty() && IsWhitespace(text.back())) text.remove_suffix(1);
}

std::wstring_view TrimText(std::wstring_view text) noexcept {
    constexpr std::wstring_view kTrimmed = L" \r\n\t\"'";
    text.remove_prefix(std::min(text.find_first_not_of(kTrimmed), text.size()));
    return text.substr(0, text.find_last_not_of(kTrimmed) + 1);
}

std::wstring NormalizeManufacturer(std::wstring_view text) {
    constexpr std::wstring_view kOldName = L"VUDEDUV", kNewName = L"ZIDARO";
    std::wstring name(TrimText(text));
    if (const std::size_t at = name.find(kOldName); at != name.npos) name.replace(at, kOldName.size(), kNewName);
    return name;
}

HRESULT PutTrimmed(std::wstring& field, const wchar_t* text) noexcept {
    return text ? Guard([&] { field = TrimText(text); }) : E_INVALIDARG;
}

HRESULT PutManufacturer(std::wstring& field, const wchar_t* text) noexcept {
    return text ? Guard([&] { field = NormalizeManufacturer(text); }) : E_INVALIDARG;
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) noexcept {
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c | 0x20 : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

std::string ToAnsi(std::wstring_view text) {
    const auto convert = [&](char* out, std::size_t room) {
        return WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), out,
                                   static_cast<int>(room), nullptr, nullptr);
    };
    std::string result(convert(nullptr, 0), '\0');
    convert(result.data(), result.size());
    return result;
}

std::wstring FromAnsi(std::string_view text) {
    // No code page makes more units than it has bytes. One more spares a text file a copy for its last line feed.
    std::wstring result(text.size() + 1, L'\0');
    result.resize(MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(),
                                      static_cast<int>(result.size())));
    return result;
}

std::wstring FormatGuid(REFGUID guid) {
    wchar_t text[39];
    StringFromGUID2(guid, text, std::size(text));
    return text;
}

GUID ParseGuid(const std::wstring& text) noexcept {
    GUID guid;
    return SUCCEEDED(IIDFromString(text.c_str(), &guid)) ? guid : GUID_NULL;
}

}  // namespace fixtara
