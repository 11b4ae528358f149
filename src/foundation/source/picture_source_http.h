// A picture's source at a plain HTTP URL, read by the library on a connection of its own, so that a reading ends
// when it is given up on, whatever the server sends or withholds, and holds no more than its bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "com/platform.h"

#include <winhttp.h>

namespace fixtara {

// Bytes of an answer's head, its status lines and header lines together (a trailer of chunks counts with it), and
// of one chunk's size line.
constexpr std::size_t kLongestAnswerHead = std::size_t{64} << 10;
constexpr std::size_t kLongestChunkLine = 1024;

// Milliseconds that any one wait on the server may last, the connection's among them, when no one gives up before.
constexpr DWORD kLongestSilence = 10'000;

class HttpConnection;

// The parts of a URL of HTTP or HTTPS, parsed once. The origin is its scheme and authority, against which with the
// target a redirection's reference is resolved. The host is as the URL writes it, for the request's head; the machine
// is the host without the brackets of an IPv6 address or the last dot of a whole name, for the resolver and the
// certificate. The target is the path and what follows it, "/" at least. The user and the password are their bytes,
// with the URL's percent signs decoded.
struct WebLocation {
    std::wstring origin, host, machine, target;
    std::string user, password;
    INTERNET_PORT port;
    bool secure;
};

std::optional<WebLocation> WebLocationOf(const std::wstring& url);

// One GET of an http: or https: URL, through the proxy that the user named in the system's internet settings (else the
// one set for the platform's HTTP client), by CONNECT for HTTPS. Every wait ends at once with E_ABORT when `stop` is
// set. A server that cannot be reached, one whose certificate does not lead to a trusted root or does not name it, a
// head or a chunk's size line past its bound, an answer that the protocol does not allow, a body that ends before the
// length or the chunks that it claims, and one without either that ends over TLS without the closing notice:
// INET_E_DOWNLOAD_FAILURE. A chunk or a length past `longest`: CTL_E_INVALIDPICTURE.
class HttpExchange {
public:
    HttpExchange(const WebLocation& location, HANDLE stop, std::uint64_t longest);
    ~HttpExchange();
    HttpExchange(const HttpExchange&) = delete;
    HttpExchange& operator=(const HttpExchange&) = delete;

    unsigned Status() const noexcept { return status_; }
    // The URL that an answer of 301, 302, 303, 307 or 308 names, made whole against the one asked for (by the
    // library, as the platform's resolution loses its way after a user name); the bytes of its Location from 0x80 go
    // in percent signs, as they came.
    const std::optional<std::wstring>& Redirection() const noexcept { return redirection_; }
    const std::optional<std::uint64_t>& Length() const noexcept { return length_; }

    // Fills `room` from its start with the body's next bytes and answers how many, 0 at its end.
    std::size_t ReadBody(std::span<std::uint8_t> room);

private:
    void Tunnel(const std::wstring& authority);
    void ReadHead(const WebLocation& asked);
    std::size_t ReadToTheClose(std::span<std::uint8_t> room);
    std::size_t ReadChunked(std::span<std::uint8_t> room);
    std::size_t ReadAtMost(std::span<std::uint8_t> room);  // Of what is left.
    std::string HeadLine();

    std::unique_ptr<HttpConnection> connection_;
    std::uint64_t longest_;
    unsigned status_ = 0;
    std::optional<std::wstring> redirection_;
    std::optional<std::uint64_t> length_;
    bool chunked_ = false, ended_ = false;
    std::uint64_t left_ = 0;  // Of the length, or of the chunk under way.
    std::uint64_t chunks_ = 0;
    std::size_t headBytes_ = 0;
};

}  // namespace fixtara
