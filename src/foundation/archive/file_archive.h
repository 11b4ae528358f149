// An archive over a file. It throws the system's plain error numbers, and a short read is no error.
#pragma once

#include "foundation/archive/archive_base.h"

namespace fixtara {

class CFileArchive final : public CArchiveBase {
public:
    explicit CFileArchive(const wchar_t* path) : CArchiveBase(ArchiveMode::Load) { Open(path, false); }
    explicit CFileArchive(ArchiveMode mode) noexcept : CArchiveBase(mode) {}

    // When storing, `create` empties a file that exists.
    void Open(const wchar_t* path, bool create);

    std::uint32_t GetPosition() override { return Move(0, FILE_CURRENT); }
    std::uint32_t Seek(std::uint32_t position) override { return Move(position, FILE_BEGIN); }
    std::uint32_t GetLength() override;
    HRESULT SetLength(std::uint32_t length) override;
    std::unique_ptr<CArchiveBase> Duplicate() override;
    void WriteBytes(const void* data, std::uint32_t size) override;
    std::uint32_t ReadBytes(void* data, std::uint32_t size) override;

    bool GetCreationTime(FILETIME* time) const { return GetFileTime(file_.Get(), time, nullptr, nullptr); }
    bool SetCreationTime(const FILETIME* time) { return SetFileTime(file_.Get(), time, nullptr, nullptr); }
    bool GetLastWriteTime(FILETIME* time) const { return GetFileTime(file_.Get(), nullptr, nullptr, time); }
    bool SetLastWriteTime(const FILETIME* time) { return SetFileTime(file_.Get(), nullptr, nullptr, time); }
    bool GetLastAccessTime(FILETIME* time) const { return GetFileTime(file_.Get(), nullptr, time, nullptr); }
    bool SetLastAccessTime(const FILETIME* time) { return SetFileTime(file_.Get(), nullptr, time, nullptr); }

private:
    static void Verify(bool succeeded);
    std::uint32_t Move(std::uint32_t distance, DWORD origin);

    FileHandle file_;
};

}  // namespace fixtara
