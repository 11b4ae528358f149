#include "foundation/picture/picture_source.h"

#include <urlmon.h>
#include <winhttp.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "com/error.h"
#include "foundation/storage/files.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {
namespace {

using ModuleReference = Owner<HMODULE, FreeLibrary>;
using InternetHandle = Owner<HINTERNET, WinHttpCloseHandle>;

// What the caller and the thread that reads share; whichever lets go of it last frees it.
struct SourceReading {
    SourceReading(std::wstring source, std::size_t most) : location(std::move(source)), longest(most) {}

    std::wstring location;
    std::size_t longest;
    FileHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HMODULE module = nullptr;  // A reference that the thread gives back as it ends.
    std::atomic<bool> abandoned = false;
    HRESULT result = E_FAIL;
    std::vector<std::uint8_t> bytes;
};

using Reading = std::shared_ptr<SourceReading>;

std::atomic<long> readingsUnderWay = 0;

// Fills `room` from the start and answers how much it filled, 0 at the end.
using ReadInto = std::function<std::size_t(std::span<std::uint8_t> room)>;

// In pieces that are joined once at the end, so that the bytes are held twice at most, never three times as in a
// buffer that doubles; and so that a reading that the caller gave up on ends at the next piece. The pieces grow, so
// that a small source costs little and a long one few calls.
std::vector<std::uint8_t> ReadUntilTheEnd(const ReadInto& read, const SourceReading& reading) {
    constexpr std::size_t kFirstPiece = 64 * 1024, kLargestPiece = 1024 * 1024;
    std::vector<std::vector<std::uint8_t>> pieces;
    std::size_t total = 0, room = 0;
    while (!reading.abandoned) {
        if (room == 0) {
            pieces.emplace_back(pieces.empty() ? kFirstPiece : (std::min)(2 * pieces.back().size(), kLargestPiece));
            room = pieces.back().size();
        }
        const std::size_t count = read(std::span(pieces.back()).last(room));
        if (count == 0) break;
        room -= count;
        total += count;
        Require(total <= reading.longest, CTL_E_INVALIDPICTURE);
    }
    std::vector<std::uint8_t> bytes;
    if (reading.abandoned) return bytes;
    bytes.reserve(total);
    for (const auto& piece : pieces) {
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + (std::min)(piece.size(), total - bytes.size()));
    }
    return bytes;
}

// The path that a source names on this machine, whether it is a path or a file URL.
std::optional<std::wstring> FilePathOf(const std::wstring& location) {
    if (!UrlIsW(location.c_str(), URLIS_URL)) return location;
    if (!UrlIsW(location.c_str(), URLIS_FILEURL)) return std::nullopt;
    // No longer than the URL: "file:" and its slashes make room for the drive's two backslashes.
    std::wstring path(location.size(), L'\0');
    auto length = static_cast<DWORD>(path.size());
    Check(PathCreateFromUrlW(location.c_str(), path.data(), &length, 0));
    path.resize(length);
    return path;
}

