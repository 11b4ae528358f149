#pragma once

#include "foundation/picture/image.h"

namespace fixtara {

// A copy with the same pixels bit for bit, the same format, colours and resolution: all that an encoder takes of a
// bitmap. Every bit past a row's last pixel is 0, where a decoded bitmap may hold anything. (GDI+'s own Clone copies
// whole bytes of a row only, and drops the last pixels of rows of 1 or 4 bits.)
Bitmap ExactCopy(Gdiplus::Bitmap& bitmap);

// A copy with 8 bits a pixel. It is exact when the bitmap has no more than 256 colours.
Bitmap WithPalette(Gdiplus::Bitmap& bitmap);

// A copy of an image of indices with a colour for every index: its own, then black. Null for an image that has that
// already, or has no indices. The TIFF encoder writes a colour for every index from a table on its stack, in which it
// puts only the image's own.
Image WithFullPalette(Gdiplus::Image& image);

}  // namespace fixtara
