// The creatable classes.
#pragma once

#include <span>

#include "com/platform.h"

namespace fixtara {

struct ClassEntry {
    const wchar_t* name;
    const wchar_t* classIdText;  // Spelled as the registry has always shown it, in part with small letters.
    IClassFactory& (*classObject)() noexcept;

    CLSID ClassId() const;
};

// In the order of registration.
std::span<const ClassEntry> ObjectMap() noexcept;

HRESULT GetClassObject(std::span<const ClassEntry> classes, REFCLSID classId, REFIID iid, void** out) noexcept;

}  // namespace fixtara
