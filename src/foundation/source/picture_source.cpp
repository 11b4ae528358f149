#include "foundation/source/picture_source.h"

#include <winhttp.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "com/error.h"
#include "foundation/source/picture_source_http.h"
#include "foundation/storage/files.h"
#include "foundation/storage/shared_file.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {
namespace {

using ModuleReference = Owner<HMODULE, FreeLibrary>;

std::atomic<std::size_t> bytesHeld = 0;

// A share of kMostSourceBytes, given back as it goes. A reading that would pass it is no picture, as one past its own
// bound is, so that the load goes on without it.
class HeldBytes {
public:
    HeldBytes() = default;
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;
    ~HeldBytes() { Release(); }

    void Add(std::size_t count) {
        if (bytesHeld.fetch_add(count) + count > kMostSourceBytes) {
            bytesHeld -= count;
            Throw(CTL_E_INVALIDPICTURE);
        }
        count_ += count;
    }
    void Release() noexcept {
        bytesHeld -= count_;
        count_ = 0;
    }

private:
    std::size_t count_ = 0;
};

// The reading places, which a reading takes before its thread starts and gives back once.
HANDLE Places() {
    static const FileHandle places(CreateSemaphoreW(nullptr, kMostSourceReadings, kMostSourceReadings, nullptr));
    return places.Get();
}

// What the caller and the thread that reads share; whichever lets go of it last frees it.
struct SourceReading {
    SourceReading(std::wstring source, std::size_t most) : location(std::move(source)), longest(most) {}

    void GiveBackPlace() noexcept {
        if (holdsPlace.exchange(false)) ReleaseSemaphore(Places(), 1, nullptr);
    }

    // A reading ends within a second of being given up on, so its place is free at once.
    void Abandon() noexcept {
        abandoned = true;
        SetEvent(stop.Get());
        GiveBackPlace();
    }

    std::wstring location;
    std::size_t longest;
    FileHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    FileHandle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HMODULE module = nullptr;  // A reference that the thread gives back as it ends.
    std::atomic<bool> abandoned = false, holdsPlace = false;
    HRESULT result = E_FAIL;
    std::vector<std::uint8_t> bytes;
    HeldBytes held;  // Of the bytes, until the caller takes them.
};

using Reading = std::shared_ptr<SourceReading>;

// Fills `room` from the start and answers how much it filled, 0 at the end.
using ReadInto = std::function<std::size_t(std::span<std::uint8_t> room)>;

// In pieces that are joined once at the end, so that the bytes are held twice at most, never three times as in a
// buffer that doubles; and so that a reading that the caller gave up on ends at the next piece. The pieces grow, so
// that a small source costs little and a long one few calls. Each piece is held as it is made, and the whole as it is
// joined.
std::vector<std::uint8_t> ReadUntilTheEnd(const ReadInto& read, SourceReading& reading) {
    constexpr std::size_t kFirstPiece = std::size_t{64} << 10, kLargestPiece = std::size_t{1} << 20;
    std::vector<std::vector<std::uint8_t>> pieces;
    HeldBytes held;
    std::size_t total = 0, room = 0;
    while (!reading.abandoned) {
        if (room == 0) {
            const std::size_t size = pieces.empty() ? kFirstPiece : (std::min)(2 * pieces.back().size(), kLargestPiece);
            held.Add(size);
            pieces.emplace_back(size);
            room = size;
        }
        const std::size_t count = read(std::span(pieces.back()).last(room));
        if (count == 0) break;
        room -= count;
        total += count;
        Require(total <= reading.longest, CTL_E_INVALIDPICTURE);
    }
    Require(!reading.abandoned, E_ABORT);
    reading.held.Add(total);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(total);
    for (auto& piece : pieces) {
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + (std::min)(piece.size(), total - bytes.size()));
        std::vector<std::uint8_t>().swap(piece);
    }
    return bytes;
}

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The bytes from 0x80 that the percent signs at `at` stand for, and where they end.
std::pair<std::string, std::size_t> EscapedBytesAt(const std::wstring& url, std::size_t at) {
    std::string bytes;
    for (; at + 2 < url.size() && url[at] == L'%'; at += 3) {
        const int high = HexValue(url[at + 1]), low = HexValue(url[at + 2]);
        if (high < 8 || low < 0) break;
        bytes += static_cast<char>(high << 4 | low);
    }
    return {bytes, at};
}

