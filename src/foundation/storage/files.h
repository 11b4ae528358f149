// Files on disk. A save that fails leaves the file that was there as it was, and nothing beside it.
#pragma once

#include <functional>
#include <string>

#include "com/owners.h"
#include "foundation/storage/compound_check.h"

namespace fixtara {

// Whether a file on disk opens there to read: a folder, a device, a pipe or a console does not count, nor a file
// that others keep from being read.
bool IsExistingFile(const wchar_t* path) noexcept;
// E_INVALIDARG for a name that is null or empty, kFileNotFound when there is no such file.
void RequireExistingFile(const wchar_t* path);

std::wstring AbsolutePath(const wchar_t* path);

// Fills `into` from the file's start. A read that stops short means that the file has become shorter than it was:
// STG_E_READFAULT.
void ReadInFull(const ReadFileBytes& read, std::span<std::uint8_t> into);

// `write` fills a new file in the same folder, which then takes the place of `path`.
void SaveFileSafely(const wchar_t* path, const std::function<void(const wchar_t* newFile)>& write);

void SaveBytesToFile(const wchar_t* path, Bytes bytes);
void SaveCompoundFile(const wchar_t* path, const std::function<void(IStorage* root)>& fill);

ComPtr<IStream> OpenFileStream(const wchar_t* path);
// Its structure is checked first (compound_check.h). A mode that only reads opens the checked bytes in memory; one
// that writes lets the platform open the file again after the check.
ComPtr<IStorage> OpenCompoundFile(const wchar_t* path, DWORD mode = STGM_READ | STGM_SHARE_DENY_WRITE);
// Whether it begins as a compound file does; false when it cannot be read.
bool IsCompoundFile(const wchar_t* path) noexcept;

}  // namespace fixtara
