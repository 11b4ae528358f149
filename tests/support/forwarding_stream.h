// A stream that hands every call on to another. The streams that tests break derive from it and change a few calls.
#pragma once

#include <utility>

#include "com/object.h"

namespace fixtara {

// Passes each call to `inner_` unchanged and returns its result, for derived streams that alter a
// few calls. The stream keeps no position or size of its own; both belong to the inner stream.
// CopyTo reads from the inner stream directly, past a derived Read, and Clone hands out the inner
// stream's own clone, past all overrides. A derived class that must see those bytes has to
// override these two as well.
class ForwardingStream : public Object<IStream> {
public:
    STDMETHODIMP Read(void* to, ULONG size, ULONG* read) noexcept override { return inner_->Read(to, size, read); }
    STDMETHODIMP Write(const void* from, ULONG size, ULONG* written) noexcept override {
        return inner_->Write(from, size, written);
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) noexcept override {
        return inner_->Seek(move, origin, at);
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) noexcept override { return inner_->SetSize(size); }
    STDMETHODIMP CopyTo(IStream* to, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                        ULARGE_INTEGER* written) noexcept override {
        return inner_->CopyTo(to, size, read, written);
    }
    STDMETHODIMP Commit(DWORD flags) noexcept override { return inner_->Commit(flags); }
    STDMETHODIMP Revert() noexcept override { return inner_->Revert(); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept override {
        return inner_->LockRegion(offset, size, type);
    }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept override {
        return inner_->UnlockRegion(offset, size, type);
    }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override { return inner_->Stat(out, flags); }
    STDMETHODIMP Clone(IStream** out) noexcept override { return inner_->Clone(out); }

protected:
    // Protected, for derived classes only; the calls above use the stream without a test for null.
    explicit ForwardingStream(ComPtr<IStream> inner) : inner_(std::move(inner)) {}

    ComPtr<IStream> inner_;
};

}  // namespace fixtara
