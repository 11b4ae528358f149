// An archive over an IStream.
#pragma once

#include "foundation/archive/archive_base.h"

namespace fixtara {

class CStreamArchive final : public CArchiveBase {
public:
    CStreamArchive(IStream* stream, ArchiveMode mode) noexcept : CArchiveBase(mode), stream_(stream) {}

    void SetStream(IStream* stream) noexcept { stream_ = stream; }

    std::uint32_t GetPosition() override { return Move(0, STREAM_SEEK_CUR); }
    std::uint32_t Seek(std::uint32_t position) override { return Move(position, STREAM_SEEK_SET); }
    std::uint32_t GetLength() override;
    HRESULT SetLength(std::uint32_t length) override { return Stream().SetSize({.QuadPart = length}); }
    std::unique_ptr<CArchiveBase> Duplicate() override;
    void WriteBytes(const void* data, std::uint32_t size) override;
    std::uint32_t ReadBytes(void* data, std::uint32_t size) override;

    // A host's stream may answer E_NOTIMPL to Stat and Seek, and so cannot tell its length.
    std::optional<std::uint64_t> Remaining() override;
    // Where the stream cannot tell, one byte is read ahead, and handed on by the next read.
    bool AtEnd() override;

protected:
    std::uint32_t ReadAvailable(void* data, std::uint32_t size) override;

private:
    IStream& Stream() const;
    std::uint32_t Move(std::uint32_t distance, DWORD origin);

    ComPtr<IStream> stream_;
    std::optional<std::uint8_t> readAhead_;
};

}  // namespace fixtara
