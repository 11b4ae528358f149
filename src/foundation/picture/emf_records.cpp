// What GDI's player reads of each record of an enhanced metafile, and GDI+ when it plays the metafile through it.
// Every record is at least 8 bytes, a multiple of 4, inside the file (CheckEnhancedMetafile). Here each record the
// player reads holds its fixed fields, every array that a count or an offset gives lies inside it, the objects it names
// are in the metafile's table, and the bitmaps it carries are whole. One row says all of that for one kind of record.
//
// Decided harmless, read by the player not at all or only within the record's fixed fields, which is at least 8 bytes:
// the paths (59 to 68 but those of 24 bytes, below), SETMETARGN (28), REALIZEPALETTE (52), and the records
// the player passes over: GLSRECORD (102), GLSBOUNDEDRECORD (103), DRAWESCAPE (105), EXTESCAPE (106), SMALLTEXTOUT
// (108), FORCEUFIMAPPING (109), NAMEDESCAPE (110), COLORCORRECTPALETTE (111), SETICMPROFILEA and W (112, 113),
// SETLINKEDUFIS (119), COLORMATCHTOTARGETW (121), CREATECOLORSPACEW (122), and any number it does not know. The brush
// bitmap of EXTCREATEPEN (95) is never read. The header's description and pixel format are read only when a caller asks
// for them, which neither the loader nor GDI+ does. A comment (70) holds its data; what GDI+ would read inside one that
// begins "EMF+" never reaches it (WithoutEmfPlus).
//
// The sizes at which records draw are bounded on the device (MetafilePlayback), through the mapping that the records
// before them set up: the boxes of curves (ANGLEARC, ELLIPSE, ROUNDRECT and its corners, ARC, CHORD, PIE, ARCTO), the
// rows that polygons fill, the width of the pen at its selection and at every line, the height of the font at its
// selection and at every text, with its characters, the destinations of STRETCHBLT, MASKBLT and PLGBLT, the sizes that
// MASKBLT and PLGBLT hand the platform's MaskBlt in logical units, and the patterns that fills convert. Decided
// harmless in size: the points of lines and Béziers, which the device clips as it draws them; RECTANGLE, which it clips
// to itself (one of 2^27 pixels took 4 ms) unless the world transform turns or shears it, when it fills it as a polygon
// (its rows counted with theirs); BITBLT, STRETCHDIBITS, SETDIBITSTODEVICE, ALPHABLEND and TRANSPARENTBLT, which the
// device clips and which make no bitmap of their destination (one of 2^20 pixels took 40 ms), so that what they cost
// follows their bitmap, at most a picture's; a region's rectangles, made in the platform's own coordinates of 32 bits;
// EXTFLOODFILL and SETPIXELV, which touch pixels of the device only.
#include "foundation/arrays/byte_order.h"
#include "foundation/picture/metafile_playback.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    bool section = false;      // the player copies the bitmap's bits into a DIB section made of its header
    std::uint8_t scansAt = 0;  // where the count of rows that it brings stands, if not all of them
    // What it does to the mapping and the objects, and the sizes at which it draws.
    void (*play)(const PictureFields& record, MetafilePlayback& playback) = nullptr;
};

// The records that the player follows, as it follows them.

