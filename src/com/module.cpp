/*
 * Finds the path of the module this code is linked into, and counts its locks atomically, since
 * threads may share them.
 */
#include "com/module.h"

#include <atomic>

#include "com/error.h"

// The linker's name for the start of this module.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier)

namespace fixtara {
namespace {

std::atomic<long> lockCount;

}  // namespace

std::wstring ModulePath() {
    for (std::wstring path(MAX_PATH, L'\0');; path.resize(path.size() * 2)) {
        const DWORD length =
            GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) ThrowLastError();
        // A buffer that is too small yields its own size as the length, so 260 characters grow to
        // 520 and on.
        if (length < path.size()) return path.substr(0, length);
    }
}

void LockModule() noexcept { ++lockCount; }
void UnlockModule() noexcept { --lockCount; }
bool IsModuleLocked() noexcept { return lockCount != 0; }

}  // namespace fixtara
