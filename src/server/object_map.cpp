#include "server/object_map.h"

#include "com/class_factory.h"

namespace fixtara {

CLSID ClassEntry::ClassId() const {
    CLSID classId;
    Check(IIDFromString(classIdText, &classId));
    return classId;
}

std::span<const ClassEntry> ObjectMap() noexcept { return {}; }

HRESULT GetClassObject(std::span<const ClassEntry> classes, REFCLSID classId, REFIID iid, void** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guard([&] {
        for (const ClassEntry& entry : classes) {
            if (entry.ClassId() == classId) return entry.classObject().QueryInterface(iid, out);
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    });
}

}  // namespace fixtara