double Float(const PictureFields& record, std::uint64_t at) {
    const std::uint32_t bits = record.U32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// As MulDiv, which answers -1 when the result leaves 32 bits.
double Scaled(double value, double numerator, double denominator) {
    const double result = std::round(value * numerator / denominator);
    return std::abs(result) > INT32_MAX ? -1 : result;
}

Transform TransformAt(const PictureFields& record, std::uint64_t at) {
    const Transform transform{Float(record, at),      Float(record, at + 4),  Float(record, at + 8),
                              Float(record, at + 12), Float(record, at + 16), Float(record, at + 20)};
    Expect(transform.IsFinite());
    return transform;
}

void SetWindowExtent(const PictureFields& record, MetafilePlayback& playback) {
    Page& page = playback.page();
    if (!page.TakesExtents()) return;
    page.SetWindowExtent(record.I32(8), record.I32(12));
    playback.Mapped();
}

void SetViewportExtent(const PictureFields& record, MetafilePlayback& playback) {
    Page& page = playback.page();
    if (!page.TakesExtents()) return;
    page.SetViewportExtent(record.I32(8), record.I32(12));
    playback.Mapped();
}

void SetWindowOrigin(const PictureFields& record, MetafilePlayback& playback) {
    playback.page().windowOrgX = record.I32(8), playback.page().windowOrgY = record.I32(12);
    playback.Mapped();
}

void SetViewportOrigin(const PictureFields& record, MetafilePlayback& playback) {
    playback.page().viewportOrgX = record.I32(8), playback.page().viewportOrgY = record.I32(12);
    playback.Mapped();
}

// Setting the isotropic or anisotropic mode again keeps the extents.
void SetMapMode(const PictureFields& record, MetafilePlayback& playback) {
    Page& page = playback.page();
    const std::int32_t mode = record.I32(8);
    if (mode == page.mode && page.TakesExtents()) return;
    page.SetMode(mode);
    playback.Mapped();
}

// Numerators and denominators at 8, 12, 16 and 20; an extent that comes to 0 is 1.
void ScaleExtents(const PictureFields& record, MetafilePlayback& playback, double Page::*x, double Page::*y) {
    Page& page = playback.page();
    if (!page.TakesExtents()) return;
    const std::int32_t xNum = record.I32(8), xDenom = record.I32(12), yNum = record.I32(16), yDenom = record.I32(20);
    if (xNum == 0 || xDenom == 0 || yNum == 0 || yDenom == 0) return;
    Expect(!page.ByDevice(x));
    page.*x = Scaled(page.*x, xNum, xDenom);
    page.*y = Scaled(page.*y, yNum, yDenom);
    if (page.*x == 0) page.*x = 1;
    if (page.*y == 0) page.*y = 1;
    playback.Mapped();
}

void ScaleViewportExtent(const PictureFields& record, MetafilePlayback& playback) {
    ScaleExtents(record, playback, &Page::viewportExtX, &Page::viewportExtY);
}

void ScaleWindowExtent(const PictureFields& record, MetafilePlayback& playback) {
    ScaleExtents(record, playback, &Page::windowExtX, &Page::windowExtY);
}

void SaveState(const PictureFields&, MetafilePlayback& playback) { playback.Save(); }

void RestoreState(const PictureFields& record, MetafilePlayback& playback) { playback.Restore(record.I32(8)); }

void SetWorldTransform(const PictureFields& record, MetafilePlayback& playback) {
    playback.page().world = TransformAt(record, 8);
    playback.Mapped();
}

// The mode at 32: the identity, the transform before the world's, or after it. The player hands the device a transform
// multiplied in before the world's as that, to multiply in before the one it holds, and sets the others whole.
void ModifyWorldTransform(const PictureFields& record, MetafilePlayback& playback) {
    enum : std::uint32_t { kIdentity = 1, kLeft = 2, kRight = 3 };
    const Transform transform = TransformAt(record, 8);
    Transform& world = playback.page().world;
    switch (record.U32(32)) {
        case kIdentity: world = {}; break;
        case kLeft: world = transform.Then(world).InFloats(); return playback.MultipliedFirst(transform);
        case kRight: world = world.Then(transform).InFloats(); break;
        default: return;
    }
    playback.Mapped();
}

// The platform's own objects by their numbers, with the high bit set.
void SelectObject(const PictureFields& record, MetafilePlayback& playback) {
    constexpr std::uint32_t kStock = 0x80000000;
    const std::uint32_t object = record.U32(8);
    if ((object & kStock) == 0) return playback.Select(object);
    const std::uint32_t stock = object & ~kStock;
    using Kind = DrawingObject::Kind;
    playback.SelectStock(stock <= 5 || stock == 18                   ? Kind::kBrush
                         : (stock >= 6 && stock <= 8) || stock == 19 ? Kind::kPen
                         : stock >= 10 && stock <= 17 && stock != 15 ? Kind::kFont
                                                                     : Kind::kOther);
}

void DeleteObject(const PictureFields& record, MetafilePlayback& playback) { playback.Delete(record.U32(8)); }

void CreatePen(const PictureFields& record, MetafilePlayback& playback) {
    playback.Create(record.U32(8), DrawingObject::Pen(record.I32(16)));
}

// A geometric pen is as wide as it says, a cosmetic one a pixel. A geometric one is dashed by its own style, in pixels
// of the device, or by one of the platform's, in widths of the pen; a cosmetic one draws its dashes a pixel wide.
void CreateExtendedPen(const PictureFields& record, MetafilePlayback& playback) {
    constexpr std::uint32_t kGeometric = 0x00010000, kStyle = 0xF, kUserStyle = 7;
    // The dashes of the platform's styles and their lengths together, in widths of the pen.
    constexpr std::pair<double, double> kStyles[] = {{2, 4}, {2, 2}, {4, 6}, {6, 8}};
    const std::uint32_t style = record.U32(28) & kStyle, width = record.U32(32);
    if ((record.U32(28) & kGeometric) == 0) return playback.Create(record.U32(8), DrawingObject::Pen(1));
    if (style >= 1 && style <= 4) {
        const auto [dashes, length] = kStyles[style - 1];
        return playback.Create(record.U32(8), DrawingObject::DashedPen(width, 0, dashes / length));
    }
    if (style != kUserStyle) return playback.Create(record.U32(8), DrawingObject::Pen(width));
    // The platform refuses a style of more than 16 entries, of none, or of none but 0.
    double length = 0;
    const std::uint32_t entries = std::min<std::uint32_t>(record.U32(48), 16);
    for (std::uint32_t i = 0; i < entries; ++i) length += record.U32(52 + 4 * std::uint64_t{i});
    playback.Create(record.U32(8), DrawingObject::DashedPen(width, length > 0 ? entries / length : 0, 0));
}

void CreateBrush(const PictureFields& record, MetafilePlayback& playback) {
    playback.Create(record.U32(8), DrawingObject::Brush(0));
}

std::uint64_t PatternPixels(const PictureFields& record) {
    const DibHeader header = ReadDibHeader(record.Span(record.U32(16), record.U32(20)), kMostPicturePixels);
    return static_cast<std::uint64_t>(header.width * header.height);
}

void CreateMonochromeBrush(const PictureFields& record, MetafilePlayback& playback) {
    playback.Create(record.U32(8), DrawingObject::Brush(PatternPixels(record)));
}

// A pattern of palette indices, or of one bit a pixel, is converted at every fill.
void CreatePatternBrush(const PictureFields& record, MetafilePlayback& playback) {
    constexpr std::uint32_t kPaletteIndices = 1;
    const DibHeader header = ReadDibHeader(record.Span(record.U32(16), record.U32(20)), kMostPicturePixels);
    const bool again = record.U32(12) == kPaletteIndices || header.bitCount == 1;
    playback.Create(record.U32(8), DrawingObject::Brush(again ? PatternPixels(record) : 0));
}

// Its height at 12 and its width at 16, the larger of them.
void CreateFont(const PictureFields& record, MetafilePlayback& playback) {
    const double height = std::abs(record.I32(12) * 1.0), width = std::abs(record.I32(16) * 1.0);
    playback.Create(record.U32(8), DrawingObject::Font(std::max(height, width)));
}

// The length of the lines through `count` points from `at`, each two numbers of `unit` bytes, from the current
// position on. Figures apart are taken as joined, and a polygon's closing line is no longer than the rest: `closed`
// counts them twice.
void LinesThrough(const PictureFields& record, MetafilePlayback& playback, std::uint64_t at, std::uint64_t count,
                  std::uint8_t unit, bool closed = false) {
    double length = 0, lastX = 0, lastY = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t point = at + 2 * unit * i;
        const double x = unit == 4 ? record.I32(point) : record.I16(point);
        const double y = unit == 4 ? record.I32(point + 4) : record.I16(point + 2);
        length += i == 0 ? playback.FromPosition(x, y) : std::hypot(x - lastX, y - lastY);
        playback.Reached(x, y);
        lastX = x, lastY = y;
    }
    playback.Lines(closed ? 2 * length : length);
}

