// The clipboard formats that the module registers when it is loaded.
#pragma once

#include "com/platform.h"

namespace fixtara {

// A product's compound file.
extern const CLIPFORMAT g_cfProductData;

// Hosts exchange these among themselves; nothing here offers or reads them.
extern const CLIPFORMAT g_cfTextureDescription;
extern const CLIPFORMAT g_cfUniformResourceLocator;
extern const CLIPFORMAT g_cfFileGroupDescriptorW;
extern const CLIPFORMAT g_cfFileContents;

}  // namespace fixtara
