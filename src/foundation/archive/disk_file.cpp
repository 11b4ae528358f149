#include "foundation/archive/disk_file.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>

namespace fixtara {
namespace {

bool SameLetters(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return towupper(x) == towupper(y); });
}

bool IsDriveLetter(std::wstring_view path) {
    return path.size() >= 2 && path[1] == L':' && iswalpha(path[0]) && (path.size() == 2 || path[2] == L'\\');
}

// The part of a path from `at` to the next backslash.
std::wstring_view PartAt(std::wstring_view path, std::size_t at) {
    if (at >= path.size()) return {};
    return path.substr(at, path.find(L'\\', at) - at);
}

// \\server\share\...: a share that the system keeps for pipes, mail slots or its own calls is none of files.
bool NamesAShareOfFiles(std::wstring_view unc) {
    const std::wstring_view server = PartAt(unc, 0);
    const std::wstring_view share = PartAt(unc, server.size() + 1);
    if (server.empty() || share.empty() || server == L"." || server == L"?") return false;
    for (const std::wstring_view kept : {L"pipe", L"mailslot", L"IPC$"})
        if (SameLetters(share, kept)) return false;
    return true;
}

// The system takes these for its devices in any folder and with any extension; the digits of the ports include the
// superscripts one to three.
bool IsDeviceName(std::wstring_view name) {
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    for (const std::wstring_view kept : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"})
        if (SameLetters(name, kept)) return true;
    if (name.size() != 4) return false;
    const std::wstring_view digits = L"123456789\u00b9\u00b2\u00b3";
    return (SameLetters(name.substr(0, 3), L"COM") || SameLetters(name.substr(0, 3), L"LPT")) &&
           digits.find(name[3]) != std::wstring_view::npos;
}

bool SpellsADiskFile(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    std::wstring_view rest(path);
    if (rest.starts_with(L"\\??\\")) return false;
    if (rest.starts_with(L"\\\\.\\") || rest.starts_with(L"\\\\?\\")) {
        rest.remove_prefix(4);
        if (SameLetters(rest.substr(0, 4), L"UNC\\")) return NamesAShareOfFiles(rest.substr(4));
        if (!IsDriveLetter(rest)) return false;
    } else if (rest.starts_with(L"\\\\")) {
        if (!NamesAShareOfFiles(rest.substr(2))) return false;
    }
    const std::size_t slash = rest.find_last_of(L'\\');
    return !IsDeviceName(rest.substr(slash == std::wstring_view::npos ? 0 : slash + 1));
}

}  // namespace

bool IsDiskFile(HANDLE file) noexcept {
    FILE_BASIC_INFO information{};
    return GetFileType(file) == FILE_TYPE_DISK &&
           GetFileInformationByHandleEx(file, FileBasicInfo, &information, sizeof information) &&
           !(information.FileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// As written and as the system completes it, which turns a relative path into one that may lie in the device space.
// A path that the system cannot complete, or whose full form grew between the two calls, is none that may be opened.
bool MayNameADiskFile(const wchar_t* path) {
    if (!path || !SpellsADiskFile(path)) return false;
    const DWORD size = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0) return false;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path, size, full.data(), nullptr);
    if (length == 0 || length >= size) return false;
    full.resize(length);
    return SpellsADiskFile(full);
}

}  // namespace fixtara
