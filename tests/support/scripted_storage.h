// A storage whose walk answers names of the test's choosing, as a damaged or foreign storage may.
#pragma once

#include <string>
#include <vector>

#include "com/owners.h"
#include "support/forwarding_storage.h"

namespace fixtara {

// Answers the names it is given as streams, one a call, and once at their end starts again if it is to go on for ever,
// as the platform's walk of a directory whose names have no end does.
class ScriptedElements final : public Object<IEnumSTATSTG> {
public:
    ScriptedElements(std::vector<std::wstring> names, bool forever) : names_(std::move(names)), forever_(forever) {}

    STDMETHODIMP Next(ULONG count, STATSTG* out, ULONG* fetched) noexcept override {
        if (count != 1 || !fetched) return E_NOTIMPL;
        if (at_ == names_.size() && forever_) at_ = 0;
        if (at_ == names_.size()) return *fetched = 0, S_FALSE;
        const std::wstring& name = names_[at_++];
        *out = {};
        out->type = STGTY_STREAM;
        out->pwcsName = CopyToTaskMem<wchar_t>({name.c_str(), name.size() + 1}).Detach();
        return *fetched = 1, S_OK;
    }
    STDMETHODIMP Skip(ULONG) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Reset() noexcept override { return at_ = 0, S_OK; }
    STDMETHODIMP Clone(IEnumSTATSTG**) noexcept override { return E_NOTIMPL; }

private:
    std::vector<std::wstring> names_;
    bool forever_;
    std::size_t at_ = 0;
};

// Everything else goes to `inner`.
class ScriptedStorage final : public ForwardingStorage {
public:
    ScriptedStorage(ComPtr<IStorage> inner, std::vector<std::wstring> names, bool forever)
        : ForwardingStorage(std::move(inner)), names_(std::move(names)), forever_(forever) {}

    STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) noexcept override {
        *out = Make<ScriptedElements>(names_, forever_).Detach();
        return S_OK;
    }

private:
    std::vector<std::wstring> names_;
    bool forever_;
};

}  // namespace fixtara
