#include "foundation/archive/stream_archive.h"

namespace fixtara {

std::uint32_t CStreamArchive::GetLength() {
    STATSTG status{};
    if (const HRESULT result = Stream().Stat(&status, STATFLAG_NONAME); FAILED(result)) Fail(result);
    return status.cbSize.LowPart;
}

std::unique_ptr<CArchiveBase> CStreamArchive::Duplicate() {
    return CopyTables(std::make_unique<CStreamArchive>(stream_, Mode()));
}

void CStreamArchive::WriteBytes(const void* data, std::uint32_t size) {
    ULONG written = 0;
    if (const HRESULT result = Stream().Write(data, size, &written); FAILED(result)) Fail(result);
    if (written < size) Fail(STG_E_WRITEFAULT);
}

std::uint32_t CStreamArchive::ReadBytes(void* data, std::uint32_t size) {
    ULONG read = 0;
    if (const HRESULT result = Stream().Read(data, size, &read); FAILED(result)) Fail(result);
    if (read < size) Fail(STG_E_DOCFILECORRUPT);
    return size;
}

IStream& CStreamArchive::Stream() const {
    if (!stream_) Fail(E_INVALIDARG);
    return *stream_;
}

std::uint32_t CStreamArchive::Move(std::uint32_t distance, DWORD origin) {
    ULARGE_INTEGER position{};
    if (const HRESULT result = Stream().Seek({.QuadPart = distance}, origin, &position); FAILED(result)) Fail(result);
    return position.LowPart;
}

}  // namespace fixtara
