// The base of every COM object: IUnknown over a list of parts.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "com/back_link.h"
#include "com/implements.h"
#include "com/module.h"

namespace fixtara {

template <class... Parts>
class Object : public Implements<Parts..., ILinkTarget> {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) noexcept final {
        if (!out) return E_POINTER;
        *out = this->FindInterface(iid);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() noexcept final { return ++references_; }

    STDMETHODIMP_(ULONG) Release() noexcept final {
        const ULONG left = --references_;
        if (left == 0) {
            // Back links go first, so that no child reaches an owner that is half destroyed.
            lifetime_.reset();
            delete this;
        }
        return left;
    }

    // The object's identity. It holds no reference of its own.
    IUnknown* Unknown() noexcept { return static_cast<IUnknown*>(this->FindInterface(IID_IUnknown)); }

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    std::weak_ptr<void> Lifetime() noexcept final { return lifetime_; }

    ModuleLock moduleLock_;
    std::atomic<ULONG> references_ = 1;
    std::shared_ptr<void> lifetime_ = std::make_shared<char>();
};

template <class T, class... Arguments>
ComPtr<T> Make(Arguments&&... arguments) {
    return ComPtr<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

}  // namespace fixtara
