#include "foundation/storage/growing_lock_bytes.h"

#include <algorithm>
#include <new>

#include "foundation/storage/compound_check.h"
#include "foundation/storage/primitives.h"

namespace fixtara {
namespace {

// A file that is to be read again must fit the platform's reader in memory.
constexpr std::uint64_t kMostBytes = kLargestMemoryDocfile;

// Twice the capacity where that can be had, else just enough.
void MakeRoom(std::vector<std::uint8_t>& bytes, std::size_t size) {
    if (size <= bytes.capacity()) return;
    const std::uint64_t doubled =
        std::min<std::uint64_t>({2 * std::uint64_t{bytes.capacity()}, kMostBytes, bytes.max_size()});
    try {
        bytes.reserve(std::max(size, static_cast<std::size_t>(doubled)));
    } catch (const std::bad_alloc&) {
        bytes.reserve(size);
    }
}

}  // namespace

STDMETHODIMP GrowingLockBytes::ReadAt(ULARGE_INTEGER offset, void* to, ULONG size, ULONG* read) noexcept {
    if (read) *read = 0;
    if (!to) return STG_E_INVALIDPOINTER;
    if (offset.QuadPart >= bytes_.size()) return S_OK;
    const auto start = static_cast<std::size_t>(offset.QuadPart);
    const std::size_t count = std::min<std::size_t>(size, bytes_.size() - start);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(start), count, static_cast<std::uint8_t*>(to));
    if (read) *read = static_cast<ULONG>(count);
    return S_OK;
}

STDMETHODIMP GrowingLockBytes::WriteAt(ULARGE_INTEGER offset, const void* from, ULONG size, ULONG* written) noexcept {
    if (written) *written = 0;
    if (!from) return STG_E_INVALIDPOINTER;
    if (offset.QuadPart > kMostBytes - size) return STG_E_MEDIUMFULL;
    if (const std::uint64_t end = offset.QuadPart + size; end > bytes_.size()) {
        if (const HRESULT grown = SetSize({.QuadPart = end}); FAILED(grown)) return grown;
    }
    const auto* source = static_cast<const std::uint8_t*>(from);
    std::copy_n(source, size, bytes_.begin() + static_cast<std::ptrdiff_t>(offset.QuadPart));
    if (written) *written = size;
    return S_OK;
}

// What lies past the old end, and what comes back after a shrinking, is zero.
STDMETHODIMP GrowingLockBytes::SetSize(ULARGE_INTEGER size) noexcept {
    if (size.QuadPart > kMostBytes) return STG_E_MEDIUMFULL;
    return Guard([&] {
        const auto wanted = static_cast<std::size_t>(size.QuadPart);
        MakeRoom(bytes_, wanted);
        bytes_.resize(wanted);
    });
}

// An array in memory has no name, and takes no locks.
STDMETHODIMP GrowingLockBytes::Stat(STATSTG* out, DWORD) noexcept {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = {};
    out->type = STGTY_LOCKBYTES;
    out->cbSize.QuadPart = bytes_.size();
    return S_OK;
}

ComPtr<IStorage> CreateDocfileOn(ILockBytes* bytes) {
    ComPtr<IStorage> storage;
    Check(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &storage));
    return storage;
}

ComPtr<GrowingLockBytes> WriteDocfile(const std::function<void(IStorage*)>& fill) {
    const auto bytes = Make<GrowingLockBytes>();
    {
        // The platform writes the last of its tables as the root goes.
        const auto root = CreateDocfileOn(bytes);
        fill(root);
        Check(root->Commit(STGC_DEFAULT));
    }
    return bytes;
}

}  // namespace fixtara
