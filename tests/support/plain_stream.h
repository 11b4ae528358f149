// A stream as a pipe or a socket gives it: it reads and writes, and can tell neither its length nor its position.
#pragma once

#include "support/records.h"

namespace fixtara {

// `largestRead`, when given, learns the most bytes that any one Read asked for.
ComPtr<IStream> PlainStream(const Record& content = {}, ULONG* largestRead = nullptr);

}  // namespace fixtara
