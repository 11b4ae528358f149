// A child's pointer to its owner.
#pragma once

#include <memory>

#include "com/query.h"

// Answered by every object of this module and by nothing else. It is never marshalled.
struct ILinkTarget : IUnknown {
    // Expires when the object's last reference is released.
    virtual std::weak_ptr<void> Lifetime() noexcept = 0;
};
__CRT_UUID_DECL(ILinkTarget, 0x7d0c52e1, 0x6b3a, 0x4f0e, 0x9c, 0x41, 0x2e, 0x85, 0xd7, 0x13, 0xa6, 0x5b)

namespace fixtara {

// Holds no reference, and reads null once its target is gone. Only our own objects tell when they go:
// a host that links a child to an object of its own has to keep that object alive.
template <class I>
class BackLink {
public:
    void Set(I* target) noexcept {
        const auto ours = TryAs<ILinkTarget>(target);
        target_ = target;
        watched_ = ours != nullptr;
        lifetime_ = watched_ ? ours->Lifetime() : std::weak_ptr<void>();
    }

    I* Get() const noexcept { return watched_ && lifetime_.expired() ? nullptr : target_; }

    // The body of a setter that cannot clear the link.
    HRESULT Put(I* target) noexcept {
        if (!target) return E_INVALIDARG;
        Set(target);
        return S_OK;
    }

    // The body of a getter that leaves its out-parameter alone when the link is not set.
    HRESULT HandOutIfSet(IDispatch** out) const noexcept {
        if (!out) return E_POINTER;
        return Get() ? HandOut(Get(), out) : S_OK;
    }

private:
    I* target_ = nullptr;
    bool watched_ = false;
    std::weak_ptr<void> lifetime_;
};

}  // namespace fixtara
