#include "foundation/storage/staged_stream.h"

#include "com/owners.h"
#include "foundation/storage/primitives.h"

namespace fixtara {

StagedStream::StagedStream(std::wstring name, ComPtr<IStream> bytes, std::shared_ptr<Opening> opening, DWORD mode)
    : OpenObject(std::move(opening), mode), name_(std::move(name)), bytes_(std::move(bytes)) {}

STDMETHODIMP StagedStream::Read(void* to, ULONG size, ULONG* read) noexcept {
    if (!to) return STG_E_INVALIDPOINTER;
    if (const HRESULT permitted = Permit(Use::kLook); FAILED(permitted)) return permitted;
    return bytes_->Read(to, size, read);
}

STDMETHODIMP StagedStream::Write(const void* from, ULONG size, ULONG* written) noexcept {
    if (!from) return STG_E_INVALIDPOINTER;
    if (const HRESULT permitted = Permit(Use::kChange); FAILED(permitted)) return permitted;
    return bytes_->Write(from, size, written);
}

STDMETHODIMP StagedStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) noexcept {
    if (const HRESULT permitted = Permit(Use::kLook); FAILED(permitted)) return permitted;
    return bytes_->Seek(move, origin, at);
}

STDMETHODIMP StagedStream::SetSize(ULARGE_INTEGER size) noexcept {
    if (const HRESULT permitted = Permit(Use::kChange); FAILED(permitted)) return permitted;
    return bytes_->SetSize(size);
}

// Nothing is held back from the element, so there is nothing to commit.
STDMETHODIMP StagedStream::Commit(DWORD) noexcept { return Permit(Use::kLook); }

STDMETHODIMP StagedStream::Stat(STATSTG* out, DWORD flags) noexcept {
    if (!out) return STG_E_INVALIDPOINTER;
    if (const HRESULT permitted = Permit(Use::kLook); FAILED(permitted)) return permitted;
    STATSTG size{};
    if (const HRESULT result = bytes_->Stat(&size, STATFLAG_NONAME); FAILED(result)) return result;
    *out = {};
    out->type = STGTY_STREAM;
    out->cbSize = size.cbSize;
    out->grfMode = Mode();
    return FillStat(*out, name_, flags);
}

HRESULT FillStat(STATSTG& out, const std::wstring& name, DWORD flags) noexcept {
    if (flags & STATFLAG_NONAME) return S_OK;
    return Guard([&] { out.pwcsName = CopyToTaskMem<wchar_t>({name.c_str(), name.size() + 1}).Detach(); });
}

}  // namespace fixtara
