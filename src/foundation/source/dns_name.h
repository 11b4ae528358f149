// The DNS names that a server's certificate gives.
#pragma once

#include <string_view>

namespace fixtara {

// Whether a certificate's DNS name `name` names `host`, as browsers take it: letters of either case alike, a last dot
// of either ignored, and a wildcard only as the whole of the leftmost of three labels at least, for one label.
bool DnsNameMatches(std::wstring_view name, std::wstring_view host);

}  // namespace fixtara
