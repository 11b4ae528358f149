#include "foundation/storage/part_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/storage/element_stream.h"

namespace fixtara {
namespace {

ComPtr<IStream> MemoryStream() {
    ComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    return stream;
}

// A stream whose bytes are read where they lie in the file, run by run. Its first change copies them into a stream
// on a memory block of its own, which answers every call from then on; until then an empty one holds nothing.
class PartStream final : public ElementStream {
public:
    PartStream(std::shared_ptr<const FileBytes> file, std::vector<CompoundRun> runs, std::size_t size)
        : file_(std::move(file)), runs_(std::move(runs)), size_(size) {
        if (runs_.empty()) file_.reset();  // an empty stream needs nothing of the file
    }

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
            std::memcpy(into.data() + done, file_->data() + run->inFile + skip, count);
            done += count;
            if (done == into.size()) return;
        }
    }

    // The bytes are copied once, into the block of the stream that takes them.
    IStream* Own() {
        if (!copy_) {
            ComPtr<IStream> copy;
            if (size_ == 0) {
                copy = MemoryStream();
            } else {
                GlobalBlock block(Allocated(GlobalAlloc(GMEM_MOVEABLE, size_)));
                CopyOut(0, LockedBytes(block.Get()).Get().first(size_));
                Check(CreateStreamOnHGlobal(block.Get(), TRUE, &copy));
                static_cast<void>(block.Detach());  // the stream owns it now
                // The platform may give a block more bytes than were asked for, and the stream takes the block's size.
                ULARGE_INTEGER held;
                held.QuadPart = size_;
                Check(copy->SetSize(held));
            }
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

}  // namespace

ComPtr<IStream> PartOfFile(std::shared_ptr<const FileBytes> file, std::vector<CompoundRun> runs, std::size_t size) {
    return Make<PartStream>(std::move(file), std::move(runs), size);
}

ComPtr<IStream> EmptyElementStream() { return PartOfFile(nullptr, {}, 0); }

}  // namespace fixtara
