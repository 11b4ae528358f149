/*
 * Loads the type library from the module's own file and hands out its attributes and interface
 * descriptions. The library and the descriptions found so far sit in two caches behind one mutex.
 */
#include "com/type_library.h"

#include <mutex>
#include <vector>

#include "com/error.h"
#include "com/module.h"

namespace fixtara {
namespace {

// Shared by all apartments; the platform's type information itself may be called from any thread.
std::mutex cacheMutex;
ComPtr<ITypeLib> cachedLibrary;
std::vector<std::pair<IID, ComPtr<ITypeInfo>>> cachedInfos;

// Call only with cacheMutex held. A failed load leaves the cache null, so the next call tries
// again.
ITypeLib& CachedLibrary() {
    if (!cachedLibrary) cachedLibrary = LoadModuleTypeLib();
    return *cachedLibrary;
}

}  // namespace

ComPtr<ITypeLib> LoadModuleTypeLib() {
    ComPtr<ITypeLib> library;
    Check(LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, &library));
    return library;
}

TLIBATTR GetModuleTypeLibAttr() {
    const std::lock_guard lock(cacheMutex);
    TLIBATTR* theirs = nullptr;
    Check(CachedLibrary().GetLibAttr(&theirs));
    const TLIBATTR attributes = *theirs;
    CachedLibrary().ReleaseTLibAttr(theirs);
    return attributes;
}

ITypeInfo& ModuleTypeInfo(REFIID iid) {
    const std::lock_guard lock(cacheMutex);
    for (const auto& [id, info] : cachedInfos) {
        if (id == iid) return *info;
    }
    ComPtr<ITypeInfo> info;
    Check(CachedLibrary().GetTypeInfoOfGuid(iid, &info));
    // The reference is to the object, not to the vector's element, so it outlives later growth.
    return *cachedInfos.emplace_back(iid, info).second;
}

}  // namespace fixtara
