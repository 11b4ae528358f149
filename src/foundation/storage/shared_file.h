// A file opened to read while others may go on reading, writing and deleting it.
#pragma once

#include <cstdint>
#include <span>

#include "com/owners.h"

namespace fixtara {

class SharedFile {
public:
    explicit SharedFile(const wchar_t* path);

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
