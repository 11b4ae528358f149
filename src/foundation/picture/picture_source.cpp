#include "foundation/picture/picture_source.h"

#include <urlmon.h>

#include <atomic>
#include <memory>

#include "com/error.h"

namespace fixtara {
namespace {

using ModuleReference = Owner<HMODULE, FreeLibrary>;

// What the caller and the thread that reads share; whichever lets go of it last frees it.
struct SourceReading {
    explicit SourceReading(std::wstring source) : location(std::move(source)) {}

    std::wstring location;
    FileHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HMODULE module = nullptr;  // A reference that the thread gives back as it ends.
    std::atomic<bool> abandoned = false;
    HRESULT result = E_FAIL;
    std::vector<std::uint8_t> bytes;
};

// A source that goes on sending is no picture: one drawn at its largest, 2^26 pixels of 8 bytes, is half as long.
constexpr std::size_t kLongestSource = std::size_t{1} << 30;

// In pieces, so that a reading that the caller gave up on ends at the next one.
void ReadUntilTheEnd(IStream* stream, SourceReading& reading) {
    constexpr ULONG kPiece = 64 * 1024;
    for (ULONG read = kPiece; read > 0 && !reading.abandoned;) {
        const std::size_t size = reading.bytes.size();
        Require(size <= kLongestSource - kPiece, CTL_E_INVALIDPICTURE);
        reading.bytes.resize(size + kPiece);
        read = 0;
        const HRESULT result = stream->Read(&reading.bytes[size], kPiece, &read);
        reading.bytes.resize(size + std::min(read, kPiece));
        Require(result == S_OK || result == S_FALSE, result);
    }
}

// By a URL moniker, through which the platform's loader opens a path as well as a URL.
void Read(SourceReading& reading) {
    Check(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    const struct Apartment {
        ~Apartment() { CoUninitialize(); }
    } apartment;
    ComPtr<IStream> stream;
    Check(URLOpenBlockingStreamW(nullptr, reading.location.c_str(), &stream, 0, nullptr));
    Require(stream != nullptr, E_FAIL);
    ReadUntilTheEnd(stream.Get(), reading);
}

// The thread keeps this module loaded while a reading that was given up on goes on.
DWORD WINAPI ReadOnItsOwnThread(void* parameter) {
    HMODULE module = nullptr;
    {
        const std::unique_ptr<std::shared_ptr<SourceReading>> owner(
            static_cast<std::shared_ptr<SourceReading>*>(parameter));
        SourceReading& reading = **owner;
        reading.result = Guard([&] { Read(reading); });
        module = reading.module;
        SetEvent(reading.done.Get());
    }
    FreeLibraryAndExitThread(module, 0);
}

ModuleReference ReferenceToThisModule() {
    HMODULE module = nullptr;
    const auto address = reinterpret_cast<const wchar_t*>(&ReadOnItsOwnThread);
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, address, &module)) ThrowLastError();
    return ModuleReference(module);
}

}  // namespace

std::vector<std::uint8_t> ReadPictureSource(const std::wstring& location) {
    const auto reading = std::make_shared<SourceReading>(location);
    if (!reading->done) ThrowLastError();
    ModuleReference module = ReferenceToThisModule();
    reading->module = module.Get();

    auto parameter = std::make_unique<std::shared_ptr<SourceReading>>(reading);
    const FileHandle thread(CreateThread(nullptr, 0, ReadOnItsOwnThread, parameter.get(), 0, nullptr));
    if (!thread) ThrowLastError();
    static_cast<void>(parameter.release());
    static_cast<void>(module.Detach());

    if (WaitForSingleObject(reading->done.Get(), kPictureSourceWait) != WAIT_OBJECT_0) {
        reading->abandoned = true;
        Throw(INET_E_RESOURCE_NOT_FOUND);
    }
    Check(reading->result);
    return std::move(reading->bytes);
}

}  // namespace fixtara
