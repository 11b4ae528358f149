// Tells a script host that the object is safe for untrusted callers and untrusted data.
#pragma once

#include "com/platform.h"

namespace fixtara {

class ObjectSafety : public IObjectSafety {
public:
    // The toolchain has no __uuidof for this interface.
    void* FindInterface(REFIID iid) noexcept { return iid == IID_IObjectSafety ? this : nullptr; }

    STDMETHODIMP GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) noexcept override;
    STDMETHODIMP SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) noexcept override;

private:
    bool Answers(REFIID iid) noexcept;

    DWORD enabled_ = 0;
};

}  // namespace fixtara
