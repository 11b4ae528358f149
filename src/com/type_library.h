// The type library among the module's own resources.
#pragma once

#include "com/com_ptr.h"

namespace fixtara {

ComPtr<ITypeLib> LoadModuleTypeLib();
TLIBATTR GetModuleTypeLibAttr();

// The description of one interface. It is loaded once and kept until the module goes.
ITypeInfo& ModuleTypeInfo(REFIID iid);

}  // namespace fixtara
