// A TLS front on 127.0.0.1 for the plain servers that stand for a picture's source, so that each of their shapes can
// be met over HTTPS. It shows one of three certificates: one for 127.0.0.1 and one for another name, both of which
// the user's roots hold while the test program runs, and one for 127.0.0.1 that no root vouches for.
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
    enum class Certificate { kTrusted, kOtherName, kUntrusted };

    // Started on first use, for the rest of the program.
    static const TlsFront& Get();

    // The https: URL of `path` on `server`, through the front that shows `certificate`.
    std::wstring Url(const SourceServer& server, std::wstring_view path,
                     Certificate certificate = Certificate::kTrusted) const;

    // The "host:port" of a proxy that takes a CONNECT to any host's port for one to the same port of 127.0.0.1.
    std::wstring Proxy() const;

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
