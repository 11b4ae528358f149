// What a path opened to read must turn out to be.
#pragma once

#include "com/platform.h"

namespace fixtara {

// Flags for every open by path: should the name reach a pipe after all, its server may not act as the caller.
constexpr DWORD kOpenAnonymously = SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS;

// Whether the handle is a file on disk. A device, a pipe or a console is not: its first read may wait for ever (a
// serial port whose name looks like a file's), and a folder holds no bytes to read.
bool IsDiskFile(HANDLE file) noexcept;

// Whether the path, by its spelling alone, may name a file on disk, so that it may be opened at all: opening a pipe
// connects to its server, and opening a device may wait on it. A path in the device space (\\.\ and \\?\ but for a
// drive or a share), a share of pipes or mail slots, and a name that the system keeps for a device (CON, NUL,
// COM1, LPT1 and the like, with any extension, in any folder) may not, nor one whose full form the system cannot make.
bool MayNameADiskFile(const wchar_t* path);

}  // namespace fixtara
