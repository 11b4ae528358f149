#pragma once

#include "foundation/picture/image.h"

namespace fixtara {

// A copy with 8 bits a pixel. It is exact when the bitmap has no more than 256 colours.
Bitmap WithPalette(Gdiplus::Bitmap& bitmap);

}  // namespace fixtara
