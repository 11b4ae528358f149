// What GDI's player reads of each record of an enhanced metafile, and GDI+ when it plays the metafile through it.
// Every record is at least 8 bytes, a multiple of 4, inside the file (CheckEnhancedMetafile). Here each record the
// player reads holds its fixed fields, every array that a count or an offset gives lies inside it, the objects it names
// are in the metafile's table, and the bitmaps it carries are whole. One row says all of that for one kind of record.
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

// Where a record gives a bitmap: the offset of its header, the header's size, the offset of its bits and their size
// stand from `fieldsAt` on, and its kind of colours at `usageAt`.
struct EmfBitmapFields {
    std::uint8_t fieldsAt = 0, usageAt = 0;
};

// All that the checks know of one kind of record.
struct EmfRecord {
    std::uint32_t type;
    std::uint32_t shortest;  // bytes of the fixed fields that the player reads
    Layout layout = Layout::kFixed;
    std::uint8_t unit = 0;
    // Where it names an object by its place in the metafile's table of objects: the player looks the place up without
    // a look at the table's size. Selecting one of the platform's own objects sets the high bit instead.
    std::uint8_t objectAt = 0;
    bool orStock = false;
    EmfBitmapFields bitmap = {}, mask = {};
    bool blit = false;         // an offset of 0 gives a blit of a pattern or a colour alone, without a bitmap
    std::uint8_t scansAt = 0;  // where the count of rows that it brings stands, if not all of them
};

