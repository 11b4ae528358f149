/*
 * Answers a host's questions about object safety for one interface at a time. Both calls first let
 * the object's own QueryInterface decide whether the interface is there, and one option set serves
 * them all.
 */
#include "com/object_safety.h"

#include "com/com_ptr.h"

namespace fixtara {

constexpr DWORD kSupported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

STDMETHODIMP ObjectSafety::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) noexcept {
    if (!supported || !enabled) return E_POINTER;
    const bool answers = Answers(iid);
    *supported = answers ? kSupported : 0;
    *enabled = answers ? enabled_ : 0;
    return answers ? S_OK : E_NOINTERFACE;
}

STDMETHODIMP ObjectSafety::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) noexcept {
    if (!Answers(iid)) return E_NOINTERFACE;
    if (mask & ~kSupported) return E_FAIL;
    // Bits outside the mask stay: 1 with mask 2 and enabled 2 becomes 3.
    enabled_ = (enabled_ & ~mask) | (enabled & mask);
    return S_OK;
}

bool ObjectSafety::Answers(REFIID iid) noexcept {
    ComPtr<IUnknown> answer;
    return SUCCEEDED(QueryInterface(iid, reinterpret_cast<void**>(&answer)));
}

}  // namespace fixtara
