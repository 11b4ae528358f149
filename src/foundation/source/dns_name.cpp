/*
 * Trims both names, then compares them whole or, for a wildcard, from the host's first dot on, all
 * in views of the caller's text.
 */
#include "foundation/source/dns_name.h"

#include <algorithm>

namespace fixtara {
namespace {

// Letters outside ASCII compare exactly, whatever the locale.
wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameName(std::wstring_view a, std::wstring_view b) {
    return std::ranges::equal(a, b, [](wchar_t x, wchar_t y) { return AsciiLower(x) == AsciiLower(y); });
}

std::wstring_view WithoutLastDot(std::wstring_view name) {
    if (name.ends_with(L'.')) name.remove_suffix(1);
    return name;
}

}  // namespace

bool DnsNameMatches(std::wstring_view name, std::wstring_view host) {
    name = WithoutLastDot(name);
    host = WithoutLastDot(host);
    // After the trimming, so that "." counts as empty too.
    if (name.empty() || host.empty()) return false;
    if (!name.starts_with(L"*.")) return name.find(L'*') == std::wstring_view::npos && SameName(name, host);
    const std::wstring_view parent = name.substr(1);  // With its first dot.
    const std::size_t firstDot = host.find(L'.');
    return parent.find(L'*') == std::wstring_view::npos && parent.find(L'.', 1) != std::wstring_view::npos &&
           firstDot != std::wstring_view::npos && firstDot > 0 && SameName(host.substr(firstDot), parent);
}

}  // namespace fixtara
