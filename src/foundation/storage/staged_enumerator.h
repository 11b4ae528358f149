// The enumerator of a storage in memory.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "com/object.h"

namespace fixtara {

// An element as an enumerator gives it out; `stat` has no name of its own.
struct ListedElement {
    std::wstring name;
    STATSTG stat;
};

// The first element whose key comes past `after` in the format's order, or the first of all for null; none at the
// end. It throws what the storage answers, such as STG_E_REVERTED.
using ElementAfter = std::function<std::optional<ListedElement>(const std::wstring* after)>;

// Walks the storage as it is at each step, as the platform's does: each step gives the first element past the one
// given before it, so what is created or destroyed meanwhile is seen or passed over by its place in the order.
class StagedEnumerator final : public Object<IEnumSTATSTG> {
public:
    explicit StagedEnumerator(ElementAfter after, std::optional<std::wstring> last = std::nullopt)
        : after_(std::move(after)), last_(std::move(last)) {}

    STDMETHODIMP Next(ULONG count, STATSTG* out, ULONG* fetched) noexcept override;
    STDMETHODIMP Skip(ULONG count) noexcept override;
    STDMETHODIMP Reset() noexcept override;
    STDMETHODIMP Clone(IEnumSTATSTG** out) noexcept override;

private:
    std::optional<ListedElement> Advance();

    ElementAfter after_;
    std::optional<std::wstring> last_;  // the key of the element given last
};

}  // namespace fixtara
