// Files on disk. A save that fails leaves the file that was there as it was, and nothing beside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/owners.h"
#include "foundation/storage/compound_check.h"

namespace fixtara {

// Whether there is a file on disk at the path: a folder, a device, a pipe or a console does not count; a file that
// others keep from being read does.
bool IsExistingFile(const wchar_t* path);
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

// The bytes of a file on disk, read through the handle whose type was checked; others may read it meanwhile, not
// write it. A stream over them, for a reader that takes one.
std::vector<std::uint8_t> ReadWholeFile(const wchar_t* path);
ComPtr<IStream> OpenFileStream(const wchar_t* path);
// Opens the file with the access and sharing that the platform's open by path takes for `mode`, refusing a mode and
// answering a file that does not open as it does, and reads it as ReadStorage does (read_storage.h). What is written
// to the storage stays there.
ComPtr<IStorage> OpenCompoundFile(const wchar_t* path, DWORD mode = STGM_READ | STGM_SHARE_DENY_WRITE);
// Whether it begins as a compound file does; false when it is not there. One that cannot be read is answered as the
// platform's open by path answers it.
bool IsCompoundFile(const wchar_t* path);

}  // namespace fixtara
