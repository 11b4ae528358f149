#include "support/plain_stream.h"

#include <algorithm>
#include <cstring>

#include "com/object.h"

namespace fixtara {
namespace {

// What is written comes out at the far end, after what it began with, as through a pipe.
class Plain final : public Object<IStream> {
public:
    Plain(const Record& content, ULONG* largestRead) : bytes_(content), largestRead_(largestRead) {}

    STDMETHODIMP Read(void* to, ULONG size, ULONG* read) noexcept override {
        if (largestRead_) *largestRead_ = std::max(*largestRead_, size);
        const ULONG count = std::min<std::size_t>(size, bytes_.size() - next_);
        if (count > 0) std::memcpy(to, &bytes_[next_], count);
        next_ += count;
        if (read) *read = count;
        return S_OK;
    }
    STDMETHODIMP Write(const void* from, ULONG size, ULONG* written) noexcept override {
        return Guard([&] {
            bytes_.Add(Bytes(static_cast<const std::uint8_t*>(from), size));
            if (written) *written = size;
        });
    }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetSize(ULARGE_INTEGER) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) noexcept override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Commit(DWORD) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Revert() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) noexcept override { return E_NOTIMPL; }

private:
    Record bytes_;
    std::size_t next_ = 0;
    ULONG* largestRead_;
};

}  // namespace

ComPtr<IStream> PlainStream(const Record& content, ULONG* largestRead) { return Make<Plain>(content, largestRead); }

}  // namespace fixtara
