// What GDI's player reads of each record of a metafile of the old kind; GDI+ plays one through the same player, as it
// turns it into an enhanced metafile. A record is its size in words, its function, and its parameters, words from 6
// on. Every record is at least 3 words and inside the file (CheckWindowsMetafile), and the objects that records name
// and the bitmaps that they carry are checked there. Here each record the player reads holds the parameters it reads,
// and every array that a count gives lies inside it.
//
// Decided harmless: SAVEDC (0x001E), REALIZEPALETTE (0x0035) and SETRELABS (0x0105) read no parameter; the player
// passes over DRAWTEXT, ANIMATEPALETTE, SETPALENTRIES, RESIZEPALETTE, RESETDC, STARTDOC, STARTPAGE, ENDPAGE, ABORTDOC,
// ENDDOC, CREATEBRUSH, CREATEBITMAPINDIRECT, CREATEBITMAP and any function it does not know. A font's face name is
// copied as 32 bytes wherever the record ends, and only picks a font.
#include "foundation/picture/picture_fields.h"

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

struct WmfDrawing {
    std::uint16_t function, parameters;  // the words that the player reads at least
    Layout layout = Layout::kFixed;
};

constexpr WmfDrawing kWmfDrawings[] = {
    {0x01F0, 1},                        // DELETEOBJECT
    {0x0201, 2},                        // SETBKCOLOR
    {0x0102, 1},                        // SETBKMODE
    {0x0103, 1},                        // SETMAPMODE
    {0x0104, 1},                        // SETROP2
    {0x0106, 1},                        // SETPOLYFILLMODE
    {0x0107, 1},                        // SETSTRETCHBLTMODE
    {0x0108, 1},                        // SETTEXTCHAREXTRA
    {0x0209, 2},                        // SETTEXTCOLOR
    {0x020A, 2},                        // SETTEXTJUSTIFICATION
    {0x020B, 2},                        // SETWINDOWORG
    {0x020C, 2},                        // SETWINDOWEXT
    {0x020D, 2},                        // SETVIEWPORTORG
    {0x020E, 2},                        // SETVIEWPORTEXT
    {0x020F, 2},                        // OFFSETWINDOWORG
    {0x0410, 4},                        // SCALEWINDOWEXT
    {0x0211, 2},                        // OFFSETVIEWPORTORG
    {0x0412, 4},                        // SCALEVIEWPORTEXT
    {0x0213, 2},                        // LINETO
    {0x0214, 2},                        // MOVETO
    {0x0415, 4},                        // EXCLUDECLIPRECT
    {0x0416, 4},                        // INTERSECTCLIPRECT
    {0x0817, 8},                        // ARC
    {0x0418, 4},                        // ELLIPSE
    {0x0419, 4},                        // FLOODFILL
    {0x081A, 8},                        // PIE
    {0x041B, 4},                        // RECTANGLE
    {0x061C, 6},                        // ROUNDRECT
    {0x061D, 6},                        // PATBLT
    {0x041F, 4},                        // SETPIXEL
    {0x0220, 2},                        // OFFSETCLIPRGN
    {0x0521, 1, Layout::kTextOut},      // TEXTOUT
    {0x0324, 1, Layout::kPoints},       // POLYGON
    {0x0538, 1, Layout::kPolyPolygon},  // POLYPOLYGON
    {0x0325, 1, Layout::kPoints},       // POLYLINE
    {0x0127, 1},                        // RESTOREDC
    {0x012D, 1},                        // SELECTOBJECT
    {0x0830, 8},                        // CHORD
    {0x01F9, 2},                        // CREATEPATTERNBRUSH
    {0x02FA, 5},                        // CREATEPENINDIRECT
    {0x02FB, 9},                        // CREATEFONTINDIRECT
    {0x02FC, 4},                        // CREATEBRUSHINDIRECT
    {0x00F7, 2, Layout::kPalette},      // CREATEPALETTE
    {0x012E, 1},                        // SETTEXTALIGN
    {0x0234, 1},                        // SELECTPALETTE
    {0x0231, 2},                        // SETMAPPERFLAGS
    {0x0626, 2, Layout::kEscape},       // ESCAPE
    {0x0A32, 4, Layout::kExtTextOut},   // EXTTEXTOUT
    {0x0F43, 11},                       // STRETCHDIB
    {0x0B41, 10},                       // DIBSTRETCHBLT
    {0x0B23, 15},                       // STRETCHBLT
    {0x0922, 12},                       // BITBLT
    {0x06FF, 11, Layout::kRegion},      // CREATEREGION
    {0x0228, 2},                        // FILLREGION
    {0x0429, 4},                        // FRAMEREGION
    {0x012A, 1},                        // INVERTREGION
    {0x012B, 1},                        // PAINTREGION
    {0x012C, 1},                        // SELECTCLIPREGION
    {0x0142, 2},                        // DIBCREATEPATTERNBRUSH
    {0x0940, 9},                        // DIBBITBLT
    {0x0548, 5},                        // EXTFLOODFILL
    {0x0D33, 9},                        // SETDIBTODEV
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

}  // namespace

void CheckWmfDrawing(const PictureFields& record, std::uint16_t function) {
    for (const WmfDrawing& kind : kWmfDrawings) {
        if (kind.function != function) continue;
        Expect(record.size() >= kParametersAt + 2 * std::uint64_t{kind.parameters});
        return CheckArrays(record, kind.layout);
    }
}

}  // namespace fixtara
