// What GDI's player reads of each record of an enhanced metafile, and GDI+ when it plays the metafile through it.
// Every record is at least 8 bytes, a multiple of 4, inside the file (CheckEnhancedMetafile); the objects that records
// name and the bitmaps that they carry are checked there too. Here each record the player reads holds its fixed
// fields, and every array that a count or an offset gives lies inside it.
//
// Decided harmless, read by the player not at all or only within the record's fixed fields, which is at least 8 bytes:
// the paths (59 to 68 but those of 24 bytes, below), SETMETARGN (28), SAVEDC (33), REALIZEPALETTE (52), and the records
// the player passes over: GLSRECORD (102), GLSBOUNDEDRECORD (103), DRAWESCAPE (105), EXTESCAPE (106), SMALLTEXTOUT
// (108), FORCEUFIMAPPING (109), NAMEDESCAPE (110), COLORCORRECTPALETTE (111), SETICMPROFILEA and W (112, 113),
// SETLINKEDUFIS (119), COLORMATCHTOTARGETW (121), CREATECOLORSPACEW (122), and any number it does not know. The brush
// bitmap of EXTCREATEPEN (95) is never read. The header's description and pixel format are read only when a caller asks
// for them, which neither the loader nor GDI+ does. A comment (70) holds its data; what GDI+ would read inside one that
// begins "EMF+" never reaches it (WithoutEmfPlus).
#include "foundation/picture/picture_fields.h"

