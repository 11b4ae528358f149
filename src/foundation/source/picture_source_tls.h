// TLS by the platform's own provider over a connection of the library's. The provider reads and writes memory only:
// the bytes come and go through the connection, so that each wait stays one that the reading can end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "com/platform.h"

#define SECURITY_WIN32
#include <security.h>

namespace fixtara {

// Bytes of what the server may send before the session is made, its certificates among them.
constexpr std::size_t kLongestHandshake = std::size_t{256} << 10;

class TlsSession {
public:
    using SendBytes = std::function<void(std::string_view bytes)>;
    // Fills `into` with what comes next, at most `size` bytes; 0 when the server has closed the connection.
    using ReceiveBytes = std::function<std::size_t(char* into, std::size_t size)>;

    // Makes the session with the server at `host` (a name without its last dot, or an address, an IPv6 one without
    // brackets), whose certificate's chain must end in a root that the system trusts with no error on its way, and
    // which must name `host`: an address by an address entry, a name by a DNS entry, or, in a certificate without
    // other names, by its subject's common name. A server that fails either, or whose answers the protocol does not
    // allow or pass their bounds: INET_E_DOWNLOAD_FAILURE.
    TlsSession(const std::wstring& host, SendBytes send, ReceiveBytes receive);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    void Send(std::string_view bytes);
    // What the server sent, decrypted, at most `size` bytes; 0 at the end of the session.
    std::size_t Receive(char* into, std::size_t size);
    // Whether the session ended with the server's closing notice, the only end that no one else can make.
    bool EndedByNotice() const noexcept { return endedByNotice_; }

private:
    void Negotiate(const std::wstring& host);
    void CheckCertificate(const std::wstring& host) const;
    bool ReceiveMore(std::size_t longest);
    void KeepExtra(const SecBuffer& extra);

    SendBytes send_;
    ReceiveBytes receive_;
    CredHandle credentials_{};
    CtxtHandle context_{};
    bool hasCredentials_ = false, hasContext_ = false, ended_ = false, endedByNotice_ = false;
    bool lastBroughtNothing_ = false;  // Whether the last record decrypted brought no data.
    std::size_t handshakeBytes_ = 0;
    std::vector<char> incoming_;  // As it came, not yet decrypted.
    std::vector<char> plain_;     // Decrypted, from `taken_` on not yet asked for.
    std::size_t taken_ = 0;
    std::size_t header_ = 0, trailer_ = 0, largestMessage_ = 0;
};

}  // namespace fixtara
