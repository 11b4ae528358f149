#include "foundation/storage/element_names.h"

namespace fixtara {

std::wstring KeyOf(std::wstring_view name) {
    std::wstring upper(name);
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

bool ComesBefore(std::wstring_view name, std::wstring_view other) { return FormatOrder()(KeyOf(name), KeyOf(other)); }

bool IsValidName(const wchar_t* name) noexcept {
    if (!name || !*name) return false;
    const std::wstring_view view(name);
    return view.size() <= kLongestName && view.find_first_of(L"/\\:!") == std::wstring_view::npos;
}

}  // namespace fixtara
