// A storage that hands every call on to another. The storages that tests break derive from it and change a few calls.
#pragma once

#include <utility>

#include "com/object.h"

namespace fixtara {

// Passes calls to `inner_` with their arguments unchanged and returns its results, so that a
// derived class overrides just the calls it wants to alter. What the inner storage hands out is
// not wrapped: a stream or storage made or opened here is the inner one's own. A derived class
// that is to act at any depth must therefore wrap the results of CreateStorage, OpenStorage and
// the stream calls itself. The IUnknown methods are left to Object.
class ForwardingStorage : public Object<IStorage> {
public:
    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                              IStream** out) noexcept override {
        return inner_->CreateStream(name, mode, reserved1, reserved2, out);
    }
    STDMETHODIMP OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                            IStream** out) noexcept override {
        return inner_->OpenStream(name, reserved1, mode, reserved2, out);
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                               IStorage** out) noexcept override {
        return inner_->CreateStorage(name, mode, reserved1, reserved2, out);
    }
    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                             IStorage** out) noexcept override {
        return inner_->OpenStorage(name, priority, mode, exclude, reserved, out);
    }
    // The inner storage does the copying, so a derived class's overrides for opening elements are
    // not asked while it reads. The target is passed as it is, so its own overrides do take part.
    STDMETHODIMP CopyTo(DWORD count, const IID* excluded, SNB names, IStorage* target) noexcept override {
        return inner_->CopyTo(count, excluded, names, target);
    }
    STDMETHODIMP MoveElementTo(const OLECHAR* name, IStorage* target, const OLECHAR* newName,
                               DWORD flags) noexcept override {
        return inner_->MoveElementTo(name, target, newName, flags);
    }
    STDMETHODIMP Commit(DWORD flags) noexcept override { return inner_->Commit(flags); }
    STDMETHODIMP Revert() noexcept override { return inner_->Revert(); }
    STDMETHODIMP EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) noexcept override {
        return inner_->EnumElements(reserved1, reserved2, reserved3, out);
    }
    STDMETHODIMP DestroyElement(const OLECHAR* name) noexcept override { return inner_->DestroyElement(name); }
    STDMETHODIMP RenameElement(const OLECHAR* name, const OLECHAR* newName) noexcept override {
        return inner_->RenameElement(name, newName);
    }
    STDMETHODIMP SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                                 const FILETIME* modified) noexcept override {
        return inner_->SetElementTimes(name, created, accessed, modified);
    }
    STDMETHODIMP SetClass(REFCLSID classId) noexcept override { return inner_->SetClass(classId); }
    STDMETHODIMP SetStateBits(DWORD bits, DWORD mask) noexcept override { return inner_->SetStateBits(bits, mask); }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override { return inner_->Stat(out, flags); }

protected:
    // Protected, so that only a derived class can be made. The methods use `inner_` without a test
    // for null, so pass a storage that exists.
    explicit ForwardingStorage(ComPtr<IStorage> inner) : inner_(std::move(inner)) {}

    ComPtr<IStorage> inner_;
};

}  // namespace fixtara
