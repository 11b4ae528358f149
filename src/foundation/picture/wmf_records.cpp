// What GDI's player reads of each record of a metafile of the old kind; GDI+ plays one through the same player, as it
// turns it into an enhanced metafile. A record is its size in words, its function, and its parameters, words from 6
// on. Every record is at least 3 words and inside the file (CheckWindowsMetafile). Here each record the player reads
// holds the parameters it reads, every array that a count gives lies inside it, the objects it names are in the
// metafile's table, and the bitmaps it carries are whole. One row says all of that for one kind of record.
//
// Decided harmless: REALIZEPALETTE (0x0035) and SETRELABS (0x0105) read no parameter; the player
// passes over DRAWTEXT, ANIMATEPALETTE, SETPALENTRIES, RESIZEPALETTE, RESETDC, STARTDOC, STARTPAGE, ENDPAGE, ABORTDOC,
// ENDDOC, CREATEBRUSH, CREATEBITMAPINDIRECT, CREATEBITMAP and any function it does not know. A font's face name is
// copied as 32 bytes wherever the record ends, and only picks a font.
//
// The sizes at which records draw are bounded on the device as for an EMF (MetafilePlayback), through the map mode,
// window and viewport that the records before them set up: the boxes of ARC, ELLIPSE, PIE, CHORD and ROUNDRECT with
// its corners, the rows that POLYGON and POLYPOLYGON fill, pens, fonts and their characters, the destinations of
// STRETCHBLT, DIBSTRETCHBLT and STRETCHDIB, and the patterns that fills convert. Decided harmless in size, for the
// reasons given there: the points of lines, RECTANGLE, PATBLT, BITBLT, DIBBITBLT and SETDIBTODEV (the device clips the
// blits, and their cost follows their bitmap), FLOODFILL, EXTFLOODFILL, SETPIXEL and regions.
#include "foundation/picture/metafile_playback.h"

#include <cmath>

