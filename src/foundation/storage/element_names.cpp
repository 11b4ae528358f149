#include "foundation/storage/element_names.h"

namespace fixtara {

std::wstring KeyOf(std::wstring_view name) {
    std::wstring key(name);
    for (wchar_t& letter : key) {
        if (letter >= L'a' && letter <= L'z') letter = static_cast<wchar_t>(letter - L'a' + L'A');
    }
    return key;
}

bool ComesBefore(std::wstring_view name, std::wstring_view other) { return FormatOrder()(KeyOf(name), KeyOf(other)); }

bool IsValidName(const wchar_t* name) noexcept {
    if (!name || !*name) return false;
    const std::wstring_view view(name);
    return view.size() <= kLongestName && view.find_first_of(L"/\\:!") == std::wstring_view::npos;
}

}  // namespace fixtara
