#include "foundation/archive/file_archive.h"

#include "foundation/archive/disk_file.h"

namespace fixtara {

void CFileArchive::Open(const wchar_t* path, bool create) {
    if (!MayNameADiskFile(path)) Fail(kFileNotFound);
    const DWORD disposition = IsLoading() ? OPEN_EXISTING : create ? CREATE_ALWAYS : OPEN_ALWAYS;
    HANDLE file = CreateFileW(path, IsLoading() ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL | kOpenAnonymously, nullptr);
    Verify(file != INVALID_HANDLE_VALUE);
    file_.Reset(file);
    if (IsLoading() && !IsDiskFile(file)) Fail(kFileNotFound);
}

std::uint32_t CFileArchive::GetLength() {
    const DWORD length = GetFileSize(file_.Get(), nullptr);
    Verify(length != INVALID_FILE_SIZE);
    return length;
}

HRESULT CFileArchive::SetLength(std::uint32_t length) {
    Seek(length);
    Verify(SetEndOfFile(file_.Get()));
    return S_OK;
}

std::unique_ptr<CArchiveBase> CFileArchive::Duplicate() {
    auto duplicate = std::make_unique<CFileArchive>(Mode());
    Verify(DuplicateHandle(GetCurrentProcess(), file_.Get(), GetCurrentProcess(), duplicate->file_.Receive(), 0, TRUE,
                           DUPLICATE_SAME_ACCESS));
    return CopyTables(std::move(duplicate));
}

void CFileArchive::WriteBytes(const void* data, std::uint32_t size) {
    DWORD written = 0;
    Verify(WriteFile(file_.Get(), data, size, &written, nullptr));
    if (written < size) Fail(ERROR_WRITE_FAULT);
}

std::uint32_t CFileArchive::ReadBytes(void* data, std::uint32_t size) {
    DWORD read = 0;
    Verify(ReadFile(file_.Get(), data, size, &read, nullptr));
    return read;
}

void CFileArchive::Verify(bool succeeded) {
    if (!succeeded) Fail(static_cast<HRESULT>(GetLastError()));
}

std::uint32_t CFileArchive::Move(std::uint32_t distance, DWORD origin) {
    LARGE_INTEGER position{};
    Verify(SetFilePointerEx(file_.Get(), {.QuadPart = distance}, &position, origin));
    return position.LowPart;
}

}  // namespace fixtara