constexpr EmfRecord kEmfRecords[] = {
    {.type = 2, .shortest = 28, .layout = Layout::kPoints, .unit = 8},                    // POLYBEZIER
    {.type = 3, .shortest = 28, .layout = Layout::kPoints, .unit = 8},                    // POLYGON
    {.type = 4, .shortest = 28, .layout = Layout::kPoints, .unit = 8},                    // POLYLINE
    {.type = 5, .shortest = 28, .layout = Layout::kPoints, .unit = 8},                    // POLYBEZIERTO
    {.type = 6, .shortest = 28, .layout = Layout::kPoints, .unit = 8},                    // POLYLINETO
    {.type = 7, .shortest = 32, .layout = Layout::kPolyPoints, .unit = 8},                // POLYPOLYLINE
    {.type = 8, .shortest = 32, .layout = Layout::kPolyPoints, .unit = 8},                // POLYPOLYGON
    {.type = 9, .shortest = 16},                                                          // SETWINDOWEXTEX
    {.type = 10, .shortest = 16},                                                         // SETWINDOWORGEX
    {.type = 11, .shortest = 16},                                                         // SETVIEWPORTEXTEX
    {.type = 12, .shortest = 16},                                                         // SETVIEWPORTORGEX
    {.type = 13, .shortest = 16},                                                         // SETBRUSHORGEX
    {.type = 14, .shortest = 20, .layout = Layout::kEnd},                                 // EOF
    {.type = 15, .shortest = 20},                                                         // SETPIXELV
    {.type = 16, .shortest = 12},                                                         // SETMAPPERFLAGS
    {.type = 17, .shortest = 12},                                                         // SETMAPMODE
    {.type = 18, .shortest = 12},                                                         // SETBKMODE
    {.type = 19, .shortest = 12},                                                         // SETPOLYFILLMODE
    {.type = 20, .shortest = 12},                                                         // SETROP2
    {.type = 21, .shortest = 12},                                                         // SETSTRETCHBLTMODE
    {.type = 22, .shortest = 12},                                                         // SETTEXTALIGN
    {.type = 23, .shortest = 32},                                                         // SETCOLORADJUSTMENT
    {.type = 24, .shortest = 12},                                                         // SETTEXTCOLOR
    {.type = 25, .shortest = 12},                                                         // SETBKCOLOR
    {.type = 26, .shortest = 16},                                                         // OFFSETCLIPRGN
    {.type = 27, .shortest = 16},                                                         // MOVETOEX
    {.type = 29, .shortest = 24},                                                         // EXCLUDECLIPRECT
    {.type = 30, .shortest = 24},                                                         // INTERSECTCLIPRECT
    {.type = 31, .shortest = 24},                                                         // SCALEVIEWPORTEXTEX
    {.type = 32, .shortest = 24},                                                         // SCALEWINDOWEXTEX
    {.type = 34, .shortest = 12},                                                         // RESTOREDC
    {.type = 35, .shortest = 32},                                                         // SETWORLDTRANSFORM
    {.type = 36, .shortest = 36},                                                         // MODIFYWORLDTRANSFORM
    {.type = 37, .shortest = 12, .objectAt = 8, .orStock = true},                         // SELECTOBJECT
    {.type = 38, .shortest = 28, .objectAt = 8},                                          // CREATEPEN
    {.type = 39, .shortest = 24, .objectAt = 8},                                          // CREATEBRUSHINDIRECT
    {.type = 40, .shortest = 12, .objectAt = 8},                                          // DELETEOBJECT
    {.type = 41, .shortest = 28, .layout = Layout::kCurve, .unit = 1},                    // ANGLEARC
    {.type = 42, .shortest = 24, .layout = Layout::kCurve},                               // ELLIPSE
    {.type = 43, .shortest = 24},                                                         // RECTANGLE
    {.type = 44, .shortest = 32, .layout = Layout::kCurve, .unit = 2},                    // ROUNDRECT
    {.type = 45, .shortest = 40, .layout = Layout::kCurve},                               // ARC
    {.type = 46, .shortest = 40, .layout = Layout::kCurve},                               // CHORD
    {.type = 47, .shortest = 40, .layout = Layout::kCurve},                               // PIE
    {.type = 48, .shortest = 12, .objectAt = 8, .orStock = true},                         // SELECTPALETTE
    {.type = 49, .shortest = 16, .layout = Layout::kPalette, .objectAt = 8},              // CREATEPALETTE
    {.type = 50, .shortest = 20, .layout = Layout::kPaletteEntries, .objectAt = 8},       // SETPALETTEENTRIES
    {.type = 51, .shortest = 16, .objectAt = 8},                                          // RESIZEPALETTE
    {.type = 53, .shortest = 24},                                                         // EXTFLOODFILL
    {.type = 54, .shortest = 16},                                                         // LINETO
    {.type = 55, .shortest = 40, .layout = Layout::kCurve},                               // ARCTO
    {.type = 56, .shortest = 28, .layout = Layout::kPolyDraw, .unit = 8},                 // POLYDRAW
    {.type = 57, .shortest = 12},                                                         // SETARCDIRECTION
    {.type = 58, .shortest = 12},                                                         // SETMITERLIMIT
    {.type = 62, .shortest = 24},                                                         // FILLPATH
    {.type = 63, .shortest = 24},                                                         // STROKEANDFILLPATH
    {.type = 64, .shortest = 24},                                                         // STROKEPATH
    {.type = 67, .shortest = 12},                                                         // SELECTCLIPPATH
    {.type = 70, .shortest = 12, .layout = Layout::kComment},                             // GDICOMMENT
    {.type = 71, .shortest = 32, .layout = Layout::kRegion, .unit = 32, .objectAt = 28},  // FILLRGN
    {.type = 72, .shortest = 40, .layout = Layout::kRegion, .unit = 40, .objectAt = 28},  // FRAMERGN
    {.type = 73, .shortest = 28, .layout = Layout::kRegion, .unit = 28},                  // INVERTRGN
    {.type = 74, .shortest = 28, .layout = Layout::kRegion, .unit = 28},                  // PAINTRGN
    {.type = 75, .shortest = 16, .layout = Layout::kClipRegion},                          // EXTSELECTCLIPRGN
    {.type = 76, .shortest = 100, .bitmap = {84, 80}, .blit = true},                      // BITBLT
    {.type = 77, .shortest = 108, .bitmap = {84, 80}, .blit = true},                      // STRETCHBLT
    {.type = 78, .shortest = 128, .bitmap = {84, 80}, .mask = {112, 108}, .blit = true},  // MASKBLT
    {.type = 79, .shortest = 140, .bitmap = {96, 92}, .mask = {124, 120}, .blit = true},  // PLGBLT
    {.type = 80, .shortest = 76, .bitmap = {48, 64}, .scansAt = 72},                      // SETDIBITSTODEVICE
    {.type = 81, .shortest = 80, .bitmap = {48, 64}},                                     // STRETCHDIBITS
    {.type = 82, .shortest = 104, .objectAt = 8},  // EXTCREATEFONTINDIRECTW, as far as the face name
    {.type = 83, .shortest = 76, .layout = Layout::kText, .unit = 1},           // EXTTEXTOUTA
    {.type = 84, .shortest = 76, .layout = Layout::kText, .unit = 2},           // EXTTEXTOUTW
    {.type = 85, .shortest = 28, .layout = Layout::kPoints, .unit = 4},         // POLYBEZIER16
    {.type = 86, .shortest = 28, .layout = Layout::kPoints, .unit = 4},         // POLYGON16
    {.type = 87, .shortest = 28, .layout = Layout::kPoints, .unit = 4},         // POLYLINE16
    {.type = 88, .shortest = 28, .layout = Layout::kPoints, .unit = 4},         // POLYBEZIERTO16
    {.type = 89, .shortest = 28, .layout = Layout::kPoints, .unit = 4},         // POLYLINETO16
    {.type = 90, .shortest = 32, .layout = Layout::kPolyPoints, .unit = 4},     // POLYPOLYLINE16
    {.type = 91, .shortest = 32, .layout = Layout::kPolyPoints, .unit = 4},     // POLYPOLYGON16
    {.type = 92, .shortest = 28, .layout = Layout::kPolyDraw, .unit = 4},       // POLYDRAW16
    {.type = 93, .shortest = 32, .objectAt = 8, .bitmap = {16, 12}},            // CREATEMONOBRUSH
    {.type = 94, .shortest = 32, .objectAt = 8, .bitmap = {16, 12}},            // CREATEDIBPATTERNBRUSHPT
    {.type = 95, .shortest = 52, .layout = Layout::kPenStyles, .objectAt = 8},  // EXTCREATEPEN
    {.type = 96, .shortest = 40, .layout = Layout::kPolyText, .unit = 1},       // POLYTEXTOUTA
    {.type = 97, .shortest = 40, .layout = Layout::kPolyText, .unit = 2},       // POLYTEXTOUTW
    {.type = 98, .shortest = 12},                                               // SETICMMODE
    {.type = 99, .shortest = 340, .objectAt = 8},  // CREATECOLORSPACE, its whole logical colour space
    {.type = 100, .shortest = 12, .objectAt = 8},  // SETCOLORSPACE
    {.type = 101, .shortest = 12, .objectAt = 8},  // DELETECOLORSPACE
    {.type = 104, .shortest = 48},                 // PIXELFORMAT
    {.type = 114, .shortest = 108, .bitmap = {84, 80}, .blit = true},  // ALPHABLEND
    {.type = 115, .shortest = 12},                                     // SETLAYOUT
    {.type = 116, .shortest = 108, .bitmap = {84, 80}, .blit = true},  // TRANSPARENTBLT
    {.type = 118, .shortest = 36, .layout = Layout::kGradient},        // GRADIENTFILL
    {.type = 120, .shortest = 16},                                     // SETTEXTJUSTIFICATION
    {.type = 122, .shortest = 12, .objectAt = 8},                      // CREATECOLORSPACEW, whose record is passed over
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

void CheckArrays(const PictureFields& record, const EmfRecord& kind) {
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

void CheckEmfRecord(const PictureFields& record, std::uint32_t type, std::uint16_t objects) {
    constexpr std::uint32_t kStock = 0x80000000;
    for (const EmfRecord& kind : kEmfRecords) {
        if (kind.type != type) continue;
        Expect(record.size() >= kind.shortest);
        CheckArrays(record, kind);
        if (kind.objectAt != 0) {
            const std::uint32_t object = record.U32(kind.objectAt);
            Expect(object < objects || (kind.orStock && (object & kStock) != 0));
        }
        const std::uint64_t rows = kind.scansAt != 0 ? record.U32(kind.scansAt) : UINT64_MAX;
        if (kind.bitmap.fieldsAt != 0)
            CheckEmfBitmap(record, kind.bitmap.fieldsAt, kind.bitmap.usageAt, kind.blit, rows);
        if (kind.mask.fieldsAt != 0) CheckEmfBitmap(record, kind.mask.fieldsAt, kind.mask.usageAt, true, rows);
        return;
    }
}

}  // namespace fixtara