// By a URL moniker, through which the platform's loader opens a path as well as a URL.
std::vector<std::uint8_t> ReadByMoniker(const SourceReading& reading) {
    // What is no file on disk is answered as the loader answers a file that is not there.
    if (const auto path = FilePathOf(reading.location))
        Require(IsExistingFile(path->c_str()), INET_E_RESOURCE_NOT_FOUND);
    Check(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    const struct Apartment {
        ~Apartment() { CoUninitialize(); }
    } apartment;
    ComPtr<IStream> stream;
    Check(URLOpenBlockingStreamW(nullptr, reading.location.c_str(), &stream, 0, nullptr));
    Require(stream != nullptr, E_FAIL);
    return ReadUntilTheEnd(
        [&](std::span<std::uint8_t> room) {
            ULONG read = 0;
            const HRESULT result = stream->Read(room.data(), static_cast<ULONG>(room.size()), &read);
            Require(result == S_OK || result == S_FALSE, result);
            return (std::min)(std::size_t{read}, room.size());
        },
        reading);
}

struct HttpLocation {
    std::wstring host, path, user, password;
    INTERNET_PORT port;
    bool secure;
};

std::optional<HttpLocation> HttpLocationOf(const std::wstring& location) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    parts.dwUserNameLength = parts.dwPasswordLength = 1;
    if (!WinHttpCrackUrl(location.c_str(), 0, 0, &parts)) return std::nullopt;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
    const auto text = [](const wchar_t* start, DWORD length) { return start ? std::wstring(start, length) : L""; };
    std::wstring path =
        text(parts.lpszUrlPath, parts.dwUrlPathLength) + text(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    return HttpLocation{text(parts.lpszHostName, parts.dwHostNameLength),
                        path.empty() ? L"/" : path,
                        text(parts.lpszUserName, parts.dwUserNameLength),
                        text(parts.lpszPassword, parts.dwPasswordLength),
                        parts.nPort,
                        parts.nScheme == INTERNET_SCHEME_HTTPS};
}

// As the platform's loader answers a source that it cannot reach or read.
[[noreturn]] void ThrowTransferFailure() { Throw(INET_E_DOWNLOAD_FAILURE); }

InternetHandle Opened(HINTERNET handle) {
    if (!handle) ThrowTransferFailure();
    return InternetHandle(handle);
}

std::optional<DWORD> NumberInHeader(HINTERNET request, DWORD header) {
    DWORD number = 0, size = sizeof number;
    if (!WinHttpQueryHeaders(request, header | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &number, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    return number;
}

// Through the proxy that the user named in the system's internet settings, as the platform's loader goes, or else the
// one set for the platform's HTTP client. A proxy found by detection or a script is not looked for: the search may
// wait on the network far longer than a source is waited for.
InternetHandle OpenSession() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) settings = {};
    const GlobalBlock proxy(settings.lpszProxy), bypass(settings.lpszProxyBypass), script(settings.lpszAutoConfigUrl);
    if (!settings.lpszProxy) {
        return Opened(
            WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
    return Opened(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, settings.lpszProxy,
                              settings.lpszProxyBypass ? settings.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0));
}

// Past the platform's internet cache, which the loader fills with whatever a source sends, for as long as it sends,
// and leaves on disk. Each of the platform's waits has a limit, so that a reading that was given up on ends by
// itself. A request closed early drops its connection; the loader's own client first reads such an answer to the end
// of the length it claims.
std::vector<std::uint8_t> ReadByHttp(const SourceReading& reading, const HttpLocation& url) {
    const InternetHandle session = OpenSession();
    // The name is resolved on this thread: with a limit, the platform resolves it on a thread of its own.
    const int wait = kPictureSourceWait;
    if (!WinHttpSetTimeouts(session.Get(), 0, wait, wait, wait)) ThrowTransferFailure();
    const InternetHandle connection = Opened(WinHttpConnect(session.Get(), url.host.c_str(), url.port, 0));
    const InternetHandle request =
        Opened(WinHttpOpenRequest(connection.Get(), L"GET", url.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, url.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!url.user.empty()) {
        WinHttpSetCredentials(request.Get(), WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC, url.user.c_str(),
                              url.password.c_str(), nullptr);
    }
    if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.Get(), nullptr)) {
        ThrowTransferFailure();
    }
    const auto status = NumberInHeader(request.Get(), WINHTTP_QUERY_STATUS_CODE);
    Require(status && *status >= HTTP_STATUS_OK && *status < HTTP_STATUS_AMBIGUOUS, INET_E_RESOURCE_NOT_FOUND);
    const auto length = NumberInHeader(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH);
    Require(!length || *length <= reading.longest, CTL_E_INVALIDPICTURE);

    auto bytes = ReadUntilTheEnd(
        [&](std::span<std::uint8_t> room) {
            DWORD read = 0;
            if (!WinHttpReadData(request.Get(), room.data(), static_cast<DWORD>(room.size()), &read))
                ThrowTransferFailure();
            return (std::min)(std::size_t{read}, room.size());
        },
        reading);
    // The platform takes a connection that closes before the length it claimed for the end.
    if (length && bytes.size() != *length && !reading.abandoned) ThrowTransferFailure();
    return bytes;
}

void Read(SourceReading& reading) {
    const auto http = HttpLocationOf(reading.location);
    reading.bytes = http ? ReadByHttp(reading, *http) : ReadByMoniker(reading);
}

// The thread keeps this module loaded while a reading that was given up on goes on.
DWORD WINAPI ReadOnItsOwnThread(void* parameter) {
    HMODULE module = nullptr;
    {
        const std::unique_ptr<Reading> owner(static_cast<Reading*>(parameter));
        SourceReading& reading = **owner;
        reading.result = Guard([&] { Read(reading); });
        module = reading.module;
        // Before the caller hears of it, so that the next source it names finds the reading's place free.
        --readingsUnderWay;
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
    if (!reading->done) ThrowLastError();
    ModuleReference module = ReferenceToThisModule();
    reading->module = module.Get();
    auto parameter = std::make_unique<Reading>(reading);
    const FileHandle thread(CreateThread(nullptr, 0, ReadOnItsOwnThread, parameter.get(), 0, nullptr));
    if (!thread) ThrowLastError();
    static_cast<void>(parameter.release());
    static_cast<void>(module.Detach());
}

Reading Start(std::wstring location, std::size_t longest = kLongestSource) {
    if (readingsUnderWay.fetch_add(1) >= kMostSourceReadings) {
        --readingsUnderWay;
        return GivenUp(std::move(location));
    }
    auto reading = std::make_shared<SourceReading>(std::move(location), longest);
    try {
        StartThread(reading);
    } catch (...) {
        --readingsUnderWay;
        throw;
    }
    return reading;
}

// The loader takes whatever has no drive letter for a URL.
std::wstring LocationOf(const std::wstring& source) {
    Require(!source.empty(), kFileNotFound);
    return UrlIsW(source.c_str(), URLIS_URL) ? source : AbsolutePath(source.c_str());
}

}  // namespace

// The sources of one load: when its wait ends, and those opened that no one has asked for yet.
struct SourcesOfOneLoad {
    ULONGLONG deadline = GetTickCount64() + kPictureSourceWait;
    std::vector<Reading> opened;

    DWORD Remaining() const {
        const ULONGLONG now = GetTickCount64();
        return now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    }

    Reading Take(const std::wstring& location) {
        for (auto each = opened.begin(); each != opened.end(); ++each) {
            if ((*each)->location != location) continue;
            Reading reading = std::move(*each);
            opened.erase(each);
            return reading;
        }
        return Start(location);
    }
};

namespace {

thread_local SourcesOfOneLoad* sourcesOfThisLoad = nullptr;

// As many as may be under way; the others are read as they are asked for. By the name of their elements, so that the
// search looks for the attribute on pictures only.
void OpenSourcesInside(const XMLNode& element, SourcesOfOneLoad& load) {
    ComPtr<IXMLDOMNodeList> named;
    const Bstr pattern(L".//" + std::wstring(kPictureElement) + L"[@" + kPictureSourceAttribute + L"]");
    if (FAILED(element.Get()->selectNodes(pattern.Get(), &named)) || !named) return;
    for (ComPtr<IXMLDOMNode> node; readingsUnderWay < kMostSourceReadings && named->nextNode(&node) == S_OK && node;) {
        const XMLNode each(node);
        const auto source = each.GetExactAttribute(kPictureSourceAttribute);
        if (!source || source->empty() || each.FindChildElement(kPictureData)) continue;
        Attempt([&] { load.opened.push_back(Start(LocationOf(*source))); });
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
    for (const Reading& reading : load_->opened) reading->abandoned = true;
    sourcesOfThisLoad = nullptr;
}

std::vector<std::uint8_t> ReadPictureSource(const std::wstring& source, std::size_t longest) {
    const std::wstring location = LocationOf(source);
    const Reading reading = sourcesOfThisLoad ? sourcesOfThisLoad->Take(location) : Start(location, longest);
    const DWORD wait = sourcesOfThisLoad ? sourcesOfThisLoad->Remaining() : kPictureSourceWait;
    if (WaitForSingleObject(reading->done.Get(), wait) != WAIT_OBJECT_0) {
        reading->abandoned = true;
        Throw(INET_E_RESOURCE_NOT_FOUND);
    }
    Check(reading->result);
    return std::move(reading->bytes);
}

}  // namespace fixtara
