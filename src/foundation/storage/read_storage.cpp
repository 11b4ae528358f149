#include "foundation/storage/read_storage.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "foundation/storage/compound_check.h"
#include "foundation/storage/element_stream.h"
#include "foundation/storage/staged_storage.h"

namespace fixtara {
namespace {

// The root is opened to be read and changed, as a compound file in memory has always been opened.
constexpr DWORD kRootMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The bytes of one file, held for as long as a stream reads from them.
class FileBytes {
public:
    explicit FileBytes(std::vector<std::uint8_t> owned) : owned_(std::move(owned)), bytes_(owned_) {}
    explicit FileBytes(HGLOBAL block) : locked_(std::in_place, block), bytes_(locked_->Get()) {}

    Bytes Get() const noexcept { return bytes_; }

private:
    std::vector<std::uint8_t> owned_;
    std::optional<LockedBytes> locked_;
    Bytes bytes_;
};

ComPtr<IStream> MemoryStream() {
    ComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    return stream;
}

// A stream whose bytes are read where they lie in the file, run by run. Its first change copies them into a stream
// on memory of its own, which answers every call from then on.
class PartStream final : public ElementStream {
public:
    PartStream(std::shared_ptr<const FileBytes> file, std::vector<CompoundRun> runs, std::size_t size)
        : file_(std::move(file)), runs_(std::move(runs)), size_(size) {}

    STDMETHODIMP Read(void* to, ULONG size, ULONG* read) noexcept override {
        if (copy_) return copy_->Read(to, size, read);
        if (!to) return STG_E_INVALIDPOINTER;
        const std::uint64_t left = size_ - std::min<std::uint64_t>(position_, size_);
        const auto count = static_cast<ULONG>(std::min<std::uint64_t>(size, left));
        CopyOut(static_cast<std::size_t>(position_), {static_cast<std::uint8_t*>(to), count});
        position_ += count;
        if (read) *read = count;
        return S_OK;
    }

    STDMETHODIMP Write(const void* from, ULONG size, ULONG* written) noexcept override {
        return Guard([&] { return Own()->Write(from, size, written); });
    }

    // A seek before the start is refused, as a compound file's stream refuses it; one past the end reads nothing.
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) noexcept override {
        if (copy_) return copy_->Seek(move, origin, at);
        std::uint64_t from = 0;
        switch (origin) {
            case STREAM_SEEK_SET: break;
            case STREAM_SEEK_CUR: from = position_; break;
            case STREAM_SEEK_END: from = size_; break;
            default: return STG_E_INVALIDFUNCTION;
        }
        if (move.QuadPart < 0 && static_cast<std::uint64_t>(-(move.QuadPart + 1)) >= from) {
            return STG_E_INVALIDFUNCTION;
        }
        position_ = from + static_cast<std::uint64_t>(move.QuadPart);
        if (at) at->QuadPart = position_;
        return S_OK;
    }

    STDMETHODIMP SetSize(ULARGE_INTEGER size) noexcept override {
        return Guard([&] { return Own()->SetSize(size); });
    }

    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override {
        if (copy_) return copy_->Stat(out, flags);
        if (!out) return STG_E_INVALIDPOINTER;
        *out = {};
        out->type = STGTY_STREAM;
        out->cbSize.QuadPart = size_;
        return S_OK;
    }

    STDMETHODIMP Commit(DWORD) noexcept override { return S_OK; }

private:
    // The bytes from `at` in the stream on, which lie within its size.
    void CopyOut(std::size_t at, std::span<std::uint8_t> into) const {
        if (into.empty()) return;
        auto run = std::ranges::upper_bound(runs_, at, {}, &CompoundRun::inStream) - 1;
        for (std::size_t done = 0, skip = at - run->inStream;; ++run, skip = 0) {
            const std::size_t count = std::min(run->length - skip, into.size() - done);
            std::memcpy(into.data() + done, file_->Get().data() + run->inFile + skip, count);
            done += count;
            if (done == into.size()) return;
        }
    }

    IStream* Own() {
        if (!copy_) {
            auto copy = MemoryStream();
            std::vector<std::uint8_t> bytes(size_);
            CopyOut(0, bytes);
            Check(copy->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr));
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(position_);
            Check(copy->Seek(at, STREAM_SEEK_SET, nullptr));
            copy_ = std::move(copy);
            file_.reset();
        }
        return copy_.Get();
    }

    std::shared_ptr<const FileBytes> file_;
    std::vector<CompoundRun> runs_;  // in the order of the stream
    std::size_t size_;
    std::uint64_t position_ = 0;
    ComPtr<IStream> copy_;
};

// A stream on a block of its own, which holds what the chain holds.
ComPtr<IStream> CopiedStream(std::uint64_t size, const ReadStreamBytes& read) {
    if (size == 0) return MemoryStream();
    GlobalBlock block(Allocated(GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size))));
    const std::size_t count = read(LockedBytes(block.Get()).Get().first(static_cast<std::size_t>(size)));
    ComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(block.Get(), TRUE, &stream));
    static_cast<void>(block.Detach());  // the stream owns it now
    // The platform may give a block more bytes than were asked for, and the stream takes the block's size.
    ULARGE_INTEGER held;
    held.QuadPart = count;
    Check(stream->SetSize(held));
    return stream;
}

ComPtr<IStorage> ReadStorageOf(std::shared_ptr<const FileBytes> file) {
    std::vector<std::shared_ptr<StagedFolder>> folders;  // of each element handed out; none for a stream
    const auto take = [&](const CompoundElement& element, const ReadStreamBytes& read) {
        StagedElement staged;
        staged.name = element.name;
        if (element.isStorage) {
            staged.folder = std::make_shared<StagedFolder>();
            staged.folder->classId = element.classId;
        } else if (!element.runs.empty()) {
            staged.bytes = Make<PartStream>(file, element.runs, static_cast<std::size_t>(element.size));
        } else {
            staged.bytes = CopiedStream(element.size, read);
        }
        folders.push_back(staged.folder);
        if (folders.size() == 1) return;  // the root
        StagedFolder& holder = *folders.at(element.storage);
        Require(holder.elements.emplace(KeyOf(element.name), std::move(staged)).second, STG_E_DOCFILECORRUPT);
    };
    ReadCompoundFile(file->Get(), kLargestMemoryDocfile, take);
    return Make<StagedStorage>(L"", folders.front(), std::make_shared<Opening>(), kRootMode);
}

}  // namespace

ComPtr<IStorage> ReadStorage(std::vector<std::uint8_t> file) {
    return ReadStorageOf(std::make_shared<const FileBytes>(std::move(file)));
}

ComPtr<IStorage> ReadStorage(HGLOBAL block) { return ReadStorageOf(std::make_shared<const FileBytes>(block)); }

}  // namespace fixtara
