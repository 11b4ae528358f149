// A storage that refuses to make one of its new elements, counted in the order asked for.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "com/query.h"
#include "support/forwarding_storage.h"
#include "support/records.h"

namespace fixtara {

class FaultyStorage final : public ForwardingStorage {
public:
    // Shared by a storage and those within it.
    struct Plan {
        int refused;    // The element that is not made, from 0.
        int asked = 0;  // How many were asked for.
    };

    FaultyStorage(ComPtr<IStorage> inner, std::shared_ptr<Plan> plan)
        : ForwardingStorage(std::move(inner)), plan_(std::move(plan)) {}

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                              IStream** out) noexcept override {
        return Spend() ? inner_->CreateStream(name, mode, reserved1, reserved2, out) : STG_E_MEDIUMFULL;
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

private:
    bool Spend() noexcept { return plan_->asked++ != plan_->refused; }

    HRESULT Wrapped(HRESULT result, IStorage** out) {
        if (SUCCEEDED(result)) {
            ComPtr<IStorage> inner = ComPtr<IStorage>::Adopt(*out);
            *out = Make<FaultyStorage>(std::move(inner), plan_).Detach();
        }
        return result;
    }

    std::shared_ptr<Plan> plan_;
};

// Saves the object once with each of its new elements refused in turn, and answers how many elements it makes. Every
// refusal must reach the caller as it was given.
inline int ElementsNeededToSave(IUnknown* object) {
    constexpr int kEnough = 100;
    for (int refused = 0; refused < kEnough; ++refused) {
        const auto plan = std::make_shared<FaultyStorage::Plan>(FaultyStorage::Plan{refused});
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
