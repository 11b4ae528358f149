// Picture files of every kind that the platform's loader reads: ordinary ones, and ones crafted from each format's
// rules that the loader or GDI+ does not survive or answers wrongly.
#pragma once

#include <utility>
#include <vector>

#include "support/records.h"

namespace fixtara {

using NamedFiles = std::vector<std::pair<const char*, Record>>;

// Each shows orange, but the grey progressive JPEG.
NamedFiles OrdinaryPictures();

// Each shape as small as it comes.
NamedFiles CraftedPictures();

// An orange PNG of 8-bit RGB.
Record OrangePng(int width, int height);

// Bytes that a product may have stored for a picture and that cannot be shown, whichever check or decoder refuses
// them: a PNG whose last bytes are zeros, one with garbled pixels, one past the bound of pixels, bytes of no picture.
NamedFiles UnshownPictures();

// A picture whose file leaves the colours of some pixels to the decoder, and the colours that the file gives each
// pixel, from the top row down: the first of its colours where its run-length codes reach no pixel, and black for an
// index past its colours.
struct GivenPicture {
    const char* name;
    Record file;
    int width, height;
    std::vector<COLORREF> colors;
};

// Run-length bitmaps that jump, end a row or the bitmap early, or stop; and bitmaps, PNGs, GIFs and icons whose
// colour tables are shorter than their pixels' indices.
std::vector<GivenPicture> PicturesThatLeaveColours();

// A picture at the edge of the rule that hands the decoders a copy with its colour table full, and whether it is so
// handed: an index equal to the count of colours lies past them, and indices of less than a byte are read from the
// highest bits of each byte.
struct EdgeOfColors {
    const char* name;
    Record file;
    bool copied;
};

std::vector<EdgeOfColors> PicturesAtTheEdgeOfTheirColors();

// A grey JPEG of 8 by 8 pixels in `scans` scans, its frame saying `width` by `height`.
Record ProgressiveJpeg(int width, int height, int scans);

// A GIF of one pixel with that many comments before its end.
Record GifWithComments(int count);

// A placeable WMF of a box from 0 to `right` and `bottom` in units of `inch`, with those records and a table of
// `objects`.
Record PlaceableMetafile(std::int16_t right, std::int16_t bottom, std::uint16_t inch, const Record& records = {},
                         std::uint16_t objects = 0);

// A placeable WMF of `side` by `side` units at 96 an inch whose first record carries the EMF in one chunk, with the
// checksum that makes the words of the metafile add up to 0, as GDI+ requires of it before it draws the EMF in the
// WMF's place.
Record PlaceableWmfCarrying(std::int16_t side, const Record& emf);

// The placeable header of a WMF whose box runs from 0 to `right` and `bottom` in units of `inch`.
Record PlaceableHeader(std::int16_t right, std::int16_t bottom, std::uint16_t inch);

// A metafile of the old kind with no header of its own, of that type, and no records.
Record PlainMetafile(std::uint16_t type);

// An EMF of 100 pixels with those records between its header and its end.
Record Emf(const Record& records);

// EMF records that carry a bitmap, its header and colours the first `headerBytes`, and its bits the rest. A blit with
// no bitmap names none.
Record EmfStretchDib(const Record& bitmap, std::uint32_t headerBytes);
Record EmfBitBlt(const Record& bitmap, std::uint32_t headerBytes);

// The orange square of OrdinaryPictures' EMF, with a comment behind its header holding an EMF+ header and these
// EMF+ records.
Record EmfWithEmfPlus(const Record& emfPlusRecords);

// The EMF header of a picture of `frame` (left, top, right, bottom in HIMETRIC), claiming `bytes` in all.
Record EmfHeader(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint32_t bytes);
Record EmfEnd();

}  // namespace fixtara
