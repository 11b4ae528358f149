// The library's own reading of a picture file from outside, before the platform's loader or GDI+ sees it. Both trust
// the file's counts, offsets and sizes: a directory that claims more images than it holds, a record that wraps past
// the end, a header that asks for gigapixels end the host or take minutes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "com/owners.h"

namespace fixtara {

// A picture of 64 megapixels, drawn with 4 bytes a pixel, takes 256 MB. A bitmap, JPEG, PNG, GIF frame or icon image
// may be as large, and a metafile's box on the screen: the library draws a metafile smaller when it converts it.
constexpr std::int64_t kMostPicturePixels = std::int64_t{1} << 26;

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
void RequireDrawableSize(std::int64_t width, std::int64_t height, std::int64_t mostPixels = kMostPicturePixels);

}  // namespace fixtara