std::uint8_t PointUnit(const PictureFields& record) { return record.U32(0) < 85 ? 8 : 4; }

// The points counted at 24, or at 28 behind the figures.
void StrokePoints(const PictureFields& record, MetafilePlayback& playback) {
    playback.Stroke(record.U32(24));
    LinesThrough(record, playback, 28, record.U32(24), PointUnit(record) / 2,
                 record.U32(0) == 3 || record.U32(0) == 86);
}

void StrokeFigures(const PictureFields& record, MetafilePlayback& playback) {
    playback.Stroke(record.U32(28));
    LinesThrough(record, playback, 32 + 4 * std::uint64_t{record.U32(24)}, record.U32(28), PointUnit(record) / 2,
                 record.U32(0) == 8 || record.U32(0) == 91);
}

void MoveTo(const PictureFields& record, MetafilePlayback& playback) {
    playback.Reached(record.I32(8), record.I32(12));
}

void LineTo(const PictureFields& record, MetafilePlayback& playback) {
    playback.Stroke();
    LinesThrough(record, playback, 8, 1, 4);
}

void BeginPath(const PictureFields&, MetafilePlayback& playback) { playback.BeginPath(); }

// A figure closes from the current position to its first point, both points that lines have reached.
void CloseFigure(const PictureFields&, MetafilePlayback& playback) { playback.Lines(playback.ReachedAcross()); }

void StrokePath(const PictureFields&, MetafilePlayback& playback) {
    playback.Stroke();
    playback.StrokePath();
}

// A rectangle's or a path's outline, at least.
void FillStroke(const PictureFields&, MetafilePlayback& playback) {
    playback.Fill();
    playback.Stroke(5);
}

void FillStrokePath(const PictureFields& record, MetafilePlayback& playback) {
    FillStroke(record, playback);
    playback.StrokePath();
}

void Rectangle(const PictureFields& record, MetafilePlayback& playback) {
    FillStroke(record, playback);
    const double left = record.I32(8), top = record.I32(12), right = record.I32(16), bottom = record.I32(20);
    playback.Rectangle(left, top, right, bottom);
    playback.Reached(left, top), playback.Reached(right, bottom);
    playback.Lines(2 * (std::abs(right - left) + std::abs(bottom - top)));
}

