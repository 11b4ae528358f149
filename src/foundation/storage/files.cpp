#include "foundation/storage/files.h"

#include <atomic>

#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/compound_check.h"
#include "foundation/storage/global_storage.h"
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

// The file's bytes as they are now; others may go on reading, writing and deleting it meanwhile.
GlobalBlock ReadWholeFile(const wchar_t* path) {
    const SharedFile file(path);
    if (file.Size() == 0) return {};
    Require(file.Size() <= SIZE_MAX, E_OUTOFMEMORY);
    const auto size = static_cast<std::size_t>(file.Size());
    GlobalBlock block(Allocated(GlobalAlloc(GMEM_MOVEABLE, size)));
    const LockedBytes locked(block.Get());
    const std::span<std::uint8_t> all = locked.Get().first(size);
    // Each read moves on, or the file has become shorter than it was.
    for (std::size_t done = 0; done < size;) {
        const std::size_t read = file.ReadAt(done, all.subspan(done));
        Require(read > 0, STG_E_READFAULT);
        done += read;
    }
    return block;
}

}  // namespace

void RequireExistingFile(const wchar_t* path) {
    Require(!IsEmpty(path), E_INVALIDARG);
    Require(PathFileExistsW(path), kFileNotFound);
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
    CGlobalStorage block;
    {
        const auto root = block.OpenDocfile();
        SaveBalanced(root, fill);
        Check(root->Commit(STGC_DEFAULT));
    }
    SaveBytesToFile(path, block.Lock().Get());
}

ComPtr<IStream> OpenFileStream(const wchar_t* path) { return OpenFileStream(path, STGM_READ | STGM_SHARE_DENY_WRITE); }

// The platform takes a snapshot that lets others write by copying the file's whole tree as it opens it, in time that
// grows with the square of the entries (a minute for a product of a thousand articles); the same bytes open from
// memory in time that follows the file.
constexpr DWORD kSnapshotThatLetsOthersWrite = STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READ;

ComPtr<IStorage> OpenCompoundFile(const wchar_t* path, DWORD mode) {
    if (mode == kSnapshotThatLetsOthersWrite) return OpenMemoryDocfile(ReadWholeFile(path));
    CheckCompoundFile(path);
    ComPtr<IStorage> root;
    Check(StgOpenStorageEx(path, mode, STGFMT_DOCFILE, 0, nullptr, nullptr, IID_PPV_ARGS(&root)));
    return root;
}

}  // namespace fixtara
