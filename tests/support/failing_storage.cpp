#include "support/failing_storage.h"

#include "com/object.h"

namespace fixtara {
namespace {

constexpr HRESULT kDiskFull = STG_E_MEDIUMFULL;

class Failing final : public Object<IStorage> {
public:
    Failing(ComPtr<IStorage> storage, std::wstring failing)
        : storage_(std::move(storage)), failing_(std::move(failing)) {}

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStream** out) noexcept override {
        return Fails(name, storage_->CreateStream(name, mode, a, b, out), out);
    }
    STDMETHODIMP OpenStream(const OLECHAR* name, void* a, DWORD mode, DWORD b, IStream** out) noexcept override {
        return storage_->OpenStream(name, a, mode, b, out);
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStorage** out) noexcept override {
        const HRESULT result = Fails(name, storage_->CreateStorage(name, mode, a, b, out), out);
        return SUCCEEDED(result) ? Wrap(out) : result;
    }
    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage* a, DWORD mode, SNB b, DWORD c,
                             IStorage** out) noexcept override {
        const HRESULT result = storage_->OpenStorage(name, a, mode, b, c, out);
        return SUCCEEDED(result) ? Wrap(out) : result;
    }
    STDMETHODIMP CopyTo(DWORD a, const IID* b, SNB c, IStorage* d) noexcept override {
        return storage_->CopyTo(a, b, c, d);
    }
    STDMETHODIMP MoveElementTo(const OLECHAR* a, IStorage* b, const OLECHAR* c, DWORD d) noexcept override {
        return storage_->MoveElementTo(a, b, c, d);
    }
    STDMETHODIMP Commit(DWORD a) noexcept override { return storage_->Commit(a); }
    STDMETHODIMP Revert() noexcept override { return storage_->Revert(); }
    STDMETHODIMP EnumElements(DWORD a, void* b, DWORD c, IEnumSTATSTG** out) noexcept override {
        return storage_->EnumElements(a, b, c, out);
    }
    STDMETHODIMP DestroyElement(const OLECHAR* name) noexcept override { return storage_->DestroyElement(name); }
    STDMETHODIMP RenameElement(const OLECHAR* a, const OLECHAR* b) noexcept override {
        return storage_->RenameElement(a, b);
    }
    STDMETHODIMP SetElementTimes(const OLECHAR* a, const FILETIME* b, const FILETIME* c,
                                 const FILETIME* d) noexcept override {
        return storage_->SetElementTimes(a, b, c, d);
    }
    STDMETHODIMP SetClass(REFCLSID classId) noexcept override { return storage_->SetClass(classId); }
    STDMETHODIMP SetStateBits(DWORD a, DWORD b) noexcept override { return storage_->SetStateBits(a, b); }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override { return storage_->Stat(out, flags); }

private:
    // The element stays behind, and whoever made it has to take it away again.
    template <class I>
    HRESULT Fails(const OLECHAR* name, HRESULT result, I** out) noexcept {
        if (FAILED(result) || name != failing_) return result;
        (*out)->Release();
        *out = nullptr;
        return kDiskFull;
    }

    HRESULT Wrap(IStorage** out) noexcept {
        const auto inner = ComPtr<IStorage>::Adopt(*out);
        *out = FailingStorage(inner, failing_).Detach();
        return S_OK;
    }

    ComPtr<IStorage> storage_;
    std::wstring failing_;
};

}  // namespace

ComPtr<IStorage> FailingStorage(IStorage* storage, std::wstring failing) {
    return Make<Failing>(ComPtr<IStorage>(storage), std::move(failing));
}

}  // namespace fixtara