// A URL with its escapes of UTF-8 (caf%C3%A9) in the characters that they stand for, as a browser names the file: the
// platform's conversion takes each escape for a character of its own. Escapes that make no UTF-8 stay as they are.
std::wstring WithUtf8Unescaped(const std::wstring& url) {
    std::wstring result;
    for (std::size_t at = 0; at < url.size();) {
        const auto [bytes, end] = EscapedBytesAt(url, at);
        const int length = bytes.empty() ? 0
                                         : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                               static_cast<int>(bytes.size()), nullptr, 0);
        if (length <= 0) {
            result += url[at++];
            continue;
        }
        const std::size_t had = result.size();
        result.resize(had + static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), result.data() + had, length);
        at = end;
    }
    return result;
}

// The path that a source names on this machine, whether it is a path or a file URL.
std::optional<std::wstring> FilePathOf(const std::wstring& location) {
    if (!UrlIsW(location.c_str(), URLIS_URL)) return location;
    if (!UrlIsW(location.c_str(), URLIS_FILEURL)) return std::nullopt;
    const std::wstring url = WithUtf8Unescaped(location);
    // No longer than the URL: "file:" and its slashes make room for the drive's two backslashes.
    std::wstring path(url.size(), L'\0');
    auto length = static_cast<DWORD>(path.size());
    Check(PathCreateFromUrlW(url.c_str(), path.data(), &length, 0));
    path.resize(length);
    return path;
}

// A file on disk and nothing else, through the handle whose type was checked; the loader answers any file that it
// cannot open as one that is not there.
std::vector<std::uint8_t> ReadDiskFile(SourceReading& reading, const std::wstring& path) {
    std::optional<SharedFile> file;
    Require(SUCCEEDED(Guard([&] { file.emplace(path.c_str()); })), INET_E_RESOURCE_NOT_FOUND);
    Require(file->Size() <= reading.longest, CTL_E_INVALIDPICTURE);
    std::uint64_t offset = 0;
    return ReadUntilTheEnd(
        [&](std::span<std::uint8_t> room) {
            const std::size_t count = file->ReadAt(offset, room);
            offset += count;
            return count;
        },
        reading);
}

// HTTP and HTTPS by the library, following the redirections that the platform's client follows, as far as it does.
std::vector<std::uint8_t> ReadByHttp(SourceReading& reading, WebLocation location) {
    constexpr int kMostRedirections = 10;
    for (int redirections = 0;; ++redirections) {
        HttpExchange exchange(location, reading.stop.Get(), reading.longest);
        const unsigned status = exchange.Status();
        if (exchange.Redirection() && redirections < kMostRedirections) {
            auto next = WebLocationOf(*exchange.Redirection());
            Require(next.has_value(), INET_E_RESOURCE_NOT_FOUND);
            location = std::move(*next);
            continue;
        }
        Require(status >= HTTP_STATUS_OK && status < HTTP_STATUS_AMBIGUOUS, INET_E_RESOURCE_NOT_FOUND);
        return ReadUntilTheEnd([&](std::span<std::uint8_t> room) { return exchange.ReadBody(room); }, reading);
    }
}

void Read(SourceReading& reading) {
    if (const auto path = FilePathOf(reading.location)) {
        reading.bytes = ReadDiskFile(reading, *path);
    } else if (auto web = WebLocationOf(reading.location)) {
        reading.bytes = ReadByHttp(reading, std::move(*web));
    } else {
        Throw(INET_E_UNKNOWN_PROTOCOL);
    }
}

