#include "foundation/archive/stream_archive.h"

#include <utility>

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
    if (ReadAvailable(data, size) < size) Fail(STG_E_DOCFILECORRUPT);
    return size;
}

std::uint32_t CStreamArchive::ReadAvailable(void* data, std::uint32_t size) {
    if (size == 0) return 0;
    auto* bytes = static_cast<std::uint8_t*>(data);
    const std::uint32_t ahead = readAhead_ ? 1 : 0;
    if (readAhead_) *bytes = *std::exchange(readAhead_, std::nullopt);
    ULONG read = 0;
    if (const HRESULT result = Stream().Read(bytes + ahead, size - ahead, &read); FAILED(result)) Fail(result);
    // More than was asked for is no end and no data: the stream has lost count, or written past the buffer.
    if (read > size - ahead) Fail(STG_E_READFAULT);
    return ahead + read;
}

std::optional<std::uint64_t> CStreamArchive::Remaining() {
    STATSTG status{};
    ULARGE_INTEGER position{};
    for (const HRESULT result :
         {Stream().Stat(&status, STATFLAG_NONAME), Stream().Seek({}, STREAM_SEEK_CUR, &position)}) {
        if (result == E_NOTIMPL) return std::nullopt;
        if (FAILED(result)) Fail(result);
    }
    return status.cbSize.QuadPart - std::min(position.QuadPart, status.cbSize.QuadPart);
}

bool CStreamArchive::AtEnd() {
    if (const auto room = Remaining()) return *room == 0;
    if (std::uint8_t next = 0; !readAhead_ && ReadAvailable(&next, 1) == 1) readAhead_ = next;
    return !readAhead_;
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
