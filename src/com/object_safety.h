// Tells a script host that the object is safe for untrusted callers and untrusted data.
#pragma once

#include "com/implements.h"

namespace fixtara {

class ObjectSafety : public Implements<IObjectSafety> {
public:
    STDMETHODIMP GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) noexcept override;
    STDMETHODIMP SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) noexcept override;

private:
    bool Answers(REFIID iid) noexcept;

    DWORD enabled_ = 0;
};

}  // namespace fixtara