// The thread keeps this module loaded while a reading that was given up on goes on.
DWORD WINAPI ReadOnItsOwnThread(void* parameter) {
    HMODULE module = nullptr;
    {
        const std::unique_ptr<Reading> owner(static_cast<Reading*>(parameter));
        SourceReading& reading = **owner;
        reading.result = Guard([&] { Read(reading); });
        // Bytes that the host could not hold make no picture; the load goes on without it.
        if (reading.result == E_OUTOFMEMORY) reading.result = CTL_E_INVALIDPICTURE;
        module = reading.module;
        // Before the caller hears of it, so that the next source it names finds the reading's place free.
        reading.GiveBackPlace();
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

Reading GivenUp(std::wstring location) {
    auto reading = std::make_shared<SourceReading>(std::move(location), 0);
    reading->result = INET_E_RESOURCE_NOT_FOUND;
    SetEvent(reading->done.Get());
    return reading;
}

void StartThread(const Reading& reading) {
    if (!reading->done || !reading->stop) ThrowLastError();
    ModuleReference module = ReferenceToThisModule();
    reading->module = module.Get();
    auto parameter = std::make_unique<Reading>(reading);
    const FileHandle thread(CreateThread(nullptr, 0, ReadOnItsOwnThread, parameter.get(), 0, nullptr));
    if (!thread) ThrowLastError();
    static_cast<void>(parameter.release());
    static_cast<void>(module.Detach());
}

// Once a place comes free within `wait` milliseconds; null when none does.
Reading StartInAPlace(std::wstring location, DWORD wait, std::size_t longest = kLongestSource) {
    if (WaitForSingleObject(Places(), wait) != WAIT_OBJECT_0) return nullptr;
    auto reading = std::make_shared<SourceReading>(std::move(location), longest);
    reading->holdsPlace = true;
    try {
        StartThread(reading);
    } catch (...) {
        reading->GiveBackPlace();
        throw;
    }
    return reading;
}

// A source for which no place comes free is given up on unread.
Reading Start(const std::wstring& location, DWORD wait, std::size_t longest = kLongestSource) {
    Reading reading = StartInAPlace(location, wait, longest);
    return reading ? reading : GivenUp(location);
}

// A path is made absolute, so that the reading thread takes it as the caller meant it.
std::wstring LocationOf(const std::wstring& source) {
    Require(!source.empty(), kFileNotFound);
    return UrlIsW(source.c_str(), URLIS_URL) ? source : AbsolutePath(source.c_str());
}

}  // namespace

// When a wait that began `wait` milliseconds from now ends.
struct Deadline {
    ULONGLONG end;

    explicit Deadline(DWORD wait) : end(GetTickCount64() + wait) {}

    DWORD Remaining() const {
        const ULONGLONG now = GetTickCount64();
        return now < end ? static_cast<DWORD>(end - now) : 0;
    }
};

// The sources of one load: when its wait ends, and those opened that no one has asked for yet.
struct SourcesOfOneLoad {
    Deadline deadline{kPictureSourceWait};
    std::vector<Reading> opened;

    Reading Take(const std::wstring& location) {
        for (auto each = opened.begin(); each != opened.end(); ++each) {
            if ((*each)->location != location) continue;
            Reading reading = std::move(*each);
            opened.erase(each);
            return reading;
        }
        return Start(location, deadline.Remaining());
    }
};

namespace {

thread_local SourcesOfOneLoad* sourcesOfThisLoad = nullptr;

// As many as there are places free; the others are read as they are asked for. By the name of their elements, so
// that the search looks for the attribute on pictures only.
void OpenSourcesInside(const XMLNode& element, SourcesOfOneLoad& load) {
    ComPtr<IXMLDOMNodeList> named;
    const Bstr pattern(L".//" + std::wstring(kPictureElement) + L"[@" + kPictureSourceAttribute + L"]");
    if (FAILED(element.Get()->selectNodes(pattern.Get(), &named)) || !named) return;
    for (ComPtr<IXMLDOMNode> node; named->nextNode(&node) == S_OK && node;) {
        const XMLNode each(node);
        const auto source = each.GetExactAttribute(kPictureSourceAttribute);
        if (!source || source->empty() || each.FindChildElement(kPictureData)) continue;
        bool placed = true;
        Attempt([&] {
            Reading reading = StartInAPlace(LocationOf(*source), 0);
            placed = reading != nullptr;
            if (placed) load.opened.push_back(std::move(reading));
        });
        if (!placed) return;
    }
}

}  // namespace

PictureSourceWait::PictureSourceWait(const XMLNode& element) {
    if (sourcesOfThisLoad) return;
    load_ = std::make_unique<SourcesOfOneLoad>();
    sourcesOfThisLoad = load_.get();
    Attempt([&] { OpenSourcesInside(element, *load_); });
}

PictureSourceWait::~PictureSourceWait() {
    if (!load_) return;
    for (const Reading& reading : load_->opened) reading->Abandon();
    sourcesOfThisLoad = nullptr;
}

std::vector<std::uint8_t> ReadPictureSource(const std::wstring& source, std::size_t longest) {
    const std::wstring location = LocationOf(source);
    const Deadline own(kPictureSourceWait);
    const Reading reading =
        sourcesOfThisLoad ? sourcesOfThisLoad->Take(location) : Start(location, own.Remaining(), longest);
    const DWORD wait = sourcesOfThisLoad ? sourcesOfThisLoad->deadline.Remaining() : own.Remaining();
    if (WaitForSingleObject(reading->done.Get(), wait) != WAIT_OBJECT_0) {
        reading->Abandon();
        Throw(INET_E_RESOURCE_NOT_FOUND);
    }
    Check(reading->result);
    std::vector<std::uint8_t> bytes = std::move(reading->bytes);
    reading->held.Release();
    return bytes;
}

}  // namespace fixtara
