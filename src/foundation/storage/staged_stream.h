// A stream of a storage in memory, as one of its users sees it.
#pragma once

#include <string>

#include "foundation/storage/element_stream.h"
#include "foundation/storage/staged_object.h"

namespace fixtara {

// The bytes live in a stream on memory that belongs to the element; this object lends them out for as long as its
// life lasts, with the rights of the mode it was opened in.
class StagedStream final : public ElementStream, private OpenObject {
public:
    StagedStream(std::wstring name, ComPtr<IStream> bytes, std::shared_ptr<Opening> opening, DWORD mode);

    STDMETHODIMP Read(void* to, ULONG size, ULONG* read) noexcept override;
    STDMETHODIMP Write(const void* from, ULONG size, ULONG* written) noexcept override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) noexcept override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) noexcept override;
    STDMETHODIMP Commit(DWORD flags) noexcept override;
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override;

private:
    std::wstring name_;
    ComPtr<IStream> bytes_;
};

// What a storage's Stat and an enumerator give for an element: the name, when it is asked for, in task memory.
HRESULT FillStat(STATSTG& out, const std::wstring& name, DWORD flags) noexcept;

}  // namespace fixtara
