// A storage that refuses to make one of its new elements, counted in the order asked for.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "com/object.h"
#include "com/query.h"
#include "support/records.h"

namespace fixtara {

class FaultyStorage final : public Object<IStorage> {
public:
    // Shared by a storage and those within it.
    struct Plan {
        int refused;    // The element that is not made, from 0.
        int asked = 0;  // How many were asked for.
    };

    FaultyStorage(ComPtr<IStorage> inner, std::shared_ptr<Plan> plan)
        : inner_(std::move(inner)), plan_(std::move(plan)) {}

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                              IStream** out) noexcept override {
        return Spend() ? inner_->CreateStream(name, mode, reserved1, reserved2, out) : STG_E_MEDIUMFULL;
    }
    STDMETHODIMP OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                            IStream** out) noexcept override {
        return inner_->OpenStream(name, reserved1, mode, reserved2, out);
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                               IStorage** out) noexcept override {
        if (!Spend()) return STG_E_MEDIUMFULL;
        return Wrapped(inner_->CreateStorage(name, mode, reserved1, reserved2, out), out);
    }
    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                             IStorage** out) noexcept override {
        return Wrapped(inner_->OpenStorage(name, priority, mode, exclude, reserved, out), out);
    }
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

private:
    bool Spend() noexcept { return plan_->asked++ != plan_->refused; }

    HRESULT Wrapped(HRESULT result, IStorage** out) {
        if (SUCCEEDED(result)) {
            ComPtr<IStorage> inner = ComPtr<IStorage>::Adopt(*out);
            *out = Make<FaultyStorage>(std::move(inner), plan_).Detach();
        }
        return result;
    }

    ComPtr<IStorage> inner_;
    std::shared_ptr<Plan> plan_;
};

// Saves the object once with each of its new elements refused in turn, and answers how many elements it makes. Every
// refusal must reach the caller as it was given.
inline int ElementsNeededToSave(IUnknown* object) {
    constexpr int kEnough = 100;
    for (int refused = 0; refused < kEnough; ++refused) {
        const auto plan = std::make_shared<FaultyStorage::Plan>(refused);
        const HRESULT result = As<IPersistStorage>(object)->Save(Make<FaultyStorage>(NewStorage(), plan).Get(), FALSE);
        if (plan->asked <= refused) {
            EXPECT_EQ(result, S_OK);
            return plan->asked;
        }
        EXPECT_EQ(result, STG_E_MEDIUMFULL) << "without element " << refused;
    }
    return kEnough;
}

}  // namespace fixtara
