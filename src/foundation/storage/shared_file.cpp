/*
 * Opens a disk file by path and reads it at given offsets, judging the path before the open and
 * the handle after it.
 */
#include "foundation/storage/shared_file.h"

#include <algorithm>

#include "foundation/archive/disk_file.h"

namespace fixtara {

SharedFile::SharedFile(const wchar_t* path, DWORD sharing, DWORD access) {
    Require(MayNameADiskFile(path), kFileNotFound);
    const HANDLE opened =
        CreateFileW(path, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | kOpenAnonymously, nullptr);
    if (opened == INVALID_HANDLE_VALUE) ThrowLastError();
    // Owned from here on, so a throw below still closes it.
    file_.Reset(opened);
    Require(IsDiskFile(file_.Get()), kFileNotFound);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_.Get(), &size)) ThrowLastError();
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t SharedFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    // The offset goes in as two halves: 0x100000002 gives Offset 2 and OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
    // A read that starts at or past the end may fail with ERROR_HANDLE_EOF, which counts as zero
    // bytes.
    if (!ReadFile(file_.Get(), into.data(), wanted, &read, &at) && GetLastError() != ERROR_HANDLE_EOF) {
        ThrowLastError();
    }
    return read;
}

}  // namespace fixtara
