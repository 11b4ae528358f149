// A stream as a pipe or a socket gives it: it reads and writes, and can tell neither its length nor its position.
#pragma once

#include "support/records.h"

namespace fixtara {

ComPtr<IStream> PlainStream(const Record& content = {});

}  // namespace fixtara
