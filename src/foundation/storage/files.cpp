#include "foundation/storage/files.h"

#include <array>
#include <atomic>
#include <limits>

#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/compound_check.h"
#include "foundation/storage/growing_lock_bytes.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/read_storage.h"
#include "foundation/storage/shared_file.h"
#include "foundation/text/numbers.h"

namespace fixtara {
namespace {

// A file under a name of its own, which is deleted unless it has been moved away.
class ScratchFile {
public:
    explicit ScratchFile(const std::wstring& folder) {
        static std::atomic<unsigned long> serial = GetCurrentProcessId() << 16;
        for (;;) {
            path_ = folder + L'~' + FormatHex(serial++, Letters::Lower) + L".tmp";
            HANDLE file =
                CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                const FileHandle closed(file);
                return;
            }
            if (GetLastError() != ERROR_FILE_EXISTS) ThrowLastError();
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() {
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }

    const wchar_t* Path() const noexcept { return path_.c_str(); }

    void MoveOver(const wchar_t* target) {
        if (!MoveFileExW(Path(), target, MOVEFILE_REPLACE_EXISTING)) ThrowLastError();
        path_.clear();
    }

private:
    std::wstring path_;
};

ComPtr<IStream> OpenFileStream(const wchar_t* path, DWORD mode) {
    ComPtr<IStream> stream;
    Check(SHCreateStreamOnFileW(path, mode, &stream));
    return stream;
}

// The fields of a mode, and the flags that the platform's open by path knows besides; it refuses any other.
constexpr DWORD kAccessField = 0xF, kSharingField = 0xF0, kCreationField = 0xF000;
constexpr DWORD kKnownFlags = STGM_TRANSACTED | STGM_CONVERT | STGM_PRIORITY | STGM_NOSCRATCH | STGM_NOSNAPSHOT |
                              STGM_DIRECT_SWMR | STGM_DELETEONRELEASE | STGM_SIMPLE;

// A priority open reads, and lets others do anything.
DWORD PriorityMode(DWORD mode) {
    Require(!(mode & (STGM_TRANSACTED | STGM_SIMPLE | STGM_NOSCRATCH | STGM_NOSNAPSHOT)), STG_E_INVALIDFLAG);
    Require(!(mode & STGM_DELETEONRELEASE), STG_E_INVALIDFUNCTION);
    Require((mode & kAccessField) == STGM_READ, STG_E_INVALIDFLAG);
    return (mode & ~kSharingField) | STGM_SHARE_DENY_NONE;
}

// Refuses what the platform's open by path refuses, with its answer: an open creates nothing, and without a
// transaction every reader but a single writer's keeps writers out.
void RequireOpenableMode(DWORD mode) {
    const DWORD access = mode & kAccessField, sharing = mode & kSharingField;
    const bool transacted = mode & STGM_TRANSACTED, oneWriter = mode & STGM_DIRECT_SWMR,
               priority = mode & STGM_PRIORITY;
    const bool deniesWriting = sharing == STGM_SHARE_EXCLUSIVE || sharing == STGM_SHARE_DENY_WRITE;
    Require(!(mode & ~(kAccessField | kSharingField | kCreationField | kKnownFlags)), STG_E_INVALIDFLAG);
    Require(access <= STGM_READWRITE && sharing <= STGM_SHARE_DENY_NONE && (mode & kCreationField) == 0,
            STG_E_INVALIDFLAG);
    if (oneWriter) Require(sharing == STGM_SHARE_DENY_WRITE || sharing == STGM_SHARE_DENY_NONE, STG_E_INVALIDFLAG);
    Require(transacted || oneWriter || priority || deniesWriting, STG_E_INVALIDFLAG);
    Require(sharing != 0 || transacted, STG_E_INVALIDFLAG);
    Require(!(transacted && (mode & STGM_SIMPLE)) && (transacted || !(mode & STGM_NOSCRATCH)), STG_E_INVALIDFLAG);
    Require(!(mode & STGM_NOSNAPSHOT) || (transacted && !deniesWriting), STG_E_INVALIDFLAG);
    Require(!(sharing == STGM_SHARE_DENY_WRITE && access == STGM_READWRITE && !transacted && !oneWriter),
            STG_E_INVALIDFLAG);
}

// What the platform's open by path asks of the file for a mode: to read, or to read and write; and what it lets
// others do meanwhile, where "exclusive" keeps out only writers.
struct FileOpening {
    DWORD access, sharing;
};

FileOpening OpeningOf(DWORD mode) {
    if (mode & STGM_PRIORITY) mode = PriorityMode(mode);
    RequireOpenableMode(mode);
    const DWORD access = (mode & kAccessField) == STGM_READ ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    switch (mode & kSharingField) {
        case STGM_SHARE_EXCLUSIVE:
        case STGM_SHARE_DENY_WRITE: return {access, FILE_SHARE_READ};
        case STGM_SHARE_DENY_READ: return {access, FILE_SHARE_WRITE};
        default: return {access, FILE_SHARE_READ | FILE_SHARE_WRITE};
    }
}

// A file that does not open is answered as the platform's open by path answers it.
HRESULT AsTheOpenAnswers(HRESULT failure) {
    switch (failure) {
        case __HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND): return STG_E_FILENOTFOUND;
        case __HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND): return STG_E_PATHNOTFOUND;
        case __HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED):
        case __HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT): return STG_E_ACCESSDENIED;
        case __HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION): return STG_E_SHAREVIOLATION;
        default: return failure;
    }
}

