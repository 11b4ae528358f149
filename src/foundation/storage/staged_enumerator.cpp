/*
 * Hands out a storage's elements by asking `after_` for the one past the last key, so that key is
 * the whole of its position. Next and Skip move through Advance, while Reset and Clone first probe
 * the storage and pass on its failure.
 */
#include "foundation/storage/staged_enumerator.h"

#include "com/owners.h"
#include "foundation/storage/element_names.h"

namespace fixtara {

STDMETHODIMP StagedEnumerator::Next(ULONG count, STATSTG* out, ULONG* fetched) noexcept {
    // Without `fetched` a caller could not learn how many came, so null is taken for a count of
    // one only.
    if (!out || (!fetched && count != 1)) return E_INVALIDARG;
    ULONG done = 0;
    const HRESULT result = Guard([&] {
        for (; done < count; ++done) {
            const std::optional<ListedElement> element = Advance();
            if (!element) return;
            out[done] = element->stat;
            out[done].pwcsName = CopyToTaskMem<wchar_t>({element->name.c_str(), element->name.size() + 1}).Detach();
        }
    });
    if (FAILED(result)) {
        // A failed call gives out nothing, so the names copied so far are freed here.
        for (ULONG i = 0; i < done; ++i) CoTaskMemFree(out[i].pwcsName);
        done = 0;
    }
    if (fetched) *fetched = done;
    return FAILED(result) ? result : done == count ? S_OK : S_FALSE;
}

STDMETHODIMP StagedEnumerator::Skip(ULONG count) noexcept {
    return Guard([&] {
        for (; count > 0; --count) {
            if (!Advance()) return S_FALSE;
        }
        return S_OK;
    });
}

// A look at the first element tells whether the storage is still there.
STDMETHODIMP StagedEnumerator::Reset() noexcept {
    return Guard([&] {
        after_(nullptr);
        last_.reset();
    });
}

STDMETHODIMP StagedEnumerator::Clone(IEnumSTATSTG** out) noexcept {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return Guard([&] {
        after_(nullptr);
        *out = Make<StagedEnumerator>(after_, last_).Detach();
    });
}

std::optional<ListedElement> StagedEnumerator::Advance() {
    std::optional<ListedElement> element = after_(last_ ? &*last_ : nullptr);
    // At the end the key stays, so a later step still finds an element created past it.
    if (element) last_ = KeyOf(element->name);
    return element;
}

}  // namespace fixtara
