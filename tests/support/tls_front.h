// A TLS front on 127.0.0.1 for the plain servers that stand for a picture's source, so that each of their shapes can
// be met over HTTPS. Each of its ports shows a certificate of its own, of a shape that the test chooses; the roots that
// the test program trusts are in the user's root store while it runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com/platform.h"

namespace fixtara {

class SourceServer;

class TlsFront {
public:
    // For 127.0.0.1, by name and address, unless it says otherwise.
    enum class Certificate {
        kTrusted,              // Its own, which the roots hold.
        kOtherName,            // Its own, which the roots hold, for other.invalid only.
        kUntrusted,            // Its own, which no root vouches for.
        kOfUnknownAuthority,   // An authority's that is in no store, sent without it.
        kForgedIssuer,         // Naming the trusted root as its issuer, but signed by another key of that name.
        kThroughNoAuthority,   // Signed by a certificate of the root's that is marked as no authority, sent with it.
        kIntermediateNotSent,  // An intermediate authority's of the root's, sent without it.
        kThroughIntermediate,  // The same, sent with it.
        kWildcardOfAddress,    // The root's, for *.0.0.1 only.
        kAddressOnly,          // The root's, for the address only.
        kLocalhost,            // The root's, for localhost only.
        kCommonNameOnly,       // The root's, whose subject is localhost, with no alternative names.
    };
    static constexpr std::size_t kCertificates = 12;

    // Started on first use, for the rest of the program.
    static const TlsFront& Get();

    // The https: URL of `path` on `server`, through the front that shows `certificate`; its answer ends with TLS's
    // closing notice unless `cut`.
    std::wstring Url(const SourceServer& server, std::wstring_view path,
                     Certificate certificate = Certificate::kTrusted, bool cut = false) const;

    // The "host:port" of a proxy that takes a CONNECT to any host's port for one to the same port of 127.0.0.1; and
    // of one that answers the tunnel itself, as the front of kOfUnknownAuthority.
    std::wstring Proxy() const;
    std::wstring LyingProxy() const;

    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

private:
    TlsFront();
    ~TlsFront();

    std::uintptr_t control_ = ~std::uintptr_t{0};  // The front ends once this connection closes.
    std::vector<unsigned> ports_;
    std::vector<std::vector<BYTE>> roots_;
};

}  // namespace fixtara
