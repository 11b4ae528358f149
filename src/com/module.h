// The module this code is linked into, and the count that keeps it loaded.
#pragma once

#include <string>

#include "com/platform.h"

namespace fixtara {

std::wstring ModulePath();

void LockModule() noexcept;
void UnlockModule() noexcept;
bool IsModuleLocked() noexcept;

class ModuleLock {
public:
    ModuleLock() noexcept { LockModule(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
    ~ModuleLock() { UnlockModule(); }
};

}  // namespace fixtara
