// Raster pictures whose colour tables are shorter than the indices of their pixels, for the decoders that keep a table
// of full size and fill only the file's entries, and PNGs of 16 bits a channel at the bound of pixels.
#pragma once

#include "fuzz/mutator.h"

namespace fixtara::fuzz {

// A plain or run-length BMP of 4 or 8 bits.
Input ShortPaletteBitmap(Mutator& mutator);
// A PNG of indexed colours, of 1 to 8 bits.
Input ShortPalettePng(Mutator& mutator);
Input ShortTableGif(Mutator& mutator);
// An icon whose one image is such a PNG.
Input IconOfShortPalettePng(Mutator& mutator);
// Plain or interlaced, RGB or RGBA, up to 8,192 pixels a side, every pixel given.
Input SixteenBitPng(Mutator& mutator);

}  // namespace fixtara::fuzz
