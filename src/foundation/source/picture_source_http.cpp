// Winsock must come before the platform's other headers.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "foundation/source/picture_source_http.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "com/error.h"
#include "com/owners.h"
#include "foundation/source/picture_source_tls.h"

namespace fixtara {
namespace {

// Characters of a URL, as the platform's own clients take them.
constexpr DWORD kLongestUrl = 2084;

[[noreturn]] void ThrowTransferFailure() { Throw(INET_E_DOWNLOAD_FAILURE); }

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const auto length = static_cast<int>(text.size());
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                        nullptr);
    return bytes;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Printable ASCII as it is, every other byte in percent signs.
template <class Text>
Text Escaped(std::string_view bytes) {
    Text text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F) {
            text += static_cast<typename Text::value_type>(byte);
        } else {
            using Unit = typename Text::value_type;
            text += {Unit{'%'}, static_cast<Unit>(kHexDigits[byte >> 4]), static_cast<Unit>(kHexDigits[byte & 0xF])};
        }
    }
    return text;
}

// A request line holds printable ASCII only: the rest goes in percent signs, as UTF-8.
std::string RequestTarget(std::wstring_view target) { return Escaped<std::string>(Utf8(target)); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of a URL's part in UTF-8 with its percent signs decoded; one without two hexadecimal digits after it
// stands for itself.
std::string PercentDecoded(std::wstring_view part) {
    const std::string bytes = Utf8(part);
    std::string decoded;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const int high = at + 2 < bytes.size() && bytes[at] == '%' ? HexValue(bytes[at + 1]) : -1;
        const int low = high >= 0 ? HexValue(bytes[at + 2]) : -1;
        if (low < 0) {
            decoded += bytes[at];
            continue;
        }
        decoded += static_cast<char>(high << 4 | low);
        at += 2;
    }
    return decoded;
}

std::string Base64(std::string_view bytes) {
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i)
            group = group << 8 | (at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0);
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= bytes.size() - at ? kAlphabet[group >> (18 - 6 * i) & 0x3F] : '=';
    }
    return text;
}

// The parts of a list of proxies or of names that bypass them, which blanks or semicolons part.
std::vector<std::wstring> ListOf(const wchar_t* list) {
    std::vector<std::wstring> items;
    std::wstring_view rest = list ? list : L"";
    while (!rest.empty()) {
        const std::size_t end = (std::min)(rest.find_first_of(L"; \t"), rest.size());
        if (end > 0) items.emplace_back(rest.substr(0, end));
        rest.remove_prefix((std::min)(end + 1, rest.size()));
    }
    return items;
}

bool Bypasses(const wchar_t* bypass, const std::wstring& host) {
    for (const std::wstring& name : ListOf(bypass)) {
        if (name == L"<local>" ? host.find(L'.') == std::wstring::npos : PathMatchSpecW(host.c_str(), name.c_str()))
            return true;
    }
    return false;
}

// The proxy's "host:port" for a scheme ("http" or "https") in a list such as "http=a:8080;https=b:8443" or "a:8080",
// if any.
std::optional<std::wstring> ProxyForScheme(const wchar_t* proxies, std::wstring_view scheme) {
    std::optional<std::wstring> any;
    for (std::wstring item : ListOf(proxies)) {
        const std::size_t equals = item.find(L'=');
        const bool forScheme =
            equals == scheme.size() && _wcsnicmp(item.c_str(), std::wstring(scheme).c_str(), scheme.size()) == 0;
        if (equals != std::wstring::npos && !forScheme) continue;
        if (forScheme) item.erase(0, equals + 1);
        if (_wcsnicmp(item.c_str(), L"http://", 7) == 0) item.erase(0, 7);
        if (forScheme) return item;
        if (!any) any = item;
    }
    return any;
}

