#include "support/refusing_storage.h"

#include "support/forwarding_storage.h"
#include "support/forwarding_stream.h"

namespace fixtara {
namespace {

// Counts the call, and tells whether it is to be refused.
bool Refuse(Refusals& refusals, StorageCall call) noexcept {
    const bool changes = call == StorageCall::kCreate || call == StorageCall::kWrite || call == StorageCall::kDestroy;
    if (changes && refusals.Refused()) ++refusals.changesAfter;
    if (!refusals.counted.contains(call)) return false;
    ++refusals.calls;
    if (call == StorageCall::kCreate && refusals.firstCreation == 0) refusals.firstCreation = refusals.calls;
    return refusals.calls == refusals.refused || (refusals.fromThenOn && refusals.Refused());
}

class RefusingStream final : public ForwardingStream {
public:
    RefusingStream(ComPtr<IStream> inner, Refusals& refusals)
        : ForwardingStream(std::move(inner)), refusals_(refusals) {}

    STDMETHODIMP Write(const void* from, ULONG size, ULONG* written) noexcept override {
        return Refuse(refusals_, StorageCall::kWrite) ? refusals_.answer : inner_->Write(from, size, written);
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) noexcept override {
        return Refuse(refusals_, StorageCall::kWrite) ? refusals_.answer : inner_->SetSize(size);
    }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override {
        return Refuse(refusals_, StorageCall::kStat) ? refusals_.answer : inner_->Stat(out, flags);
    }

private:
    Refusals& refusals_;
};

class RefusingElements final : public Object<IEnumSTATSTG> {
public:
    RefusingElements(ComPtr<IEnumSTATSTG> inner, Refusals& refusals) : inner_(std::move(inner)), refusals_(refusals) {}

    STDMETHODIMP Next(ULONG count, STATSTG* out, ULONG* fetched) noexcept override {
        return Refuse(refusals_, StorageCall::kNext) ? refusals_.answer : inner_->Next(count, out, fetched);
    }
    STDMETHODIMP Skip(ULONG count) noexcept override { return inner_->Skip(count); }
    STDMETHODIMP Reset() noexcept override { return inner_->Reset(); }
    STDMETHODIMP Clone(IEnumSTATSTG**) noexcept override { return E_NOTIMPL; }

private:
    ComPtr<IEnumSTATSTG> inner_;
    Refusals& refusals_;
};

class Refusing final : public ForwardingStorage {
public:
    Refusing(ComPtr<IStorage> inner, Refusals& refusals) : ForwardingStorage(std::move(inner)), refusals_(refusals) {}

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStream** out) noexcept override {
        return Made(StorageCall::kCreate, out, [&] { return inner_->CreateStream(name, mode, a, b, out); });
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStorage** out) noexcept override {
        return Made(StorageCall::kCreate, out, [&] { return inner_->CreateStorage(name, mode, a, b, out); });
    }
    STDMETHODIMP OpenStream(const OLECHAR* name, void* a, DWORD mode, DWORD b, IStream** out) noexcept override {
        return Made(StorageCall::kOpen, out, [&] { return inner_->OpenStream(name, a, mode, b, out); });
    }
    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage* a, DWORD mode, SNB b, DWORD c,
                             IStorage** out) noexcept override {
        return Made(StorageCall::kOpen, out, [&] { return inner_->OpenStorage(name, a, mode, b, c, out); });
    }
    STDMETHODIMP DestroyElement(const OLECHAR* name) noexcept override {
        return Refuse(refusals_, StorageCall::kDestroy) ? refusals_.answer : inner_->DestroyElement(name);
    }
    STDMETHODIMP EnumElements(DWORD a, void* b, DWORD c, IEnumSTATSTG** out) noexcept override {
        if (Refuse(refusals_, StorageCall::kList)) return refusals_.answer;
        const HRESULT result = inner_->EnumElements(a, b, c, out);
        if (SUCCEEDED(result)) *out = Make<RefusingElements>(ComPtr<IEnumSTATSTG>::Adopt(*out), refusals_).Detach();
        return result;
    }
    STDMETHODIMP SetClass(REFCLSID classId) noexcept override {
        return Refuse(refusals_, StorageCall::kWrite) ? refusals_.answer : inner_->SetClass(classId);
    }
    STDMETHODIMP Commit(DWORD flags) noexcept override {
        return Refuse(refusals_, StorageCall::kWrite) ? refusals_.answer : inner_->Commit(flags);
    }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override {
        return Refuse(refusals_, StorageCall::kStat) ? refusals_.answer : inner_->Stat(out, flags);
    }

private:
    // A refused creation may have made its element first; what is handed out is wrapped in turn.
    template <class I, class Call>
    HRESULT Made(StorageCall kind, I** out, Call&& call) noexcept {
        if (Refuse(refusals_, kind)) {
            if (kind == StorageCall::kCreate && refusals_.madeFirst && SUCCEEDED(call())) {
                const auto made = ComPtr<I>::Adopt(*out);
            }
            *out = nullptr;
            return refusals_.answer;
        }
        const HRESULT result = call();
        if (FAILED(result)) return result;
        const auto inner = ComPtr<I>::Adopt(*out);
        if constexpr (std::is_same_v<I, IStream>) {
            *out = Make<RefusingStream>(inner, refusals_).Detach();
        } else {
            *out = Make<Refusing>(inner, refusals_).Detach();
        }
        return S_OK;
    }

    Refusals& refusals_;
};

}  // namespace

ComPtr<IStorage> RefusingStorage(IStorage* storage, Refusals& refusals) {
    return Make<Refusing>(ComPtr<IStorage>(storage), refusals);
}

}  // namespace fixtara
