/*
 * Passes calls on to an inner stream, and closes the gap with zeros first when a write or a new
 * size would leave one. Write and SetSize ask the inner stream for its position and hand the
 * wanted end to FillUpTo, which measures it against the size that Stat reports. The wrapper keeps
 * no position or size of its own, so the inner stream is the one place that holds them.
 */
#include "foundation/storage/filled_stream.h"

#include <array>

#include "com/error.h"
#include "foundation/storage/element_stream.h"

namespace fixtara {
namespace {

class FilledStream final : public ElementStream {
public:
    explicit FilledStream(ComPtr<IStream> inner) : inner_(std::move(inner)) {}

    STDMETHODIMP Read(void* to, ULONG size, ULONG* read) noexcept override { return inner_->Read(to, size, read); }

    STDMETHODIMP Write(const void* from, ULONG size, ULONG* written) noexcept override {
        // Refused before the filling, so that a call without a source does not grow the stream.
        if (!from) return STG_E_INVALIDPOINTER;
        ULARGE_INTEGER at{};
        if (const HRESULT result = inner_->Seek({}, STREAM_SEEK_CUR, &at); FAILED(result)) return result;
        // With 100 bytes in the stream and the position at 5000, this writes 4900 zeros as 4096
        // and 804 and ends at 5000, where the caller's bytes belong.
        if (const HRESULT result = FillUpTo(at.QuadPart); FAILED(result)) return result;
        return inner_->Write(from, size, written);
    }

    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) noexcept override {
        return inner_->Seek(move, origin, at);
    }

    STDMETHODIMP SetSize(ULARGE_INTEGER size) noexcept override {
        ULARGE_INTEGER at{};
        if (const HRESULT result = inner_->Seek({}, STREAM_SEEK_CUR, &at); FAILED(result)) return result;
        if (const HRESULT result = FillUpTo(size.QuadPart); FAILED(result)) return result;
        if (const HRESULT result = inner_->SetSize(size); FAILED(result)) return result;
        // The filling moves the position, so the one saved at the start is put back.
        return inner_->Seek({.QuadPart = static_cast<LONGLONG>(at.QuadPart)}, STREAM_SEEK_SET, nullptr);
    }

    STDMETHODIMP Commit(DWORD flags) noexcept override { return inner_->Commit(flags); }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override { return inner_->Stat(out, flags); }

private:
    // Zeros from the end up to `end`, where the end lies before it; the stream is left at `end`.
    HRESULT FillUpTo(std::uint64_t end) noexcept {
        STATSTG stat{};
        if (const HRESULT result = inner_->Stat(&stat, STATFLAG_NONAME); FAILED(result)) return result;
        // The position is not touched here, so a write inside the stream goes on where the caller
        // stood.
        if (stat.cbSize.QuadPart >= end) return S_OK;
        if (const HRESULT result =
                inner_->Seek({.QuadPart = static_cast<LONGLONG>(stat.cbSize.QuadPart)}, STREAM_SEEK_SET, nullptr);
            FAILED(result))
            return result;
        static constexpr std::array<std::uint8_t, 4096> kZeros{};
        for (std::uint64_t left = end - stat.cbSize.QuadPart; left > 0;) {
            const auto count = static_cast<ULONG>(std::min<std::uint64_t>(left, kZeros.size()));
            ULONG written = 0;
            if (const HRESULT result = inner_->Write(kZeros.data(), count, &written); FAILED(result)) return result;
            // A short write can come with a success code; taking it as whole would leave part of
            // the gap unfilled.
            if (written != count) return STG_E_MEDIUMFULL;
            left -= count;
        }
        return S_OK;
    }

    ComPtr<IStream> inner_;
};

}  // namespace

ComPtr<IStream> ZeroFilling(ComPtr<IStream> stream) {
    Require(stream != nullptr, E_INVALIDARG);
    return Make<FilledStream>(std::move(stream));
}

}  // namespace fixtara