// The proxy that the user named in the system's internet settings, else the one set for the platform's HTTP client;
// one found by detection or a script is not looked for, as the search may wait on the network far longer than a
// source is waited for.
std::optional<std::wstring> ProxyFor(const std::wstring& host, std::wstring_view scheme) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&user)) user = {};
    const GlobalBlock userProxy(user.lpszProxy), userBypass(user.lpszProxyBypass), script(user.lpszAutoConfigUrl);
    if (user.lpszProxy) {
        if (Bypasses(user.lpszProxyBypass, host)) return std::nullopt;
        return ProxyForScheme(user.lpszProxy, scheme);
    }
    WINHTTP_PROXY_INFO client{};
    if (!WinHttpGetDefaultProxyConfiguration(&client)) return std::nullopt;
    const GlobalBlock clientProxy(client.lpszProxy), clientBypass(client.lpszProxyBypass);
    if (client.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || Bypasses(client.lpszProxyBypass, host))
        return std::nullopt;
    return ProxyForScheme(client.lpszProxy, scheme);
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(x)))) ==
                      CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(y))));
           });
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

// Decimal digits only, as the protocol writes a length; nullopt for anything else or a number past 2^64.
std::optional<std::uint64_t> DecimalOf(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The path with its "." and ".." segments taken out, as a reference is resolved.
std::wstring WithoutDotSegments(std::wstring_view path) {
    std::vector<std::wstring_view> kept;
    for (std::size_t at = path.starts_with(L'/') ? 1 : 0;;) {
        const std::size_t end = (std::min)(path.find(L'/', at), path.size());
        const std::wstring_view segment = path.substr(at, end - at);
        const bool last = end == path.size();
        if (segment == L"..") {
            if (!kept.empty()) kept.pop_back();
        } else if (segment != L".") {
            kept.push_back(segment);
        }
        // A path that ends in a dot segment names a folder.
        if (last && (segment == L"." || segment == L"..")) kept.push_back(L"");
        if (last) break;
        at = end + 1;
    }
    std::wstring result;
    for (const std::wstring_view segment : kept) (result += L'/') += segment;
    return result.empty() ? L"/" : result;
}

bool HasScheme(std::wstring_view reference) {
    const std::size_t colon = reference.find(L':');
    if (colon == 0 || colon == std::wstring_view::npos || colon > reference.find_first_of(L"/?#")) return false;
    return std::all_of(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(colon), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
               c == L'-' || c == L'.';
    });
}

// `reference` made whole against `base`, as HTTP's references are resolved.
std::wstring Resolved(const WebLocation& base, const std::wstring& reference) {
    if (HasScheme(reference)) return reference;
    if (reference.starts_with(L"//")) return base.origin.substr(0, base.origin.find(L':') + 1) + reference;
    const std::wstring_view target = base.target;
    const std::wstring_view basePath = target.substr(0, target.find_first_of(L"?#"));
    const std::wstring_view withoutFragment = target.substr(0, target.find(L'#'));
    const std::size_t pathEnd = (std::min)(reference.find_first_of(L"?#"), reference.size());
    const std::wstring_view path = std::wstring_view(reference).substr(0, pathEnd);
    const std::wstring_view rest = std::wstring_view(reference).substr(pathEnd);
    if (reference.empty()) return base.origin + std::wstring(withoutFragment);
    if (path.empty())
        return base.origin + std::wstring(rest.starts_with(L'#') ? withoutFragment : basePath) + std::wstring(rest);
    if (path.starts_with(L'/')) return base.origin + WithoutDotSegments(path) + std::wstring(rest);
    const std::wstring merged = std::wstring(basePath.substr(0, basePath.rfind(L'/') + 1)) + std::wstring(path);
    return base.origin + WithoutDotSegments(merged) + std::wstring(rest);
}

// The URL that a Location names, made whole against the one asked for. Its bytes from 0x80 are no characters of any
// one encoding: they go in percent signs, as they came.
std::optional<std::wstring> Redirected(const WebLocation& base, std::string_view location) {
    std::wstring whole = Resolved(base, Escaped<std::wstring>(location));
    if (whole.size() > kLongestUrl) return std::nullopt;
    return whole;
}

}  // namespace