// The box of `count` points from `at`, each two numbers of `unit` bytes.
void PolygonOf(const PictureFields& record, MetafilePlayback& playback, std::uint64_t at, std::uint64_t count,
               std::uint8_t unit) {
    if (count == 0) return;
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t point = at + 2 * unit * i;
        const double x = unit == 4 ? record.I32(point) : record.I16(point);
        const double y = unit == 4 ? record.I32(point + 4) : record.I16(point + 2);
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    playback.Polygon(left, top, right, bottom);
}

// The points counted at 24 from 28, of 8 bytes or 4.
void FilledPolygon(const PictureFields& record, MetafilePlayback& playback) {
    PolygonOf(record, playback, 28, record.U32(24), record.U32(0) == 3 ? 4 : 2);
    playback.Fill();
    StrokePoints(record, playback);
}

// The figures counted at 24 and the points at 28, behind the figures' counts.
void FilledPolygons(const PictureFields& record, MetafilePlayback& playback) {
    PolygonOf(record, playback, 32 + 4 * std::uint64_t{record.U32(24)}, record.U32(28), record.U32(0) == 8 ? 4 : 2);
    playback.Fill();
    StrokeFigures(record, playback);
}

void Fill(const PictureFields&, MetafilePlayback& playback) { playback.Fill(); }

// Its own brush at 28.
void FillRegion(const PictureFields& record, MetafilePlayback& playback) { playback.FillWith(record.U32(28)); }

// The count of characters of its text at 44, or of each of the texts counted at 36, 40 bytes from 40 on.
void Text(const PictureFields& record, MetafilePlayback& playback) { playback.Text(record.U32(44)); }

void Texts(const PictureFields& record, MetafilePlayback& playback) {
    for (std::uint64_t i = 0; i < record.U32(36); ++i) playback.Text(record.U32(40 + 40 * i + 8));
}

// The box of a curve at 8.
void Curve(const PictureFields& record, MetafilePlayback& playback) {
    playback.Curve(record.I32(8), record.I32(12), record.I32(16), record.I32(20));
}

void FilledCurve(const PictureFields& record, MetafilePlayback& playback) {
    Curve(record, playback);
    playback.Fill();
}

// Its corners are ellipses of the size behind the box.
void RoundRectangle(const PictureFields& record, MetafilePlayback& playback) {
    FilledCurve(record, playback);
    playback.Curve(0, 0, record.I32(24), record.I32(28));
}

// A centre and a radius; a line from the current position to its start.
void AngleArc(const PictureFields& record, MetafilePlayback& playback) {
    const double x = record.I32(8), y = record.I32(12), radius = record.U32(16);
    playback.Lines(playback.FromPosition(x, y) + radius);
    playback.Curve(x - radius, y - radius, x + radius, y + radius);
}

// A line from the current position to its start, on the box at 8.
void ArcTo(const PictureFields& record, MetafilePlayback& playback) {
    const double left = record.I32(8), top = record.I32(12), right = record.I32(16), bottom = record.I32(20);
    playback.Lines(std::max(playback.FromPosition(left, top), playback.FromPosition(right, bottom)));
    playback.Curve(left, top, right, bottom);
}

// The destination's corner at 24 and its size at 32; a brush may fill it.
void Blit(const PictureFields& record, MetafilePlayback& playback) {
    const double x = record.I32(24), y = record.I32(28);
    playback.Blit(x, y, x + record.I32(32), y + record.I32(36));
    playback.Fill();
}

// MaskBlt makes its bitmaps of the destination's size as the record gives it.
void MaskBlit(const PictureFields& record, MetafilePlayback& playback) {
    Blit(record, playback);
    playback.MaskedBlit(record.I32(32), record.I32(36));
}

void PatternBlit(const PictureFields&, MetafilePlayback& playback) { playback.Fill(); }

