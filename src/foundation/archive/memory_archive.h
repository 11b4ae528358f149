// An archive in memory. A record goes through one on its way to or from a compound file, where small calls are dear.
#pragma once

#include "foundation/archive/archive_base.h"

namespace fixtara {

class CMemoryArchive final : public CArchiveBase {
public:
    // For storing.
    CMemoryArchive() noexcept : CArchiveBase(ArchiveMode::Store) {}

    // For loading.
    explicit CMemoryArchive(std::vector<std::uint8_t> bytes) noexcept
        : CArchiveBase(ArchiveMode::Load), bytes_(std::move(bytes)) {}

    Bytes Content() const noexcept { return bytes_; }

    std::uint32_t GetPosition() override { return position_; }
    std::uint32_t Seek(std::uint32_t position) override { return position_ = position; }
    std::uint32_t GetLength() override { return static_cast<std::uint32_t>(bytes_.size()); }
    HRESULT SetLength(std::uint32_t length) override {
        return Guard([&] { bytes_.resize(length); });
    }
    std::unique_ptr<CArchiveBase> Duplicate() override;
    void WriteBytes(const void* data, std::uint32_t size) override;
    std::uint32_t ReadBytes(void* data, std::uint32_t size) override;

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t position_ = 0;
};

}  // namespace fixtara