// scheme://[user[:password]@]host[:port][target], the scheme of either case; the host may be an IPv6 address in
// brackets, which the platform's URL cracker cannot read.
std::optional<WebLocation> WebLocationOf(const std::wstring& url) {
    const std::size_t schemeEnd = url.find(L"://");
    if (schemeEnd == std::wstring::npos) return std::nullopt;
    const std::wstring_view scheme = std::wstring_view(url).substr(0, schemeEnd);
    const bool secure = scheme.size() == 5 && _wcsnicmp(scheme.data(), L"https", 5) == 0;
    if (!secure && !(scheme.size() == 4 && _wcsnicmp(scheme.data(), L"http", 4) == 0)) return std::nullopt;
    const std::wstring_view rest = std::wstring_view(url).substr(schemeEnd + 3);
    const std::size_t authorityEnd = (std::min)(rest.find_first_of(L"/?#"), rest.size());
    std::wstring_view authority = rest.substr(0, authorityEnd);
    WebLocation result{url.substr(0, schemeEnd + 3 + authorityEnd),
                       {},
                       {},
                       std::wstring(rest.substr(authorityEnd)),
                       {},
                       {},
                       0,
                       secure};
    if (const std::size_t at = authority.rfind(L'@'); at != std::wstring_view::npos) {
        const std::wstring_view user = authority.substr(0, at);
        const std::size_t colon = (std::min)(user.find(L':'), user.size());
        result.user = PercentDecoded(user.substr(0, colon));
        result.password = PercentDecoded(user.substr((std::min)(colon + 1, user.size())));
        authority.remove_prefix(at + 1);
    }
    const std::size_t hostEnd = authority.starts_with(L'[') ? authority.find(L']') + 1 : authority.rfind(L':');
    if (hostEnd == 0) return std::nullopt;
    const std::wstring_view port = hostEnd < authority.size() ? authority.substr(hostEnd) : L"";
    result.host = authority.substr(0, (std::min)(hostEnd, authority.size()));
    if (result.host.empty() || (!port.empty() && port[0] != L':')) return std::nullopt;
    if (port.size() > 1) {
        const std::string digits(port.begin() + 1, port.end());
        const auto number = DecimalOf(digits);
        if (!number || *number == 0 || *number > 65535) return std::nullopt;
        result.port = static_cast<INTERNET_PORT>(*number);
    } else {
        result.port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    }
    // A whole name, such as "localhost.", is the same name to the resolver without its last dot, and a certificate
    // names it without.
    const std::wstring& host = result.host;
    if (host.starts_with(L'[')) {
        result.machine = host.substr(1, host.size() - 2);
    } else {
        result.machine = host.size() > 1 && host.ends_with(L'.') ? host.substr(0, host.size() - 1) : host;
    }
    if (result.target.empty() || result.target[0] != L'/') result.target.insert(0, 1, L'/');
    return result;
}

namespace {

// The system's sockets, for as long as it lives.
struct Winsock {
    Winsock() {
        WSADATA version;
        Require(WSAStartup(MAKEWORD(2, 2), &version) == 0, INET_E_DOWNLOAD_FAILURE);
    }
    ~Winsock() { WSACleanup(); }
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;
};

class Socket {
public:
    Socket() = default;
    ~Socket() { Reset(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SOCKET Get() const noexcept { return socket_; }
    void Reset(SOCKET socket = INVALID_SOCKET) noexcept {
        if (const SOCKET old = std::exchange(socket_, socket); old != INVALID_SOCKET) closesocket(old);
    }

private:
    SOCKET socket_ = INVALID_SOCKET;
};

using NetworkEvent = Owner<WSAEVENT, WSACloseEvent>;

}  // namespace

// A TCP connection whose every wait also ends when `stop` is set, and what has come on it but is not yet taken; once
// secured, what goes and comes on it goes through TLS.
class HttpConnection {
public:
    HttpConnection(const std::wstring& host, INTERNET_PORT port, HANDLE stop) : stop_(stop), bytes_(kFirstRoom) {
        Require(static_cast<bool>(event_), E_OUTOFMEMORY);
        ADDRINFOW hints{};
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        ADDRINFOW* found = nullptr;
        // The system's resolver waits as long as it is set to, and cannot be stopped.
        Require(GetAddrInfoW(host.c_str(), std::to_wstring(port).c_str(), &hints, &found) == 0,
                INET_E_DOWNLOAD_FAILURE);
        const Owner<ADDRINFOW*, FreeAddrInfoW> addresses(found);
        for (const ADDRINFOW* each = found; each; each = each->ai_next) {
            if (Connect(*each)) return;
        }
        ThrowTransferFailure();
    }
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void Send(std::string_view bytes) {
        if (tls_) return tls_->Send(bytes);
        SendPlain(bytes);
    }

