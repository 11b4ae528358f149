// What a path opened to read must turn out to be.
#pragma once

#include "com/platform.h"

namespace fixtara {

// Whether the handle is a file on disk. A device, a pipe or a console is not: its first read may wait for ever (a
// serial port whose name looks like a file's), and a folder holds no bytes to read.
bool IsDiskFile(HANDLE file) noexcept;

}  // namespace fixtara
