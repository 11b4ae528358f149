// The memory that a save writes a new compound file into.
#pragma once

#include <functional>
#include <vector>

#include "com/object.h"
#include "com/owners.h"

namespace fixtara {

// A byte array whose capacity doubles whenever the file outgrows it, so that a file of n bytes costs some 2n bytes of
// copying; the platform's array on a memory block grows to each new size exactly, copying the whole block about once a
// page. Every byte that has not been written is zero, so a file carries nothing of what the heap held before.
// It answers as the platform's array in memory does: reads that reach the end stop there, and regions cannot be locked.
class GrowingLockBytes final : public Object<ILockBytes> {
public:
    STDMETHODIMP ReadAt(ULARGE_INTEGER offset, void* to, ULONG size, ULONG* read) noexcept override;
    STDMETHODIMP WriteAt(ULARGE_INTEGER offset, const void* from, ULONG size, ULONG* written) noexcept override;
    STDMETHODIMP Flush() noexcept override { return S_OK; }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) noexcept override;
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override;

    Bytes Content() const noexcept { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A new compound file on the bytes, which it holds.
ComPtr<IStorage> CreateDocfileOn(ILockBytes* bytes);

// `fill` writes into the root of a new compound file, which is then committed and let go: the bytes are whole.
ComPtr<GrowingLockBytes> WriteDocfile(const std::function<void(IStorage* root)>& fill);

}  // namespace fixtara