    // From here on, through TLS with the server at `host`. Nothing may wait to be taken: a server speaks first only
    // once the session is made.
    void Secure(const std::wstring& host) {
        Require(start_ == end_, INET_E_DOWNLOAD_FAILURE);
        tls_ = std::make_unique<TlsSession>(
            host, [this](std::string_view bytes) { SendPlain(bytes); },
            [this](char* into, std::size_t size) { return ReceivePlain(into, size); });
    }

    // One line without its end, CR LF or LF. A line longer than `longest` with its end, or one that the server
    // leaves unfinished, is a failed transfer; the room for it grows only as its bytes come.
    std::string Line(std::size_t longest) {
        for (std::size_t searched = 0;;) {
            const auto start = bytes_.begin() + static_cast<std::ptrdiff_t>(start_);
            const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(end_);
            const auto found = std::find(start + static_cast<std::ptrdiff_t>(searched), end, '\n');
            if (found != end) {
                std::string line(start, found);
                Require(line.size() < longest, INET_E_DOWNLOAD_FAILURE);
                start_ += line.size() + 1;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            searched = end_ - start_;
            Require(searched < longest, INET_E_DOWNLOAD_FAILURE);
            Require(Fill(), INET_E_DOWNLOAD_FAILURE);
        }
    }

    // Whether what came before the close is all that the server sent: over TLS, only its closing notice says so.
    bool EndedWhole() const noexcept { return !tls_ || tls_->EndedByNotice(); }

    // What has come first, then straight from the connection; 0 when the server has closed it.
    std::size_t Take(std::span<std::uint8_t> into) {
        if (start_ == end_) return Receive(reinterpret_cast<char*>(into.data()), into.size());
        const std::size_t count = (std::min)(into.size(), end_ - start_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(start_), count, into.begin());
        start_ += count;
        return count;
    }

private:
    static constexpr std::size_t kFirstRoom = 4096, kLargestRead = 1 << 20;

    bool Connect(const ADDRINFOW& address) {
        socket_.Reset(socket(address.ai_family, address.ai_socktype, address.ai_protocol));
        if (socket_.Get() == INVALID_SOCKET) return false;
        // The socket no longer blocks; every wait is on the event and on `stop` together.
        if (WSAEventSelect(socket_.Get(), event_.Get(), FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0) return false;
        if (connect(socket_.Get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) return true;
        if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
        WSANETWORKEVENTS events = Wait();
        while (!(events.lNetworkEvents & FD_CONNECT)) events = Wait();
        return events.iErrorCode[FD_CONNECT_BIT] == 0;
    }

    void SendPlain(std::string_view bytes) {
        while (!bytes.empty()) {
            const int sent = send(socket_.Get(), bytes.data(), static_cast<int>(bytes.size()), 0);
            if (sent > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            Require(sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK, INET_E_DOWNLOAD_FAILURE);
            Wait();
        }
    }

    std::size_t Receive(char* into, std::size_t size) {
        return tls_ ? tls_->Receive(into, size) : ReceivePlain(into, size);
    }

    std::size_t ReceivePlain(char* into, std::size_t size) {
        for (;;) {
            const int count = recv(socket_.Get(), into, static_cast<int>((std::min)(size, kLargestRead)), 0);
            if (count >= 0) return static_cast<std::size_t>(count);
            Require(WSAGetLastError() == WSAEWOULDBLOCK, INET_E_DOWNLOAD_FAILURE);
            Wait();
        }
    }

    bool Fill() {
        if (start_ > 0) {
            std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(start_),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(end_), bytes_.begin());
            end_ -= start_;
            start_ = 0;
        }
        if (end_ == bytes_.size()) bytes_.resize(2 * bytes_.size());
        const std::size_t count = Receive(bytes_.data() + end_, bytes_.size() - end_);
        end_ += count;
        return count > 0;
    }

    // Until the socket has news, which the caller then asks for; the news may be stale.
    WSANETWORKEVENTS Wait() {
        const HANDLE handles[] = {event_.Get(), stop_};
        const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, kLongestSilence);
        if (woken == WAIT_OBJECT_0 + 1) Throw(E_ABORT);
        if (woken != WAIT_OBJECT_0) ThrowTransferFailure();
        WSANETWORKEVENTS events{};
        if (WSAEnumNetworkEvents(socket_.Get(), event_.Get(), &events) != 0) ThrowTransferFailure();
        return events;
    }

    // In this order, so that a connection that fails as it is made gives back what it took.
    Winsock winsock_;
    HANDLE stop_;
    NetworkEvent event_{WSACreateEvent()};
    Socket socket_;
    std::vector<char> bytes_;
    std::size_t start_ = 0, end_ = 0;
    std::unique_ptr<TlsSession> tls_;
};

HttpExchange::HttpExchange(const WebLocation& location, HANDLE stop, std::uint64_t longest) : longest_(longest) {
    const std::wstring authority = location.host + L':' + std::to_wstring(location.port);
    const auto proxy = ProxyFor(location.machine, location.secure ? L"https" : L"http");
    std::wstring target = location.target;
    if (proxy) {
        const std::size_t colon = proxy->rfind(L':');
        const bool hasPort = colon != std::wstring::npos && proxy->find(L']', colon) == std::wstring::npos;
        const unsigned long port = hasPort ? wcstoul(proxy->c_str() + colon + 1, nullptr, 10) : 80;
        connection_ = std::make_unique<HttpConnection>(proxy->substr(0, hasPort ? colon : proxy->size()),
                                                       static_cast<INTERNET_PORT>(port), stop);
        if (location.secure) {
            Tunnel(authority);
        } else {
            target = L"http://" + authority + target;
        }
    } else {
        connection_ = std::make_unique<HttpConnection>(location.machine, location.port, stop);
    }
    if (location.secure) connection_->Secure(location.machine);
    std::string request = "GET " + RequestTarget(target) + " HTTP/1.1\r\nHost: " + RequestTarget(authority) +
                          "\r\nAccept: */*\r\nConnection: close\r\n";
    if (!location.user.empty())
        request += "Authorization: Basic " + Base64(location.user + ':' + location.password) + "\r\n";
    connection_->Send(request + "\r\n");
    ReadHead(location);
}

// Through the proxy to `authority`, which the proxy must grant with a success; its answer's head counts on its own.
void HttpExchange::Tunnel(const std::wstring& authority) {
    const std::string name = RequestTarget(authority);
    connection_->Send("CONNECT " + name + " HTTP/1.1\r\nHost: " + name + "\r\n\r\n");
    const std::string status = HeadLine();
    Require(status.size() >= 12 && status.starts_with("HTTP/1.") && status[8] == ' ' && status[9] == '2',
            INET_E_DOWNLOAD_FAILURE);
    while (!HeadLine().empty()) {
    }
    headBytes_ = 0;
}

HttpExchange::~HttpExchange() = default;

// Answers of 100 to 199 come before the real one, and are passed over.
void HttpExchange::ReadHead(const WebLocation& asked) {
    const auto line = [this] { return HeadLine(); };
    bool lengthGiven = false;
    do {
        const std::string status = line();
        Require(status.size() >= 12 && status.starts_with("HTTP/1.") && status[8] == ' ', INET_E_DOWNLOAD_FAILURE);
        const auto code = DecimalOf(std::string_view(status).substr(9, 3));
        Require(code && *code >= 100 && *code <= 999 && (status.size() == 12 || status[12] == ' '),
                INET_E_DOWNLOAD_FAILURE);
        status_ = static_cast<unsigned>(*code);
        for (std::string header = line(); !header.empty(); header = line()) {
            const std::size_t colon = header.find(':');
            Require(colon != std::string::npos, INET_E_DOWNLOAD_FAILURE);
            const std::string_view name = std::string_view(header).substr(0, colon);
            const std::string_view value = Trimmed(std::string_view(header).substr(colon + 1));
            if (SameLetters(name, "Content-Length")) {
                const auto length = DecimalOf(value);
                Require(length && (!lengthGiven || length == length_), INET_E_DOWNLOAD_FAILURE);
                length_ = length;
                lengthGiven = true;
            } else if (SameLetters(name, "Transfer-Encoding")) {
                chunked_ = value.size() >= 7 && SameLetters(value.substr(value.size() - 7), "chunked");
            } else if (SameLetters(name, "Location")) {
                redirection_ = Redirected(asked, value);
            }
        }
    } while (status_ < 200);
    const bool redirected = status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308;
    if (!redirected) redirection_.reset();
    if (chunked_) length_.reset();
    if (status_ == 204 || status_ == 304) length_ = 0;
    if (length_) Require(*length_ <= longest_, CTL_E_INVALIDPICTURE);
    left_ = length_.value_or(0);
}

std::size_t HttpExchange::ReadBody(std::span<std::uint8_t> room) {
    if (chunked_) return ReadChunked(room);
    if (!length_) return ReadToTheClose(room);
    if (left_ == 0 || room.empty()) return 0;
    return ReadAtMost(room);
}

// A body without a length or chunks ends where the connection does, as HTTP/1.0 has it; a cut made by anyone on the
// way looks the same, but over TLS the server says that it ends.
std::size_t HttpExchange::ReadToTheClose(std::span<std::uint8_t> room) {
    if (room.empty()) return 0;
    const std::size_t count = connection_->Take(room);
    Require(count > 0 || connection_->EndedWhole(), INET_E_DOWNLOAD_FAILURE);
    return count;
}

// Each chunk is its size in hexadecimal, perhaps with extensions after a semicolon, then its bytes and a line end;
// the last has size 0 and a trailer of header lines, which count with the head.
std::size_t HttpExchange::ReadChunked(std::span<std::uint8_t> room) {
    if (ended_ || room.empty()) return 0;
    if (left_ == 0) {
        if (chunks_++ > 0) Require(connection_->Line(3).empty(), INET_E_DOWNLOAD_FAILURE);
        const std::string line = connection_->Line(kLongestChunkLine);
        const std::string_view digits = Trimmed(std::string_view(line).substr(0, line.find(';')));
        std::uint64_t size = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
        Require(!digits.empty() && end == digits.data() + digits.size(), INET_E_DOWNLOAD_FAILURE);
        Require(error == std::errc{} && size <= longest_, CTL_E_INVALIDPICTURE);
        if (size == 0) {
            while (!HeadLine().empty()) {
            }
            ended_ = true;
            return 0;
        }
        left_ = size;
    }
    return ReadAtMost(room);
}

std::size_t HttpExchange::ReadAtMost(std::span<std::uint8_t> room) {
    const std::size_t count =
        connection_->Take(room.first(static_cast<std::size_t>((std::min)(left_, std::uint64_t{room.size()}))));
    Require(count > 0, INET_E_DOWNLOAD_FAILURE);
    left_ -= count;
    return count;
}

std::string HttpExchange::HeadLine() {
    std::string line = connection_->Line(kLongestAnswerHead - (std::min)(headBytes_, kLongestAnswerHead));
    headBytes_ += line.size() + 2;
    return line;
}

}  // namespace fixtara
