#include "foundation/storage/files.h"

#include <array>
#include <atomic>

#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/compound_check.h"
#include "foundation/storage/growing_lock_bytes.h"
#include "foundation/storage/primitives.h"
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

// What others may do with a file while it is read, as a mode of the platform's lets them.
DWORD SharingOf(DWORD mode) {
    constexpr DWORD kSharingBits = STGM_SHARE_DENY_NONE | STGM_SHARE_DENY_WRITE | STGM_SHARE_EXCLUSIVE;  // 0x70
    switch (mode & kSharingBits) {
        case STGM_SHARE_EXCLUSIVE: return 0;
        case STGM_SHARE_DENY_WRITE: return FILE_SHARE_READ;
        case STGM_SHARE_DENY_READ: return FILE_SHARE_WRITE;
        default: return SharedFile::kShareAll;
    }
}

// The bytes of the compound file that its structures reach, read at once, completed with zeros past the file's end:
// the rest is never read, so a file padded to gigabytes costs what its product does.
GlobalBlock ReadCompoundFile(const wchar_t* path, DWORD mode) {
    const SharedFile file(path, SharingOf(mode));
    const ReadFileBytes read = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        return file.ReadAt(offset, into);
    };
    const std::size_t reach = CheckMemoryDocfile(file.Size(), read);
    GlobalBlock block(Allocated(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, reach)));
    const LockedBytes locked(block.Get());
    ReadInFull(read, locked.Get().first(static_cast<std::size_t>(std::min<std::uint64_t>(reach, file.Size()))));
    return block;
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

bool IsExistingFile(const wchar_t* path) noexcept {
    return SUCCEEDED(Guard([&] { const SharedFile file(path); }));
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

ComPtr<IStream> OpenFileStream(const wchar_t* path) {
    RequireExistingFile(path);
    return OpenFileStream(path, STGM_READ | STGM_SHARE_DENY_WRITE);
}

// A mode that only reads is served from memory, with the bytes that were checked: the platform's own open by path
// reads the file again after the check, and a transacted one copies the file's whole tree as it opens, in time that
// grows with the square of the entries (a minute for a product of a thousand articles). Others may share the file
// as the mode says while it is read, and freely after that.
ComPtr<IStorage> OpenCompoundFile(const wchar_t* path, DWORD mode) {
    constexpr DWORD kAccess = STGM_READ | STGM_WRITE | STGM_READWRITE;
    if ((mode & kAccess) == STGM_READ) return OpenMemoryDocfile(ReadCompoundFile(path, mode));
    CheckCompoundFile(path);
    ComPtr<IStorage> root;
    Check(StgOpenStorageEx(path, mode, STGFMT_DOCFILE, 0, nullptr, nullptr, IID_PPV_ARGS(&root)));
    return root;
}

bool IsCompoundFile(const wchar_t* path) noexcept {
    std::array<std::uint8_t, kSignatureSize> start{};
    return SUCCEEDED(Guard([&] { SharedFile(path).ReadAt(0, start); })) && IsCompoundFile(Bytes(start));
}

}  // namespace fixtara