namespace fixtara {
namespace {

enum class Layout : std::uint8_t {
    kFixed,
    kPoints,       // a count, then the points of 2 words each
    kPolyPolygon,  // the count of figures, each figure's count, then all the points
    kTextOut,      // a count of characters, the characters padded to a word, then 2 words
    kExtTextOut,   // 2 words, a count and options, a rectangle with some options, the characters
    kPalette,      // a version, a count, the entries of 4 bytes
    kEscape,       // the escape, a count of bytes, the bytes
    kRegion,       // 11 words, then the bands that the sixth counts
};

// The bitmap that a record carries: none, a device-independent one (whose kind of colours stands at the second of
// `bitmapAt`, or is 0 where that is 0), the same or none at all in a blit whose size counts no bitmap, a
// device-dependent one (its width, height, planes, bits a pixel and rows at `bitmapAt`), or a pattern brush's, whose
// style says which.
enum class Bitmap : std::uint8_t { kNone, kIndependent, kBlitMayLack, kDevice, kPatternBrush };

// All that the checks know of one kind of record. Places are in bytes from the record's start.
struct WmfRecord {
    std::uint16_t function, parameters;  // the words that the player reads at least
    Layout layout = Layout::kFixed;
    // The places in the metafile's table of objects that it names, one word each from `objectsAt`: the player looks
    // each up without a look at the table's size. With `orNone`, place 0 is no object.
    std::uint8_t objectsAt = 0, objects = 1;
    bool orNone = false;
    Bitmap bitmap = Bitmap::kNone;
    std::uint8_t bitmapAt[5] = {};
    std::uint8_t scansAt = 0;  // where the count of rows that it brings stands, if not all of them
    // What it does to the mapping and the objects, and the sizes at which it draws.
    void (*play)(const PictureFields& record, MetafilePlayback& playback) = nullptr;
};

// The records that the player follows, as it follows them. Parameters stand in the reverse order of the call's
// arguments: y before x, and a box's bottom, right, top and left.

double Word(const PictureFields& record, std::uint64_t at) { return record.I16(at); }

// The platform's device takes no extent of 0.
void SetExtent(const PictureFields& record, MetafilePlayback& playback, void (Page::*set)(double, double)) {
    Page& page = playback.page();
    if (!page.TakesExtents() || Word(record, 6) == 0 || Word(record, 8) == 0) return;
    (page.*set)(Word(record, 8), Word(record, 6));
    playback.Mapped();
}

void SetWindowExtent(const PictureFields& record, MetafilePlayback& playback) {
    SetExtent(record, playback, &Page::SetWindowExtent);
}

void SetViewportExtent(const PictureFields& record, MetafilePlayback& playback) {
    SetExtent(record, playback, &Page::SetViewportExtent);
}

// Set, or with `offset` moved.
void SetOrigin(const PictureFields& record, MetafilePlayback& playback, double Page::*x, double Page::*y, bool offset) {
    Page& page = playback.page();
    page.*y = (offset ? page.*y : 0) + Word(record, 6);
    page.*x = (offset ? page.*x : 0) + Word(record, 8);
    playback.Mapped();
}

void SetWindowOrigin(const PictureFields& record, MetafilePlayback& playback) {
    SetOrigin(record, playback, &Page::windowOrgX, &Page::windowOrgY, false);
}

void SetViewportOrigin(const PictureFields& record, MetafilePlayback& playback) {
    SetOrigin(record, playback, &Page::viewportOrgX, &Page::viewportOrgY, false);
}

void OffsetWindowOrigin(const PictureFields& record, MetafilePlayback& playback) {
    SetOrigin(record, playback, &Page::windowOrgX, &Page::windowOrgY, true);
}

void OffsetViewportOrigin(const PictureFields& record, MetafilePlayback& playback) {
    SetOrigin(record, playback, &Page::viewportOrgX, &Page::viewportOrgY, true);
}

void SetMapMode(const PictureFields& record, MetafilePlayback& playback) {
    Page& page = playback.page();
    const std::int32_t mode = record.I16(6);
    if (mode == page.mode) return;
    page.SetMode(mode);
    playback.Mapped();
}

// The denominator of y, its numerator, then those of x; as MulDiv, which answers -1 past 32 bits.
void ScaleExtents(const PictureFields& record, MetafilePlayback& playback, double Page::*x, double Page::*y) {
    Page& page = playback.page();
    const double yDenom = Word(record, 6), yNum = Word(record, 8), xDenom = Word(record, 10), xNum = Word(record, 12);
    if (!page.TakesExtents() || xNum == 0 || xDenom == 0 || yNum == 0 || yDenom == 0) return;
    Expect(!page.ByDevice(x));
    for (const auto& [extent, num, denom] : {std::tuple(x, xNum, xDenom), {y, yNum, yDenom}}) {
        const double scaled = std::round(page.*extent * num / denom);
        page.*extent = std::abs(scaled) > INT32_MAX ? -1 : scaled == 0 ? 1 : scaled;
    }
    playback.Mapped();
}

void ScaleWindowExtent(const PictureFields& record, MetafilePlayback& playback) {
    ScaleExtents(record, playback, &Page::windowExtX, &Page::windowExtY);
}

void ScaleViewportExtent(const PictureFields& record, MetafilePlayback& playback) {
    ScaleExtents(record, playback, &Page::viewportExtX, &Page::viewportExtY);
}

void SaveState(const PictureFields&, MetafilePlayback& playback) { playback.Save(); }

void RestoreState(const PictureFields& record, MetafilePlayback& playback) { playback.Restore(record.I16(6)); }

void SelectObject(const PictureFields& record, MetafilePlayback& playback) { playback.Select(record.U16(6)); }

void DeleteObject(const PictureFields& record, MetafilePlayback& playback) { playback.Delete(record.U16(6)); }

// Its style, then its width's x and y.
void CreatePen(const PictureFields& record, MetafilePlayback& playback) {
    playback.CreateInFreePlace(DrawingObject::Pen(Word(record, 8)));
}

// Its height, then its width.
void CreateFont(const PictureFields& record, MetafilePlayback& playback) {
    playback.CreateInFreePlace(DrawingObject::Font(std::max(std::abs(Word(record, 6)), std::abs(Word(record, 8)))));
}

void CreateBrush(const PictureFields&, MetafilePlayback& playback) {
    playback.CreateInFreePlace(DrawingObject::Brush(0));
}

void CreateOther(const PictureFields&, MetafilePlayback& playback) {
    playback.CreateInFreePlace({DrawingObject::Kind::kOther});
}

// A pattern of palette indices, or of one bit a pixel, is converted at every fill: its style, its kind of colours,
// then the bitmap.
void CreateDibPatternBrush(const PictureFields& record, MetafilePlayback& playback) {
    constexpr std::uint16_t kPaletteIndices = 1;
    const DibHeader header = ReadDibHeader(record.From(10), kMostPicturePixels);
    const bool again = record.U16(8) == kPaletteIndices || header.bitCount == 1;
    const auto pixels = static_cast<std::uint64_t>(header.width * header.height);
    playback.CreateInFreePlace(DrawingObject::Brush(again ? pixels : 0));
}

// A device-dependent pattern, converted at every fill: its width and height at 14 and 18.
void CreatePatternBrush(const PictureFields& record, MetafilePlayback& playback) {
    constexpr std::uint16_t kPattern = 3, kDibPattern = 5;
    const std::uint16_t style = record.U16(6);
    if (style == kDibPattern) return CreateDibPatternBrush(record, playback);
    const auto pixels = style == kPattern ? static_cast<std::uint64_t>(record.I32(14)) * record.U32(18) : 0;
    playback.CreateInFreePlace(DrawingObject::Brush(pixels));
}

void Stroke(const PictureFields&, MetafilePlayback& playback) { playback.Stroke(); }

void Fill(const PictureFields&, MetafilePlayback& playback) { playback.Fill(); }

// A rectangle's outline.
void FillStroke(const PictureFields&, MetafilePlayback& playback) {
    playback.Fill();
    playback.Stroke(5);
}

// A count of points, then the points.
void StrokePoints(const PictureFields& record, MetafilePlayback& playback) { playback.Stroke(record.U16(6)); }

// The box of the points, two words each, from `at`.
void PolygonOf(const PictureFields& record, MetafilePlayback& playback, std::uint64_t at, std::uint64_t count) {
    if (count == 0) return;
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (std::uint64_t point = at; point < at + 4 * count; point += 4) {
        const double x = Word(record, point), y = Word(record, point + 2);
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    playback.Polygon(left, top, right, bottom);
}

// A count of points, then the points.
void FilledPolygon(const PictureFields& record, MetafilePlayback& playback) {
    PolygonOf(record, playback, 8, record.U16(6));
    playback.Fill();
    StrokePoints(record, playback);
}

// The count of figures, each figure's count, then all the points.
void FilledPolygons(const PictureFields& record, MetafilePlayback& playback) {
    const std::uint64_t figures = record.U16(6);
    std::uint64_t points = 0;
    for (std::uint64_t i = 0; i < figures; ++i) points += static_cast<std::uint64_t>(record.I16(8 + 2 * i));
    PolygonOf(record, playback, 8 + 2 * figures, points);
    playback.Fill();
    playback.Stroke(static_cast<double>(points));
}

// Its own brush, then the region.
void FillRegion(const PictureFields& record, MetafilePlayback& playback) { playback.FillWith(record.U16(6)); }

// Its size, then the brush and the region.
void FrameRegion(const PictureFields& record, MetafilePlayback& playback) { playback.FillWith(record.U16(10)); }

void TextOut(const PictureFields& record, MetafilePlayback& playback) { playback.Text(record.U16(6)); }

// y, x, then the count.
void ExtTextOut(const PictureFields& record, MetafilePlayback& playback) { playback.Text(record.U16(10)); }

// The box of a curve, bottom, right, top and left, `at` bytes from the record's start.
void CurveAt(const PictureFields& record, MetafilePlayback& playback, std::uint64_t at) {
    playback.Curve(Word(record, at + 6), Word(record, at + 4), Word(record, at + 2), Word(record, at));
}

void FilledEllipse(const PictureFields& record, MetafilePlayback& playback) {
    CurveAt(record, playback, 6);
    playback.Fill();
}

// Its end and start points before the box.
void Arc(const PictureFields& record, MetafilePlayback& playback) { CurveAt(record, playback, 14); }

void FilledArc(const PictureFields& record, MetafilePlayback& playback) {
    Arc(record, playback);
    playback.Fill();
}

// The corners' height and width before the box; each corner is an ellipse of that size.
void RoundRectangle(const PictureFields& record, MetafilePlayback& playback) {
    CurveAt(record, playback, 10);
    playback.Curve(0, 0, Word(record, 8), Word(record, 6));
    playback.Fill();
}

void PatternBlit(const PictureFields&, MetafilePlayback& playback) { playback.Fill(); }

// The destination's height, width, y and x, `at` bytes from the record's start.
void BlitAt(const PictureFields& record, MetafilePlayback& playback, std::uint64_t at) {
    const double x = Word(record, at + 6), y = Word(record, at + 4);
    playback.Blit(x, y, x + Word(record, at + 2), y + Word(record, at));
    playback.Fill();
}

// Behind the operation and the source's box.
void StretchedBlit(const PictureFields& record, MetafilePlayback& playback) { BlitAt(record, playback, 18); }

// Behind the operation, the kind of colours and the source's box.
void StretchedDib(const PictureFields& record, MetafilePlayback& playback) { BlitAt(record, playback, 20); }

constexpr WmfRecord kWmfRecords[] = {
    {.function = 0x001E, .parameters = 0, .play = SaveState},                                 // SAVEDC
    {.function = 0x01F0, .parameters = 1, .objectsAt = 6, .play = DeleteObject},              // DELETEOBJECT
    {.function = 0x0201, .parameters = 2},                                                    // SETBKCOLOR
    {.function = 0x0102, .parameters = 1},                                                    // SETBKMODE
    {.function = 0x0103, .parameters = 1, .play = SetMapMode},                                // SETMAPMODE
    {.function = 0x0104, .parameters = 1},                                                    // SETROP2
    {.function = 0x0106, .parameters = 1},                                                    // SETPOLYFILLMODE
    {.function = 0x0107, .parameters = 1},                                                    // SETSTRETCHBLTMODE
    {.function = 0x0108, .parameters = 1},                                                    // SETTEXTCHAREXTRA
    {.function = 0x0209, .parameters = 2},                                                    // SETTEXTCOLOR
    {.function = 0x020A, .parameters = 2},                                                    // SETTEXTJUSTIFICATION
    {.function = 0x020B, .parameters = 2, .play = SetWindowOrigin},                           // SETWINDOWORG
    {.function = 0x020C, .parameters = 2, .play = SetWindowExtent},                           // SETWINDOWEXT
    {.function = 0x020D, .parameters = 2, .play = SetViewportOrigin},                         // SETVIEWPORTORG
    {.function = 0x020E, .parameters = 2, .play = SetViewportExtent},                         // SETVIEWPORTEXT
    {.function = 0x020F, .parameters = 2, .play = OffsetWindowOrigin},                        // OFFSETWINDOWORG
    {.function = 0x0410, .parameters = 4, .play = ScaleWindowExtent},                         // SCALEWINDOWEXT
    {.function = 0x0211, .parameters = 2, .play = OffsetViewportOrigin},                      // OFFSETVIEWPORTORG
    {.function = 0x0412, .parameters = 4, .play = ScaleViewportExtent},                       // SCALEVIEWPORTEXT
    {.function = 0x0213, .parameters = 2, .play = Stroke},                                    // LINETO
    {.function = 0x0214, .parameters = 2},                                                    // MOVETO
    {.function = 0x0415, .parameters = 4},                                                    // EXCLUDECLIPRECT
    {.function = 0x0416, .parameters = 4},                                                    // INTERSECTCLIPRECT
    {.function = 0x0817, .parameters = 8, .play = Arc},                                       // ARC
    {.function = 0x0418, .parameters = 4, .play = FilledEllipse},                             // ELLIPSE
    {.function = 0x0419, .parameters = 4, .play = Fill},                                      // FLOODFILL
    {.function = 0x081A, .parameters = 8, .play = FilledArc},                                 // PIE
    {.function = 0x041B, .parameters = 4, .play = FillStroke},                                // RECTANGLE
    {.function = 0x061C, .parameters = 6, .play = RoundRectangle},                            // ROUNDRECT
    {.function = 0x061D, .parameters = 6, .play = PatternBlit},                               // PATBLT
    {.function = 0x041F, .parameters = 4},                                                    // SETPIXEL
    {.function = 0x0220, .parameters = 2},                                                    // OFFSETCLIPRGN
    {.function = 0x0521, .parameters = 1, .layout = Layout::kTextOut, .play = TextOut},       // TEXTOUT
    {.function = 0x0324, .parameters = 1, .layout = Layout::kPoints, .play = FilledPolygon},  // POLYGON
    {.function = 0x0538, .parameters = 1, .layout = Layout::kPolyPolygon, .play = FilledPolygons},  // POLYPOLYGON
    {.function = 0x0325, .parameters = 1, .layout = Layout::kPoints, .play = StrokePoints},         // POLYLINE
    {.function = 0x0127, .parameters = 1, .play = RestoreState},                                    // RESTOREDC
    {.function = 0x012D, .parameters = 1, .objectsAt = 6, .play = SelectObject},                    // SELECTOBJECT
    {.function = 0x0830, .parameters = 8, .play = FilledArc},                                       // CHORD
    {.function = 0x01F9,
     .parameters = 2,
     .bitmap = Bitmap::kPatternBrush,
     .play = CreatePatternBrush},                                                              // CREATEPATTERNBRUSH
    {.function = 0x02FA, .parameters = 5, .play = CreatePen},                                  // CREATEPENINDIRECT
    {.function = 0x02FB, .parameters = 9, .play = CreateFont},                                 // CREATEFONTINDIRECT
    {.function = 0x02FC, .parameters = 4, .play = CreateBrush},                                // CREATEBRUSHINDIRECT
    {.function = 0x00F7, .parameters = 2, .layout = Layout::kPalette, .play = CreateOther},    // CREATEPALETTE
    {.function = 0x012E, .parameters = 1},                                                     // SETTEXTALIGN
    {.function = 0x0234, .parameters = 1, .objectsAt = 6},                                     // SELECTPALETTE
    {.function = 0x0231, .parameters = 2},                                                     // SETMAPPERFLAGS
    {.function = 0x0626, .parameters = 2, .layout = Layout::kEscape},                          // ESCAPE
    {.function = 0x0A32, .parameters = 4, .layout = Layout::kExtTextOut, .play = ExtTextOut},  // EXTTEXTOUT
    {.function = 0x0F43,
     .parameters = 11,
     .bitmap = Bitmap::kIndependent,
     .bitmapAt = {28, 10},
     .play = StretchedDib},  // STRETCHDIB
    {.function = 0x0B41,
     .parameters = 10,
     .bitmap = Bitmap::kIndependent,
     .bitmapAt = {26},
     .play = StretchedBlit},  // DIBSTRETCHBLT
    {.function = 0x0B23,
     .parameters = 15,
     .bitmap = Bitmap::kDevice,
     .bitmapAt = {26, 28, 32, 34, 36},
     .play = StretchedBlit},  // STRETCHBLT
    {.function = 0x0922,
     .parameters = 12,
     .bitmap = Bitmap::kDevice,
     .bitmapAt = {20, 22, 26, 28, 30},
     .play = PatternBlit},                                                                      // BITBLT
    {.function = 0x06FF, .parameters = 11, .layout = Layout::kRegion, .play = CreateOther},     // CREATEREGION
    {.function = 0x0228, .parameters = 2, .objectsAt = 6, .objects = 2, .play = FillRegion},    // FILLREGION
    {.function = 0x0429, .parameters = 4, .objectsAt = 10, .objects = 2, .play = FrameRegion},  // FRAMEREGION
    {.function = 0x012A, .parameters = 1, .objectsAt = 6},                                      // INVERTREGION
    {.function = 0x012B, .parameters = 1, .objectsAt = 6, .play = Fill},                        // PAINTREGION
    {.function = 0x012C, .parameters = 1, .objectsAt = 6, .orNone = true},                      // SELECTCLIPREGION
    {.function = 0x0142,
     .parameters = 2,
     .bitmap = Bitmap::kIndependent,
     .bitmapAt = {10, 8},
     .play = CreateDibPatternBrush},  // DIBCREATEPATTERNBRUSH
    {.function = 0x0940,
     .parameters = 9,
     .bitmap = Bitmap::kBlitMayLack,
     .bitmapAt = {22},
     .play = PatternBlit},                                // DIBBITBLT
    {.function = 0x0548, .parameters = 5, .play = Fill},  // EXTFLOODFILL
    {.function = 0x0D33,
     .parameters = 9,
     .bitmap = Bitmap::kIndependent,
     .bitmapAt = {24, 6},
     .scansAt = 8},  // SETDIBTODEV
};

constexpr std::uint64_t kParametersAt = 6;

std::uint64_t Padded(std::uint64_t bytes) { return (bytes + 1) / 2 * 2; }

// The player adds the counts as signed words, and draws as many points as they add up to.
void CheckPolyPolygon(const PictureFields& record) {
    const std::uint16_t figures = record.U16(kParametersAt);
    std::uint64_t points = 0;
    for (std::uint64_t i = 0; i < figures; ++i) {
        const std::int16_t count = record.I16(kParametersAt + 2 + 2 * i);
        Expect(count >= 0);
        points += static_cast<std::uint64_t>(count);
    }
    Expect(record.Holds(kParametersAt + 2 + 2 * std::uint64_t{figures}, 4 * points));
}

// The characters lie behind the rectangle that clipping or an opaque background brings; the advances are read only
// when the record has exactly their room.
void CheckExtTextOut(const PictureFields& record) {
    constexpr std::uint16_t kRectangle = 0x0002 | 0x0004;  // ETO_OPAQUE, ETO_CLIPPED
    const std::uint16_t count = record.U16(kParametersAt + 4), options = record.U16(kParametersAt + 6);
    Expect(record.Holds(kParametersAt + 8 + (options & kRectangle ? 8 : 0), count));
}

// Each band is its count of x-coordinates, two rows, the coordinates, and its count again.
void CheckRegion(const PictureFields& record) {
    const std::uint16_t bands = record.U16(kParametersAt + 10);
    std::uint64_t at = kParametersAt + 22;
    for (std::uint16_t band = 0; band < bands; ++band) {
        const std::uint64_t words = std::uint64_t{record.U16(at)} + 4;
        Expect(record.Holds(at, 2 * words));
        at += 2 * words;
    }
}

void CheckArrays(const PictureFields& record, Layout layout) {
    const auto count = [&](std::uint64_t word) { return std::uint64_t{record.U16(kParametersAt + 2 * word)}; };
    switch (layout) {
        case Layout::kFixed: return;
        case Layout::kPoints: return Expect(record.Holds(kParametersAt + 2, 4 * count(0)));
        case Layout::kPolyPolygon: return CheckPolyPolygon(record);
        case Layout::kTextOut: return Expect(record.Holds(kParametersAt + 2, Padded(count(0)) + 4));
        case Layout::kExtTextOut: return CheckExtTextOut(record);
        case Layout::kPalette: return Expect(record.Holds(kParametersAt + 4, 4 * count(1)));
        case Layout::kEscape: return Expect(record.Holds(kParametersAt + 4, count(1)));
        case Layout::kRegion: return CheckRegion(record);
    }
}

void CheckBitmap(const PictureFields& record, const WmfRecord& kind) {
    const auto at = [&](int field) { return std::uint64_t{kind.bitmapAt[field]}; };
    switch (kind.bitmap) {
        case Bitmap::kNone: return;
        case Bitmap::kPatternBrush: return CheckWmfPatternBrush(record);
        case Bitmap::kDevice:
            return CheckWmfDeviceBitmap(record, record.U16(at(0)), record.U16(at(1)), record.U16(at(2)),
                                        record.U16(at(3)), at(4));
        case Bitmap::kBlitMayLack:
            // Its function's high byte counts its words without a bitmap, less three.
            if (record.size() == 2 * ((kind.function >> 8) + 3u)) return;
            [[fallthrough]];
        case Bitmap::kIndependent: {
            const std::uint16_t usage = at(1) != 0 ? record.U16(at(1)) : 0;
            const std::uint64_t rows = kind.scansAt != 0 ? record.U16(kind.scansAt) : UINT64_MAX;
            return CheckWmfDib(record.From(at(0)), usage, rows);
        }
    }
}

}  // namespace

void CheckWmfRecord(const PictureFields& record, std::uint16_t function, MetafilePlayback& playback) {
    for (const WmfRecord& kind : kWmfRecords) {
        if (kind.function != function) continue;
        Expect(record.size() >= kParametersAt + 2 * std::uint64_t{kind.parameters});
        CheckArrays(record, kind.layout);
        for (std::uint64_t i = 0; kind.objectsAt != 0 && i < kind.objects; ++i) {
            const std::uint16_t place = record.U16(kind.objectsAt + 2 * i);
            Expect(place < playback.objects() || (kind.orNone && place == 0));
        }
        CheckBitmap(record, kind);
        if (kind.play != nullptr) kind.play(record, playback);
        return;
    }
}

}  // namespace fixtara
