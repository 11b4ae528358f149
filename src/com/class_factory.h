// The class object of a creatable class.
#pragma once

#include "com/object.h"

namespace fixtara {

// There is one for each class, a constant that lives as long as the module, so every apartment may share it.
template <class T>
class ClassFactory final : public Implements<IClassFactory> {
public:
    static IClassFactory& Instance() noexcept {
        static constinit ClassFactory instance;
        return instance;
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) noexcept override {
        if (!out) return E_POINTER;
        *out = FindInterface(iid);
        return *out ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return 2; }
    STDMETHODIMP_(ULONG) Release() noexcept override { return 1; }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return Guard([&] { return Make<T>()->QueryInterface(iid, out); });
    }

    STDMETHODIMP LockServer(BOOL lock) noexcept override {
        lock ? LockModule() : UnlockModule();
        return S_OK;
    }
};

}  // namespace fixtara
