// Metafiles that the platform's GDI records, as a drawing program makes them, each showing orange.
#pragma once

#include "support/picture_files.h"

namespace fixtara {

// An EMF filled by a brush of a monochrome pattern, one drawn by a MaskBlt through a monochrome mask, and the
// placeable WMF that GDI converts the first into.
NamedFiles MonochromeMetafiles();

}  // namespace fixtara
