#include "foundation/archive/memory_archive.h"

#include <cstring>

namespace fixtara {

std::unique_ptr<CArchiveBase> CMemoryArchive::Duplicate() {
    auto copy = IsLoading() ? std::make_unique<CMemoryArchive>(std::vector<std::uint8_t>())
                            : std::make_unique<CMemoryArchive>();
    copy->bytes_ = bytes_;
    copy->position_ = position_;
    return CopyTables(std::move(copy));
}

void CMemoryArchive::WriteBytes(const void* data, std::uint32_t size) {
    const std::uint32_t end = position_ + size;
    if (end < position_) Fail(STG_E_MEDIUMFULL);
    if (end > bytes_.size()) bytes_.resize(end);
    std::memcpy(bytes_.data() + position_, data, size);
    position_ = end;
}

std::uint32_t CMemoryArchive::ReadBytes(void* data, std::uint32_t size) {
    ExpectRoom(size, 1);
    std::memcpy(data, bytes_.data() + position_, size);
    position_ += size;
    return size;
}

}  // namespace fixtara
