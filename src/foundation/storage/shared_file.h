// A file on disk opened to read while others may go on reading, writing and deleting it, or as much of that as
// `sharing` lets them (FILE_SHARE_READ and the like). `access` may ask for writing as well (GENERIC_WRITE), though
// nothing is written. Anything else that opens by that name is kFileNotFound.
#pragma once

#include <cstdint>
#include <span>

#include "com/owners.h"

namespace fixtara {

class SharedFile {
public:
    static constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

    explicit SharedFile(const wchar_t* path, DWORD sharing = kShareAll, DWORD access = GENERIC_READ);

    // In bytes, as it was when the file was opened.
    std::uint64_t Size() const noexcept { return size_; }

    // Copies the bytes from `offset` on into `into`, and answers how many there were: fewer at the file's end, and
    // at most 4 GiB less one byte in one call.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

private:
    FileHandle file_;
    std::uint64_t size_ = 0;
};

}  // namespace fixtara
