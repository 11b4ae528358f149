#include "support/failing_storage.h"

#include "com/object.h"

namespace fixtara {
namespace {

constexpr HRESULT kDiskFull = STG_E_MEDIUMFULL;

bool WriteFails(WriteCount& count) noexcept { return ++count.writes >= count.failing && count.failing != 0; }

class FullStream final : public Object<IStream> {
public:
    FullStream(ComPtr<IStream> stream, WriteCount& count) : count_(count), stream_(std::move(stream)) {}

    STDMETHODIMP Read(void* to, ULONG size, ULONG* read) noexcept override { return stream_->Read(to, size, read); }
    STDMETHODIMP Write(const void* from, ULONG size, ULONG* written) noexcept override {
        return WriteFails(count_) ? kDiskFull : stream_->Write(from, size, written);
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) noexcept override {
        return stream_->Seek(move, origin, at);
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) noexcept override {
        return WriteFails(count_) ? kDiskFull : stream_->SetSize(size);
    }
    STDMETHODIMP CopyTo(IStream* to, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                        ULARGE_INTEGER* written) noexcept override {
        return stream_->CopyTo(to, size, read, written);
    }
    STDMETHODIMP Commit(DWORD flags) noexcept override { return stream_->Commit(flags); }
    STDMETHODIMP Revert() noexcept override { return stream_->Revert(); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD c) noexcept override {
        return stream_->LockRegion(a, b, c);
    }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD c) noexcept override {
        return stream_->UnlockRegion(a, b, c);
    }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override { return stream_->Stat(out, flags); }
    STDMETHODIMP Clone(IStream** out) noexcept override { return stream_->Clone(out); }

private:
    WriteCount& count_;
    ComPtr<IStream> stream_;
};

class Failing final : public Object<IStorage> {
public:
    Failing(ComPtr<IStorage> storage, std::wstring failing, WriteCount* count = nullptr)
        : storage_(std::move(storage)), failing_(std::move(failing)), count_(count) {}

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStream** out) noexcept override {
        if (count_ && WriteFails(*count_)) return kDiskFull;
        const HRESULT result = Fails(name, storage_->CreateStream(name, mode, a, b, out), out);
        return SUCCEEDED(result) ? Wrap(out) : result;
    }
    STDMETHODIMP OpenStream(const OLECHAR* name, void* a, DWORD mode, DWORD b, IStream** out) noexcept override {
        const HRESULT result = storage_->OpenStream(name, a, mode, b, out);
        return SUCCEEDED(result) ? Wrap(out) : result;
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStorage** out) noexcept override {
        if (count_ && WriteFails(*count_)) return kDiskFull;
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
    STDMETHODIMP SetClass(REFCLSID classId) noexcept override {
        return count_ && WriteFails(*count_) ? kDiskFull : storage_->SetClass(classId);
    }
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
        *out = Make<Failing>(inner, failing_, count_).Detach();
        return S_OK;
    }
    HRESULT Wrap(IStream** out) noexcept {
        if (!count_) return S_OK;
        const auto inner = ComPtr<IStream>::Adopt(*out);
        *out = Make<FullStream>(inner, *count_).Detach();
        return S_OK;
    }

    ComPtr<IStorage> storage_;
    std::wstring failing_;
    WriteCount* count_;
};

}  // namespace

ComPtr<IStream> FailingStream(WriteCount& count) {
    ComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    return Make<FullStream>(stream, count);
}

ComPtr<IStorage> FailingStorage(IStorage* storage, WriteCount& count) {
    return Make<Failing>(ComPtr<IStorage>(storage), L"", &count);
}

ComPtr<IStorage> FailingStorage(IStorage* storage, std::wstring failing) {
    return Make<Failing>(ComPtr<IStorage>(storage), std::move(failing));
}

}  // namespace fixtara