SharedFile OpenAsThePlatform(const wchar_t* path, FileOpening opening) {
    try {
        return SharedFile(path, opening.sharing, opening.access);
    } catch (const ComError& error) {
        Throw(AsTheOpenAnswers(error.Code));
    }
}

// Windows refuses to move a file over one that may only be read, and Wine moves it all the same; so both refuse.
void RequireWritable(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    Require(attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY), E_ACCESSDENIED);
}

}  // namespace

void ReadInFull(const ReadFileBytes& read, std::span<std::uint8_t> into) {
    for (std::size_t done = 0; done < into.size();) {
        const std::size_t count = read(done, into.subspan(done));
        Require(count > 0, STG_E_READFAULT);
        done += count;
    }
}

bool IsExistingFile(const wchar_t* path) {
    const HRESULT opened = Guard([&] { const SharedFile file(path); });
    if (SUCCEEDED(opened)) return true;
    if (opened == kFileNotFound || opened == __HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) return false;
    // A file that is there but does not open to read (another holds it, or the host may not read it) is left to the
    // road that reads it, which answers the open's failure. The platform denies the open of a folder.
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RequireExistingFile(const wchar_t* path) {
    Require(!IsEmpty(path), E_INVALIDARG);
    Require(IsExistingFile(path), kFileNotFound);
}

std::wstring AbsolutePath(const wchar_t* path) {
    std::wstring absolute(GetFullPathNameW(path, 0, nullptr, nullptr), L'\0');
    const DWORD length = GetFullPathNameW(path, static_cast<DWORD>(absolute.size()), absolute.data(), nullptr);
    if (length == 0 || length >= absolute.size()) ThrowLastError();
    absolute.resize(length);
    return absolute;
}

void SaveFileSafely(const wchar_t* path, const std::function<void(const wchar_t*)>& write) {
    Require(!IsEmpty(path), E_INVALIDARG);
    const std::wstring target = AbsolutePath(path);
    RequireWritable(target.c_str());
    ScratchFile scratch(target.substr(0, target.rfind(L'\\') + 1));
    write(scratch.Path());
    scratch.MoveOver(target.c_str());
}

void SaveBytesToFile(const wchar_t* path, Bytes bytes) {
    SaveFileSafely(path, [&](const wchar_t* newFile) { WriteAllBytes(OpenFileStream(newFile, kCreate), bytes); });
}

// Made in memory and written at once: the platform's writer reads its own tables back from a file a sector at a time,
// which for a product of a thousand articles takes most of a minute.
void SaveCompoundFile(const wchar_t* path, const std::function<void(IStorage*)>& fill) {
    Require(!IsEmpty(path), E_INVALIDARG);
    SaveBytesToFile(path, WriteDocfile([&](IStorage* root) { SaveBalanced(root, fill); })->Content());
}

std::vector<std::uint8_t> ReadWholeFile(const wchar_t* path) {
    RequireExistingFile(path);
    const SharedFile file(path, FILE_SHARE_READ);
    Require(file.Size() <= std::numeric_limits<std::size_t>::max(), E_OUTOFMEMORY);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    ReadInFull([&](std::uint64_t offset, std::span<std::uint8_t> into) { return file.ReadAt(offset, into); }, bytes);
    return bytes;
}

ComPtr<IStream> OpenFileStream(const wchar_t* path) { return CreateMemoryStream(ReadWholeFile(path)); }

// Every mode is served from memory, read by the library itself through the handle that the mode opened: the file's
// structure as it is checked, then at once the bytes that its structures reach. The rest is never read, so a file
// padded to gigabytes costs what its product does. The platform's own open by path, in most modes transacted, copies
// the file's whole tree as it opens, in time that grows with the square of the entries (a minute for a product of a
// thousand articles). Others may share the file as the mode says while it is read, and freely after that.
ComPtr<IStorage> OpenCompoundFile(const wchar_t* path, DWORD mode) {
    const SharedFile file = OpenAsThePlatform(path, OpeningOf(mode));
    return ReadStorage(file.Size(),
                       [&](std::uint64_t offset, std::span<std::uint8_t> into) { return file.ReadAt(offset, into); });
}

bool IsCompoundFile(const wchar_t* path) {
    std::array<std::uint8_t, kSignatureSize> start{};
    const HRESULT read = Guard([&] { SharedFile(path).ReadAt(0, start); });
    if (read == kFileNotFound || read == __HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) return false;
    if (FAILED(read)) Throw(AsTheOpenAnswers(read));
    return IsCompoundFile(Bytes(start));
}

}  // namespace fixtara
