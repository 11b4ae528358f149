// The library's own reading of a picture file from outside, before the platform's loader or GDI+ sees it. Both trust
// the file's counts, offsets and sizes: a directory that claims more images than it holds, a record that wraps past
// the end, a header that asks for gigapixels end the host or take minutes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "com/owners.h"

namespace fixtara {

// A picture of 64 megapixels, drawn with 4 bytes a pixel, takes 256 MB. A metafile's box on the screen may be as
// large: the library draws it smaller when it converts it.
constexpr std::int64_t kMostPicturePixels = std::int64_t{1} << 26;
// A bitmap, JPEG, PNG or GIF has at most half as many pixels, 32 megapixels. The platform's decoders and encoders
// keep up to four copies of the pixels at once: at 2^26 pixels a JPEG took 1.3 to 1.6 s and 711 MB to load, a GIF
// 2 s, and a conversion up to 2.2 s and 1.3 GB.
constexpr std::int64_t kMostRasterPixels = kMostPicturePixels / 2;

// CTL_E_INVALIDPICTURE, as the loader answers a file it cannot read, unless the file is of a kind the loader takes
// and every count, offset and size in it is one the file can hold and the picture may be drawn at.
void CheckPictureFile(Bytes file);

bool IsEnhancedMetafile(Bytes file);

// What the platform's loader, and what GDI+, are handed of a file that CheckPictureFile passed: nothing when it is the
// file itself, else a copy that gives every pixel a colour of its own file where the decoder would show its memory.
// The library stores and saves the file's own bytes.
std::optional<std::vector<std::uint8_t>> HandedToLoader(Bytes file);
std::optional<std::vector<std::uint8_t>> HandedToGdiPlus(Bytes file);

// An enhanced metafile that CheckPictureFile passed, without the comments that hold records of GDI+: GDI+ then plays
// its records of GDI, as it does for any other, and none of its own, whose sizes, counts and objects it trusts.
std::vector<std::uint8_t> WithoutEmfPlus(Bytes file);

// CTL_E_INVALIDPICTURE unless each side is at least a pixel and the whole within `mostPixels`.
void RequireDrawableSize(std::int64_t width, std::int64_t height, std::int64_t mostPixels = kMostRasterPixels);

}  // namespace fixtara