// Three corners of the destination at 24; the fourth completes the parallelogram. The platform maps the source's
// rectangle, its size at 56, onto it and hands that size to MaskBlt.
void ParallelogramBlit(const PictureFields& record, MetafilePlayback& playback) {
    double lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
    const double x0 = record.I32(24), y0 = record.I32(28), x1 = record.I32(32), y1 = record.I32(36);
    const double x2 = record.I32(40), y2 = record.I32(44);
    for (const auto& [x, y] : {std::pair(x0, y0), {x1, y1}, {x2, y2}, {x1 + x2 - x0, y1 + y2 - y0}}) {
        lowX = std::min(lowX, x), highX = std::max(highX, x);
        lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
    playback.Blit(lowX, lowY, highX, highY);
    playback.MaskedBlit(record.I32(56), record.I32(60));
}

constexpr EmfRecord kEmfRecords[] = {
    {.type = 2, .shortest = 28, .layout = Layout::kPoints, .unit = 8, .play = StrokePoints},        // POLYBEZIER
    {.type = 3, .shortest = 28, .layout = Layout::kPoints, .unit = 8, .play = FilledPolygon},       // POLYGON
    {.type = 4, .shortest = 28, .layout = Layout::kPoints, .unit = 8, .play = StrokePoints},        // POLYLINE
    {.type = 5, .shortest = 28, .layout = Layout::kPoints, .unit = 8, .play = StrokePoints},        // POLYBEZIERTO
    {.type = 6, .shortest = 28, .layout = Layout::kPoints, .unit = 8, .play = StrokePoints},        // POLYLINETO
    {.type = 7, .shortest = 32, .layout = Layout::kPolyPoints, .unit = 8, .play = StrokeFigures},   // POLYPOLYLINE
    {.type = 8, .shortest = 32, .layout = Layout::kPolyPoints, .unit = 8, .play = FilledPolygons},  // POLYPOLYGON
    {.type = 9, .shortest = 16, .play = SetWindowExtent},                                           // SETWINDOWEXTEX
    {.type = 10, .shortest = 16, .play = SetWindowOrigin},                                          // SETWINDOWORGEX
    {.type = 11, .shortest = 16, .play = SetViewportExtent},                                        // SETVIEWPORTEXTEX
    {.type = 12, .shortest = 16, .play = SetViewportOrigin},                                        // SETVIEWPORTORGEX
    {.type = 13, .shortest = 16},                                                                   // SETBRUSHORGEX
    {.type = 14, .shortest = 20, .layout = Layout::kEnd},                                           // EOF
    {.type = 15, .shortest = 20},                                                                   // SETPIXELV
    {.type = 16, .shortest = 12},                                                                   // SETMAPPERFLAGS
    {.type = 17, .shortest = 12, .play = SetMapMode},                                               // SETMAPMODE
    {.type = 18, .shortest = 12},                                                                   // SETBKMODE
    {.type = 19, .shortest = 12},                                                                   // SETPOLYFILLMODE
    {.type = 20, .shortest = 12},                                                                   // SETROP2
    {.type = 21, .shortest = 12},                                                                   // SETSTRETCHBLTMODE
    {.type = 22, .shortest = 12},                                                                   // SETTEXTALIGN
    {.type = 23, .shortest = 32},                                                                // SETCOLORADJUSTMENT
    {.type = 24, .shortest = 12},                                                                // SETTEXTCOLOR
    {.type = 25, .shortest = 12},                                                                // SETBKCOLOR
    {.type = 26, .shortest = 16},                                                                // OFFSETCLIPRGN
    {.type = 27, .shortest = 16, .play = MoveTo},                                                // MOVETOEX
    {.type = 29, .shortest = 24},                                                                // EXCLUDECLIPRECT
    {.type = 30, .shortest = 24},                                                                // INTERSECTCLIPRECT
    {.type = 31, .shortest = 24, .play = ScaleViewportExtent},                                   // SCALEVIEWPORTEXTEX
    {.type = 32, .shortest = 24, .play = ScaleWindowExtent},                                     // SCALEWINDOWEXTEX
    {.type = 33, .shortest = 8, .play = SaveState},                                              // SAVEDC
    {.type = 34, .shortest = 12, .play = RestoreState},                                          // RESTOREDC
    {.type = 35, .shortest = 32, .play = SetWorldTransform},                                     // SETWORLDTRANSFORM
    {.type = 36, .shortest = 36, .play = ModifyWorldTransform},                                  // MODIFYWORLDTRANSFORM
    {.type = 37, .shortest = 12, .objectAt = 8, .orStock = true, .play = SelectObject},          // SELECTOBJECT
    {.type = 38, .shortest = 28, .objectAt = 8, .play = CreatePen},                              // CREATEPEN
    {.type = 39, .shortest = 24, .objectAt = 8, .play = CreateBrush},                            // CREATEBRUSHINDIRECT
    {.type = 40, .shortest = 12, .objectAt = 8, .play = DeleteObject},                           // DELETEOBJECT
    {.type = 41, .shortest = 28, .play = AngleArc},                                              // ANGLEARC
    {.type = 42, .shortest = 24, .play = FilledCurve},                                           // ELLIPSE
    {.type = 43, .shortest = 24, .play = Rectangle},                                             // RECTANGLE
    {.type = 44, .shortest = 32, .play = RoundRectangle},                                        // ROUNDRECT
    {.type = 45, .shortest = 40, .play = Curve},                                                 // ARC
    {.type = 46, .shortest = 40, .play = FilledCurve},                                           // CHORD
    {.type = 47, .shortest = 40, .play = FilledCurve},                                           // PIE
    {.type = 48, .shortest = 12, .objectAt = 8, .orStock = true},                                // SELECTPALETTE
    {.type = 49, .shortest = 16, .layout = Layout::kPalette, .objectAt = 8},                     // CREATEPALETTE
    {.type = 50, .shortest = 20, .layout = Layout::kPaletteEntries, .objectAt = 8},              // SETPALETTEENTRIES
    {.type = 51, .shortest = 16, .objectAt = 8},                                                 // RESIZEPALETTE
    {.type = 53, .shortest = 24, .play = Fill},                                                  // EXTFLOODFILL
    {.type = 54, .shortest = 16, .play = LineTo},                                                // LINETO
    {.type = 55, .shortest = 40, .play = ArcTo},                                                 // ARCTO
    {.type = 56, .shortest = 28, .layout = Layout::kPolyDraw, .unit = 8, .play = StrokePoints},  // POLYDRAW
    {.type = 57, .shortest = 12},                                                                // SETARCDIRECTION
    {.type = 58, .shortest = 12},                                                                // SETMITERLIMIT
    {.type = 59, .shortest = 8, .play = BeginPath},                                              // BEGINPATH
    {.type = 61, .shortest = 8, .play = CloseFigure},                                            // CLOSEFIGURE
    {.type = 62, .shortest = 24, .play = Fill},                                                  // FILLPATH
    {.type = 63, .shortest = 24, .play = FillStrokePath},                                        // STROKEANDFILLPATH
    {.type = 64, .shortest = 24, .play = StrokePath},                                            // STROKEPATH
    {.type = 67, .shortest = 12},                                                                // SELECTCLIPPATH
    {.type = 70, .shortest = 12, .layout = Layout::kComment},                                    // GDICOMMENT
    {.type = 71, .shortest = 32, .layout = Layout::kRegion, .unit = 32, .objectAt = 28, .play = FillRegion},  // FILLRGN
    {.type = 72,
     .shortest = 40,
     .layout = Layout::kRegion,
     .unit = 40,
     .objectAt = 28,
     .play = FillRegion},                                                                  // FRAMERGN
    {.type = 73, .shortest = 28, .layout = Layout::kRegion, .unit = 28},                   // INVERTRGN
    {.type = 74, .shortest = 28, .layout = Layout::kRegion, .unit = 28, .play = Fill},     // PAINTRGN
    {.type = 75, .shortest = 16, .layout = Layout::kClipRegion},                           // EXTSELECTCLIPRGN
    {.type = 76, .shortest = 100, .bitmap = {84, 80}, .blit = true, .play = PatternBlit},  // BITBLT
    {.type = 77, .shortest = 108, .bitmap = {84, 80}, .blit = true, .play = Blit},         // STRETCHBLT
    {.type = 78, .shortest = 128, .bitmap = {84, 80}, .mask = {112, 108}, .blit = true, .play = MaskBlit},  // MASKBLT
    {.type = 79,
     .shortest = 140,
     .bitmap = {96, 92},
     .mask = {124, 120},
     .blit = true,
     .play = ParallelogramBlit},                                      // PLGBLT
    {.type = 80, .shortest = 76, .bitmap = {48, 64}, .scansAt = 72},  // SETDIBITSTODEVICE
    {.type = 81, .shortest = 80, .bitmap = {48, 64}},                 // STRETCHDIBITS
    {.type = 82,
     .shortest = 104,
     .objectAt = 8,
     .play = CreateFont},  // EXTCREATEFONTINDIRECTW, as far as the face name
    {.type = 83, .shortest = 76, .layout = Layout::kText, .unit = 1, .play = Text},                  // EXTTEXTOUTA
    {.type = 84, .shortest = 76, .layout = Layout::kText, .unit = 2, .play = Text},                  // EXTTEXTOUTW
    {.type = 85, .shortest = 28, .layout = Layout::kPoints, .unit = 4, .play = StrokePoints},        // POLYBEZIER16
    {.type = 86, .shortest = 28, .layout = Layout::kPoints, .unit = 4, .play = FilledPolygon},       // POLYGON16
    {.type = 87, .shortest = 28, .layout = Layout::kPoints, .unit = 4, .play = StrokePoints},        // POLYLINE16
    {.type = 88, .shortest = 28, .layout = Layout::kPoints, .unit = 4, .play = StrokePoints},        // POLYBEZIERTO16
    {.type = 89, .shortest = 28, .layout = Layout::kPoints, .unit = 4, .play = StrokePoints},        // POLYLINETO16
    {.type = 90, .shortest = 32, .layout = Layout::kPolyPoints, .unit = 4, .play = StrokeFigures},   // POLYPOLYLINE16
    {.type = 91, .shortest = 32, .layout = Layout::kPolyPoints, .unit = 4, .play = FilledPolygons},  // POLYPOLYGON16
    {.type = 92, .shortest = 28, .layout = Layout::kPolyDraw, .unit = 4, .play = StrokePoints},      // POLYDRAW16
    {.type = 93, .shortest = 32, .objectAt = 8, .bitmap = {16, 12}, .play = CreateMonochromeBrush},  // CREATEMONOBRUSH
    {.type = 94,
     .shortest = 32,
     .objectAt = 8,
     .bitmap = {16, 12},
     .play = CreatePatternBrush},  // CREATEDIBPATTERNBRUSHPT
    {.type = 95,
     .shortest = 52,
     .layout = Layout::kPenStyles,
     .objectAt = 8,
     .play = CreateExtendedPen},                                                          // EXTCREATEPEN
    {.type = 96, .shortest = 40, .layout = Layout::kPolyText, .unit = 1, .play = Texts},  // POLYTEXTOUTA
    {.type = 97, .shortest = 40, .layout = Layout::kPolyText, .unit = 2, .play = Texts},  // POLYTEXTOUTW
    {.type = 98, .shortest = 12},                                                         // SETICMMODE
    {.type = 99, .shortest = 340, .objectAt = 8},  // CREATECOLORSPACE, its whole logical colour space
    {.type = 100, .shortest = 12, .objectAt = 8},  // SETCOLORSPACE
    {.type = 101, .shortest = 12, .objectAt = 8},  // DELETECOLORSPACE
    {.type = 104, .shortest = 48},                 // PIXELFORMAT
    {.type = 114, .shortest = 108, .bitmap = {84, 80}, .blit = true, .section = true},  // ALPHABLEND
    {.type = 115, .shortest = 12},                                                      // SETLAYOUT
    {.type = 116, .shortest = 108, .bitmap = {84, 80}, .blit = true},                   // TRANSPARENTBLT
    {.type = 118, .shortest = 36, .layout = Layout::kGradient},                         // GRADIENTFILL
    {.type = 120, .shortest = 16},                                                      // SETTEXTJUSTIFICATION
    {.type = 122, .shortest = 12, .objectAt = 8},  // CREATECOLORSPACEW, whose record is passed over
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

// The player makes a DIB section of the bitmap's header and copies as many bytes as the record gives the bits into it,
// without a look at whether the section was made or holds them. A section is made only of colours given as RGB or as
// palette indices, one plane, and 1, 4, 8, 16, 24 or 32 bits a pixel uncompressed, or 16 or 32 as bit fields of RGB
// colours with three masks, which the platform reads behind the first 40 bytes of any header but the oldest.
void CheckSectionBitmap(const PictureFields& record, EmfBitmapFields fields) {
    constexpr std::uint32_t kRgb = 0, kBitFields = 3, kRgbColors = 0, kPaletteIndices = 1;
    const std::uint32_t headerAt = record.U32(fields.fieldsAt);
    if (headerAt == 0) return;  // the player draws nothing
    const DibHeader header = ReadDibHeader(record.Span(headerAt, record.U32(fields.fieldsAt + 4)), kMostPicturePixels);
    const std::uint32_t usage = record.U32(fields.usageAt);
    const bool core = header.headerSize == kCoreHeaderSize;
    const auto masked = [&] {
        if (core || usage != kRgbColors || (header.bitCount != 16 && header.bitCount != 32)) return false;
        for (std::uint64_t at = headerAt + 40; at < headerAt + 52; at += 4) {
            if (record.U32(at) == 0) return false;
        }
        return true;
    };
    const std::uint32_t count = header.bitCount;
    Expect((core || header.headerSize >= 40) && usage <= kPaletteIndices &&
           record.U16(headerAt + (core ? 8 : 12)) == 1);
    Expect(count == 1 || count == 4 || count == 8 || count == 16 || count == 24 || count == 32);
    Expect(header.compression == kRgb || (header.compression == kBitFields && masked()));
    Expect(record.U32(fields.fieldsAt + 12) <= header.RowBytes() * static_cast<std::uint64_t>(header.height));
}

// A MaskBlt or PlgBlt without a mask, as GDI writes one, or without a bitmap: the player reads the record itself as
// the header, its size as the width and its bounds' left as the height of a bitmap, and MaskBlt makes a pattern of a
// mask at 4 bytes a pixel (a record of 172 bytes whose bounds begin 2^20 pixels right took 2 s and 2 GB a conversion;
// one of a bitmap of 40 by 40, as GDI records it 3,000 pixels right, 0.3 s and 280 MB). The players are handed a
// record that would so make more than kMostBitmapOfItself pixels with a left of 0, which makes none (EmfForPlayers);
// the bounds reach nothing else on the device. Where the bounds' top gives the header a plane and a bit count that
// the platform takes, it reads the colours behind the record's first 78 or 79 bytes, and the rows from its start.
constexpr std::uint64_t kMostBitmapOfItself = 1 << 24;

bool MakesBitmapOfItself(const PictureFields& record, EmfBitmapFields fields) {
    return record.U32(fields.fieldsAt) == 0 &&
           record.U32(4) * static_cast<std::uint64_t>(std::abs(std::int64_t{record.I32(8)})) > kMostBitmapOfItself;
}

void CheckRecordAsBitmap(const PictureFields& record, EmfBitmapFields fields) {
    if (record.U32(fields.fieldsAt) != 0 || MakesBitmapOfItself(record, fields)) return;
    const std::uint64_t width = record.U32(4), height = std::abs(std::int64_t{record.I32(8)});
    const std::uint16_t planes = record.U16(12), count = record.U16(14);
    if (planes == 0 || (count != 1 && count != 4 && count != 8 && count != 16 && count != 24 && count != 32)) return;
    if (count <= 8) Expect(record.Holds(record.U32(0), std::uint64_t{4} << count));
    Expect(record.Holds(record.U32(fields.fieldsAt + 8), (width * count + 31) / 32 * 4 * height));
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
        case Layout::kEnd:
            if (const std::uint32_t entries = record.U32(8); entries != 0)
                RequireArray(record, record.U32(12), entries, 4);
            return;
    }
}

const EmfRecord* Find(std::uint32_t type) {
    for (const EmfRecord& kind : kEmfRecords) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

}  // namespace

// The player leaves the states that a metafile saved and did not restore on the device, above the host's: the host's
// next RestoreDC would take one of them, with the metafile's transform and objects that it has deleted. The players
// are handed such a metafile with a RESTOREDC before its end that takes the device back to where it began.
std::optional<std::vector<std::uint8_t>> EmfForPlayers(Bytes file) {
    constexpr std::uint32_t kEnd = 14, kSave = 33, kRestore = 34;
    const PictureFields fields(file);
    std::optional<std::vector<std::uint8_t>> handed;
    std::int64_t saved = 0;  // the checks passed only restores of the metafile's own saves
    for (std::uint64_t at = 0; at < file.size();) {
        const std::uint32_t type = fields.U32(at);
        const PictureFields record(fields.Span(at, fields.U32(at + 4)));
        if (const EmfRecord* kind = Find(type);
            kind != nullptr && kind->mask.fieldsAt != 0 &&
            (MakesBitmapOfItself(record, kind->bitmap) || MakesBitmapOfItself(record, kind->mask))) {
            if (!handed) handed.emplace(file.begin(), file.end());
            std::fill_n(handed->begin() + static_cast<std::ptrdiff_t>(at + 8), 4, 0);
        }
        if (type == kSave) ++saved;
        if (type == kRestore) saved += std::min(0, record.I32(8));
        if (type == kEnd) {
            if (saved > 0) {
                if (!handed) handed.emplace(file.begin(), file.end());
                const std::uint8_t restore[12] = {kRestore, 0, 0, 0, 12, 0, 0, 0};
                handed->insert(handed->begin() + static_cast<std::ptrdiff_t>(at), std::begin(restore),
                               std::end(restore));
                PutLittleEndian32(*handed, at + 8, static_cast<std::uint32_t>(-saved));
                // The header counts the bytes at 48 and the records at 52.
                PutLittleEndian32(*handed, 48, fields.U32(48) + 12);
                PutLittleEndian32(*handed, 52, fields.U32(52) + 1);
            }
            break;
        }
        at += record.size();
    }
    return handed;
}

void CheckEmfRecord(const PictureFields& record, std::uint32_t type, MetafilePlayback& playback) {
    constexpr std::uint32_t kStock = 0x80000000;
    if (const EmfRecord* found = Find(type)) {
        const EmfRecord& kind = *found;
        Expect(record.size() >= kind.shortest);
        CheckArrays(record, kind);
        if (kind.objectAt != 0) {
            const std::uint32_t object = record.U32(kind.objectAt);
            Expect(object < playback.objects() || (kind.orStock && (object & kStock) != 0));
        }
        const std::uint64_t rows = kind.scansAt != 0 ? record.U32(kind.scansAt) : UINT64_MAX;
        if (kind.bitmap.fieldsAt != 0)
            CheckEmfBitmap(record, kind.bitmap.fieldsAt, kind.bitmap.usageAt, kind.blit, rows);
        if (kind.mask.fieldsAt != 0) {
            CheckEmfBitmap(record, kind.mask.fieldsAt, kind.mask.usageAt, true, rows);
            CheckRecordAsBitmap(record, kind.bitmap);
            CheckRecordAsBitmap(record, kind.mask);
        }
        if (kind.section) CheckSectionBitmap(record, kind.bitmap);
        if (kind.play != nullptr) kind.play(record, playback);
    }
}

}  // namespace fixtara