namespace fixtara {
namespace {

// How the arrays of a record lie. `unit` is the size of a point or a character.
enum class Layout : std::uint8_t {
    kFixed,
    kPoints,          // a count at 24, the points at 28
    kPolyPoints,      // the count of figures at 24, of points at 28, then each figure's count and all the points
    kPolyDraw,        // a count at 24, the points at 28, then a byte for each
    kText,            // one text at 36
    kPolyText,        // a count of texts at 36, the texts from 40
    kPalette,         // 16-bit count at 14, entries at 16
    kPaletteEntries,  // count at 16, entries at 20
    kRegion,          // its byte count at 24, its data where `unit` says
    kClipRegion,      // its data at 16, if the record holds a region's header
    kGradient,        // vertices at 24 and gradients at 28 counted, the mode at 32, both from 36
    kPenStyles,       // count at 48, entries at 52
    kComment,         // byte count at 8, data at 12
    kEnd,             // palette entries counted at 8, their offset at 12
    kCurve,           // a box at 8; with `unit` 1 a centre and a radius, with 2 the corners' size behind the box
};

struct EmfDrawing {
    std::uint32_t type;
    std::uint32_t shortest;  // bytes of the fixed fields that the player reads
    Layout layout = Layout::kFixed;
    std::uint8_t unit = 0;
};

constexpr EmfDrawing kEmfDrawings[] = {
    {2, 28, Layout::kPoints, 8},        // POLYBEZIER
    {3, 28, Layout::kPoints, 8},        // POLYGON
    {4, 28, Layout::kPoints, 8},        // POLYLINE
    {5, 28, Layout::kPoints, 8},        // POLYBEZIERTO
    {6, 28, Layout::kPoints, 8},        // POLYLINETO
    {7, 32, Layout::kPolyPoints, 8},    // POLYPOLYLINE
    {8, 32, Layout::kPolyPoints, 8},    // POLYPOLYGON
    {9, 16},                            // SETWINDOWEXTEX
    {10, 16},                           // SETWINDOWORGEX
    {11, 16},                           // SETVIEWPORTEXTEX
    {12, 16},                           // SETVIEWPORTORGEX
    {13, 16},                           // SETBRUSHORGEX
    {14, 20, Layout::kEnd},             // EOF
    {15, 20},                           // SETPIXELV
    {16, 12},                           // SETMAPPERFLAGS
    {17, 12},                           // SETMAPMODE
    {18, 12},                           // SETBKMODE
    {19, 12},                           // SETPOLYFILLMODE
    {20, 12},                           // SETROP2
    {21, 12},                           // SETSTRETCHBLTMODE
    {22, 12},                           // SETTEXTALIGN
    {23, 32},                           // SETCOLORADJUSTMENT
    {24, 12},                           // SETTEXTCOLOR
    {25, 12},                           // SETBKCOLOR
    {26, 16},                           // OFFSETCLIPRGN
    {27, 16},                           // MOVETOEX
    {29, 24},                           // EXCLUDECLIPRECT
    {30, 24},                           // INTERSECTCLIPRECT
    {31, 24},                           // SCALEVIEWPORTEXTEX
    {32, 24},                           // SCALEWINDOWEXTEX
    {34, 12},                           // RESTOREDC
    {35, 32},                           // SETWORLDTRANSFORM
    {36, 36},                           // MODIFYWORLDTRANSFORM
    {37, 12},                           // SELECTOBJECT
    {38, 28},                           // CREATEPEN
    {39, 24},                           // CREATEBRUSHINDIRECT
    {40, 12},                           // DELETEOBJECT
    {41, 28, Layout::kCurve, 1},        // ANGLEARC
    {42, 24, Layout::kCurve},           // ELLIPSE
    {43, 24},                           // RECTANGLE
    {44, 32, Layout::kCurve, 2},        // ROUNDRECT
    {45, 40, Layout::kCurve},           // ARC
    {46, 40, Layout::kCurve},           // CHORD
    {47, 40, Layout::kCurve},           // PIE
    {48, 12},                           // SELECTPALETTE
    {49, 16, Layout::kPalette},         // CREATEPALETTE
    {50, 20, Layout::kPaletteEntries},  // SETPALETTEENTRIES
    {51, 16},                           // RESIZEPALETTE
    {53, 24},                           // EXTFLOODFILL
    {54, 16},                           // LINETO
    {55, 40, Layout::kCurve},           // ARCTO
    {56, 28, Layout::kPolyDraw, 8},     // POLYDRAW
    {57, 12},                           // SETARCDIRECTION
    {58, 12},                           // SETMITERLIMIT
    {62, 24},                           // FILLPATH
    {63, 24},                           // STROKEANDFILLPATH
    {64, 24},                           // STROKEPATH
    {67, 12},                           // SELECTCLIPPATH
    {70, 12, Layout::kComment},         // GDICOMMENT
    {71, 32, Layout::kRegion, 32},      // FILLRGN
    {72, 40, Layout::kRegion, 40},      // FRAMERGN
    {73, 28, Layout::kRegion, 28},      // INVERTRGN
    {74, 28, Layout::kRegion, 28},      // PAINTRGN
    {75, 16, Layout::kClipRegion},      // EXTSELECTCLIPRGN
    {76, 100},                          // BITBLT
    {77, 108},                          // STRETCHBLT
    {78, 128},                          // MASKBLT
    {79, 140},                          // PLGBLT
    {80, 76},                           // SETDIBITSTODEVICE
    {81, 80},                           // STRETCHDIBITS
    {82, 104},                          // EXTCREATEFONTINDIRECTW, as far as the face name
    {83, 76, Layout::kText, 1},         // EXTTEXTOUTA
    {84, 76, Layout::kText, 2},         // EXTTEXTOUTW
    {85, 28, Layout::kPoints, 4},       // POLYBEZIER16
    {86, 28, Layout::kPoints, 4},       // POLYGON16
    {87, 28, Layout::kPoints, 4},       // POLYLINE16
    {88, 28, Layout::kPoints, 4},       // POLYBEZIERTO16
    {89, 28, Layout::kPoints, 4},       // POLYLINETO16
    {90, 32, Layout::kPolyPoints, 4},   // POLYPOLYLINE16
    {91, 32, Layout::kPolyPoints, 4},   // POLYPOLYGON16
    {92, 28, Layout::kPolyDraw, 4},     // POLYDRAW16
    {93, 32},                           // CREATEMONOBRUSH
    {94, 32},                           // CREATEDIBPATTERNBRUSHPT
    {95, 52, Layout::kPenStyles},       // EXTCREATEPEN
    {96, 40, Layout::kPolyText, 1},     // POLYTEXTOUTA
    {97, 40, Layout::kPolyText, 2},     // POLYTEXTOUTW
    {98, 12},                           // SETICMMODE
    {99, 340},                          // CREATECOLORSPACE, its whole logical colour space
    {100, 12},                          // SETCOLORSPACE
    {101, 12},                          // DELETECOLORSPACE
    {104, 48},                          // PIXELFORMAT
    {114, 108},                         // ALPHABLEND
    {115, 12},                          // SETLAYOUT
    {116, 108},                         // TRANSPARENTBLT
    {118, 36, Layout::kGradient},       // GRADIENTFILL
    {120, 16},                          // SETTEXTJUSTIFICATION
};

void RequireArray(const PictureFields& record, std::uint64_t at, std::uint64_t count, std::uint64_t size) {
    Expect(record.Holds(at, count * size));
}

// A text's characters and, where the offset is not 0, its advances: one number each, or two with ETO_PDY.
void CheckText(const PictureFields& record, std::uint64_t at, std::uint8_t unit) {
    constexpr std::uint32_t kBothAdvances = 0x2000;
    const std::uint32_t count = record.U32(at + 8), options = record.U32(at + 16), advancesAt = record.U32(at + 36);
    RequireArray(record, record.U32(at + 12), count, unit);
    if (advancesAt != 0) RequireArray(record, advancesAt, count, options & kBothAdvances ? 8 : 4);
}

// The player copies as many points as the record counts, then draws as many as the figures' counts add up to.
void CheckPolyPoints(const PictureFields& record, std::uint8_t unit) {
    const std::uint32_t figures = record.U32(24), points = record.U32(28);
    RequireArray(record, 32, figures, 4);
    std::uint64_t drawn = 0;
    for (std::uint64_t i = 0; i < figures; ++i) drawn += record.U32(32 + 4 * i);
    Expect(drawn <= points);
    RequireArray(record, 32 + 4 * std::uint64_t{figures}, points, unit);
}

// A region's header of 32 bytes and its rectangles of 16, inside the bytes given for it.
void CheckRegion(const PictureFields& record, std::uint64_t at, std::uint64_t bytes) {
    Expect(record.Holds(at, bytes));
    Expect(bytes >= 32 && (bytes - 32) / 16 >= record.U32(at + 8));
}

void CheckGradient(const PictureFields& record) {
    constexpr std::uint32_t kTriangles = 2;
    const std::uint32_t vertices = record.U32(24), gradients = record.U32(28), mode = record.U32(32);
    RequireArray(record, 36, vertices, 16);
    RequireArray(record, 36 + 16 * std::uint64_t{vertices}, gradients, mode == kTriangles ? 12 : 8);
}

// GDI draws an ellipse, an arc, a chord or a pie from as many points as its box is wide on the device, inside the
// drawing or not: a box of 2^28 units took 14 s and 5 GB a conversion, one of 2^31 ended the host, one of 2^22 takes
// 0.2 s and 100 MB. So no corner of the box, nor the corners' size of a rounded rectangle, lies farther from 0 than
// kFarthestCurve. The window, the viewport and the transform that earlier records set are not followed, and may still
// magnify a box.
constexpr std::int64_t kFarthestCurve = std::int64_t{1} << 22;

void CheckCurve(const PictureFields& record, std::uint8_t shape) {
    const auto inReach = [&](std::uint64_t at) { return std::abs(std::int64_t{record.I32(at)}) <= kFarthestCurve; };
    if (shape == 1) return Expect(inReach(8) && inReach(12) && record.U32(16) <= kFarthestCurve);
    for (std::uint64_t at = 8; at < (shape == 2 ? 32 : 24); at += 4) Expect(inReach(at));
}

void CheckArrays(const PictureFields& record, const EmfDrawing& kind) {
    switch (kind.layout) {
        case Layout::kFixed: return;
        case Layout::kPoints: return RequireArray(record, 28, record.U32(24), kind.unit);
        case Layout::kPolyPoints: return CheckPolyPoints(record, kind.unit);
        case Layout::kPolyDraw: return RequireArray(record, 28, record.U32(24), kind.unit + 1);
        case Layout::kText: return CheckText(record, 36, kind.unit);
        case Layout::kPolyText: {
            const std::uint32_t texts = record.U32(36);
            RequireArray(record, 40, texts, 40);
            for (std::uint64_t i = 0; i < texts; ++i) CheckText(record, 40 + 40 * i, kind.unit);
            return;
        }
        case Layout::kPalette: return RequireArray(record, 16, record.U16(14), 4);
        case Layout::kPaletteEntries: return RequireArray(record, 20, record.U32(16), 4);
        case Layout::kRegion: return CheckRegion(record, kind.unit, record.U32(24));
        case Layout::kClipRegion:
            // The player makes a region of the rest only when a region's header fits.
            if (record.size() >= 16 + 32) CheckRegion(record, 16, record.size() - 16);
            return;
        case Layout::kGradient: return CheckGradient(record);
        case Layout::kPenStyles: return RequireArray(record, 52, record.U32(48), 4);
        case Layout::kComment: return RequireArray(record, 12, record.U32(8), 1);
        case Layout::kCurve: return CheckCurve(record, kind.unit);
        case Layout::kEnd:
            if (const std::uint32_t entries = record.U32(8); entries != 0)
                RequireArray(record, record.U32(12), entries, 4);
            return;
    }
}

}  // namespace

void CheckEmfDrawing(const PictureFields& record, std::uint32_t type) {
    for (const EmfDrawing& kind : kEmfDrawings) {
        if (kind.type != type) continue;
        Expect(record.size() >= kind.shortest);
        return CheckArrays(record, kind);
    }
}

}  // namespace fixtara
