// What the module writes into the registry, and takes out again. Both stop at the first failure.
#pragma once

#include "server/object_map.h"

namespace fixtara {

void RegisterServer(std::span<const ClassEntry> classes);
void UnregisterServer(std::span<const ClassEntry> classes);

}  // namespace fixtara
