/*
 * Wraps storages and streams so that writes fail with a full disk at a chosen point, and passes
 * the other calls on. A storage fails either by count, where one WriteCount is shared by
 * everything opened or created through it, or by the name of the element to be created. Each
 * storage handed out is wrapped in turn, so the rule reaches every level below.
 */
#include "support/failing_storage.h"

#include "com/object.h"
#include "support/forwarding_storage.h"
#include "support/forwarding_stream.h"

namespace fixtara {
namespace {

constexpr HRESULT kDiskFull = STG_E_MEDIUMFULL;

// Counts first, then decides, so a `failing` of 0 counts the writes without failing any. With 3,
// writes 1 and 2 go through, and the third and all later ones fail.
bool WriteFails(WriteCount& count) noexcept { return ++count.writes >= count.failing && count.failing != 0; }

class FullStream final : public ForwardingStream {
public:
    FullStream(ComPtr<IStream> stream, WriteCount& count) : ForwardingStream(std::move(stream)), count_(count) {}

    STDMETHODIMP Write(const void* from, ULONG size, ULONG* written) noexcept override {
        return WriteFails(count_) ? kDiskFull : inner_->Write(from, size, written);
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) noexcept override {
        return WriteFails(count_) ? kDiskFull : inner_->SetSize(size);
    }

private:
    // Held by reference, so the caller's count must outlive the stream.
    WriteCount& count_;
};

class Failing final : public ForwardingStorage {
public:
    Failing(ComPtr<IStorage> storage, std::wstring failing, WriteCount* count = nullptr)
        : ForwardingStorage(std::move(storage)), failing_(std::move(failing)), count_(count) {}

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStream** out) noexcept override {
        if (Refuses(name)) return kDiskFull;
        const HRESULT result = inner_->CreateStream(name, mode, a, b, out);
        return SUCCEEDED(result) ? Wrap(out) : result;
    }
    STDMETHODIMP OpenStream(const OLECHAR* name, void* a, DWORD mode, DWORD b, IStream** out) noexcept override {
        const HRESULT result = inner_->OpenStream(name, a, mode, b, out);
        return SUCCEEDED(result) ? Wrap(out) : result;
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStorage** out) noexcept override {
        if (Refuses(name)) return kDiskFull;
        const HRESULT result = inner_->CreateStorage(name, mode, a, b, out);
        return SUCCEEDED(result) ? Wrap(out) : result;
    }
    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage* a, DWORD mode, SNB b, DWORD c,
                             IStorage** out) noexcept override {
        const HRESULT result = inner_->OpenStorage(name, a, mode, b, c, out);
        return SUCCEEDED(result) ? Wrap(out) : result;
    }
    STDMETHODIMP SetClass(REFCLSID classId) noexcept override {
        return count_ && WriteFails(*count_) ? kDiskFull : inner_->SetClass(classId);
    }

private:
    // A creation is a write too; the first is noted.
    bool Refuses(const OLECHAR* name) noexcept {
        // Without a count, only the name decides, compared exactly, case included.
        if (!count_) return name == failing_;
        const bool fails = WriteFails(*count_);
        // Zero means that no creation has come yet, as `writes` is at least 1 by now. A creation
        // that fails is noted too: if SetClass was write 1, a CreateStream after it notes 2.
        if (count_->firstCreation == 0) count_->firstCreation = count_->writes;
        return fails;
    }

    HRESULT Wrap(IStorage** out) noexcept {
        // The reference that the inner call left in *out passes to the wrapper, which then takes
        // its place there. Callers come here only after success, when *out holds an object.
        const auto inner = ComPtr<IStorage>::Adopt(*out);
        *out = Make<Failing>(inner, failing_, count_).Detach();
        return S_OK;
    }
    HRESULT Wrap(IStream** out) noexcept {
        // Failing by name concerns creations alone, so the stream goes out unwrapped.
        if (!count_) return S_OK;
        const auto inner = ComPtr<IStream>::Adopt(*out);
        *out = Make<FullStream>(inner, *count_).Detach();
        return S_OK;
    }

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
