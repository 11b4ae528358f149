#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/picture/gdi.h"
#include "foundation/picture/picture_check.h"
#include "foundation/picture/picture_list.h"
#include "support/expect.h"
#include "support/host.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/recorded_metafiles.h"

namespace fixtara {
namespace {

constexpr COLORREF kOrange = RGB(200, 100, 50);

// Monochrome brushes and masks, as GDI records them, convert to every format that a picture converts to.
TEST(Metafile, OfMonochromeBrushesAndMasksConvertsInEveryFormat) {
    const GdiplusSession session;
    for (const auto& [name, file] : MonochromeMetafiles()) {
        PictureList list;
        Variant bytes = BytesToVariant(file);
        ASSERT_EQ(CODE_OF(list.AddPictureFromSafearray(&bytes)), S_OK) << name;
        for (const PictureFormat format : {PF_WMF, PF_EMF})
            EXPECT_EQ(CODE_OF(list.GetPictureAsSafearray(format, 0)), E_FAIL) << name;
        for (const PictureFormat format : {PF_BMP, PF_PNG, PF_JPG, PF_GIF, PF_TIF}) {
            const Pixels pixels = Decode(RecordIn(list.GetPictureAsSafearray(format, 0)));
            EXPECT_TRUE(pixels.Shows(kOrange, pixels.width / 2, pixels.height / 2, 0, 8)) << name << ' ' << format;
        }
    }
}

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// An EMF of an inch on a reference device of 96 pixels an inch, drawn at 96 pixels: a logical unit is a pixel on the
// device until its records map it otherwise. Its table holds 4 objects.
Record InchEmf(const Record& records) {
    return Record()
        .I32(1, 88, 0, 0, 95, 95, 0, 0, 2540, 2540, 0x464D4520, 0x10000, 88 + records.size() + 20, 3)
        .U16(4, 0)
        .I32(0, 0, 0, 960, 960, 254, 254)
        .Add(records)
        .Add(EmfEnd());
}

Record Ellipse(std::int32_t side) { return Record().I32(42, 24, 0, 0, side, side); }
Record World(float scale) { return Record().I32(35, 32, Bits(scale), 0, 0, Bits(scale), 0, 0); }
// A world transform that moves each point down by as much as it lies right of 0.
Record Sheared() { return Record().I32(35, 32, Bits(1), Bits(1), 0, Bits(1), 0, 0); }
Record Rectangle(std::int32_t width, std::int32_t height) { return Record().I32(43, 24, 0, 0, width, height); }
Record Anisotropic(std::int32_t window, std::int32_t viewport) {
    return Record().I32(17, 12, 8).I32(9, 16, window, window).I32(11, 16, viewport, viewport);
}
Record Pen(std::int32_t width) { return Record().I32(38, 28, 1, 0, width, 0, 0).I32(37, 12, 1).I32(54, 16, 9, 9); }
Record Font(std::int32_t height, std::uint32_t characters) {
    Record text = Record().I32(84, 76 + 4 * ((2 * characters + 3) / 4), 0, 0, 9, 9, 1, Bits(1), Bits(1), 0, 0);
    text.I32(characters, 76, 0, 0, 0, 9, 9, 0).Zeros(4 * ((2 * characters + 3) / 4));
    return Record().I32(82, 104, 1, height).Zeros(88).I32(37, 12, 1).Add(text);
}
// A blit of a pixel through a monochrome mask onto `width` by `height`, as MaskBlt or, with `parallelogram`, PlgBlt,
// whose source's rectangle is `source` wide and high.
Record MaskedBlit(std::int32_t width, std::int32_t height, bool parallelogram = false, std::int32_t source = 1) {
    const Record bitmap = Record().I32(40, 1, 1).U16(1, 32).I32(0, 4, 0, 0, 0, 0).I32(0x00C86432);
    const Record mask = Record().I32(40, 1, 1).U16(1, 1).I32(0, 4, 0, 0, 0, 0).I32(0x80);
    const Record identity = Record().I32(Bits(1), 0, 0, Bits(1), 0, 0);
    Record record = Record().I32(parallelogram ? 79 : 78, 0, 0, 0, width - 1, height - 1);
    if (parallelogram)
        record.I32(0, 0, width, 0, 0, height, 0, 0, source, source).Add(identity).I32(0);
    else
        record.I32(0, 0, width, height, 0xCCAA0020, 0, 0).Add(identity).I32(0);
    const std::uint32_t at = static_cast<std::uint32_t>(record.size()) + 48;
    record.I32(0, at, 40, at + 40, 4, 0, 0, 2, at + 44, 40, at + 84, 4).Add(bitmap).Add(mask);
    record[4] = static_cast<std::uint8_t>(record.size());
    return record;
}
// A monochrome pattern of 1,024 by 1,024 selected, then that many rectangles.
Record PatternFills(int rectangles) {
    constexpr std::uint32_t kBits = 128 * 1024;
    Record records = Record().I32(93, 32 + 40 + kBits, 1, 2, 32, 40, 72, kBits);
    records.I32(40, 1024, 1024).U16(1, 1).I32(0, kBits, 0, 0, 0, 0).Zeros(kBits).I32(37, 12, 1);
    for (int i = 0; i < rectangles; ++i) records.I32(43, 24, 0, 0, 9, 9);
    return records;
}

// A placeable WMF whose first object is a pattern of 1,024 by 1,024 pixels of a bit, selected, then that many
// rectangles.
Record WmfPatternFills(int rectangles) {
    constexpr std::uint32_t kBits = 128 * 1024;
    Record records = Record().I32(3 + (4 + 48 + kBits) / 2).U16(0x0142, 5, 0);
    records.I32(40, 1024, 1024).U16(1, 1).I32(0, kBits, 0, 0, 2, 0).I32(0, 0xFFFFFF).Zeros(kBits);
    records.I32(4).U16(0x012D, 0);
    for (int i = 0; i < rectangles; ++i) records.I32(7).U16(0x041B, 9, 9, 0, 0);
    return PlaceableMetafile(100, 100, 96, records, 1);
}

// A placeable WMF of 100 units at 96 an inch, drawn at 100 pixels, whose window is then a unit: a unit is 100 pixels.
Record MagnifiedWmf(const Record& records) {
    return PlaceableMetafile(100, 100, 96, Record().I32(5).U16(0x020C, 1, 1).Add(records), 2);
}

// Each size at the bound that it lands on, on the device, and just past it.
TEST(MetafileCheck, BoundsEachSizeWhereItLandsOnTheDevice) {
    constexpr std::int32_t kSide = 1 << 17, kPen = 1 << 12;
    const auto past = [](const Record& file) { return std::pair(file, CTL_E_INVALIDPICTURE); };
    const auto within = [](const Record& file) { return std::pair(file, S_OK); };
    // Two pens of a unit, the first deleted, and one of 41 units, which takes its place.
    const auto pen = [](std::uint16_t width) { return Record().I32(8).U16(0x02FA, 0, width, 0, 0, 0); };
    const Record wmfPens = pen(1).Add(pen(1)).I32(4).U16(0x01F0, 0).Add(pen(41));
    // A triangle from `height` above 0 to as far below it, twice `height` high.
    const auto polygon = [](std::int32_t height) {
        return Record().I32(3, 52, 0, 0, 0, 0, 3, 0, -height, 1, height, 2, 0);
    };
    // A pen of 4,096 pixels drawing a line of that many points.
    const auto widePolyline = [](std::uint32_t points) {
        Record line =
            Record().I32(38, 28, 1, 0, kPen, 0, 0).I32(37, 12, 1).I32(87, 28 + 4 * points, 0, 0, 0, 0, points);
        for (std::uint32_t i = 0; i < points; ++i) line.U16(i % 2, 0);
        return line;
    };
    const std::pair<Record, HRESULT> cases[] = {
        within(InchEmf(Ellipse(kSide))),
        past(InchEmf(Ellipse(kSide + 1))),
        past(InchEmf(Record().I32(42, 24, -kSide, 0, 1, 1))),
        past(InchEmf(Record().I32(45, 40, 0, 0, kSide + 1, 9, 0, 0, 0, 0))),  // an arc
        past(InchEmf(Record().I32(47, 40, 0, 0, 9, kSide + 1, 0, 0, 0, 0))),  // a pie
        within(InchEmf(Record().I32(41, 28, 0, 0, kSide / 2, 0, 0))),         // an angle arc's radius
        past(InchEmf(Record().I32(41, 28, 0, 0, kSide / 2 + 1, 0, 0))),
        past(InchEmf(Record().I32(44, 32, 0, 0, 9, 9, kSide + 1, 1))),      // rounded corners
        past(InchEmf(Record().I32(42, 24, 1 << 27, 0, (1 << 27) + 1, 1))),  // beyond the device's reach
        // magnified 64 times by the viewport, the world transform, or a scaled viewport; restored, or ignored
        within(InchEmf(Anisotropic(1, 64).Add(Ellipse(kSide / 64)))),
        past(InchEmf(Anisotropic(1, 64).Add(Ellipse(kSide / 64 + 1)))),
        past(InchEmf(World(64).Add(Ellipse(kSide / 64 + 1)))),
        past(InchEmf(Record().I32(17, 12, 8).I32(31, 24, 64, 1, 64, 1).Add(Ellipse(kSide / 64 + 1)))),
        within(InchEmf(Record().I32(33, 8).Add(World(64)).I32(34, 12, -1).Add(Ellipse(kSide)))),
        past(InchEmf(Record().I32(33, 8).Add(World(64)).I32(34, 12, -2).Add(Ellipse(kSide)))),
        within(InchEmf(Record().I32(9, 16, 1, 1).I32(11, 16, 64, 64).Add(Ellipse(kSide)))),  // not in MM_TEXT
        past(InchEmf(World(std::numeric_limits<float>::infinity()))),
        // wide pens, large fonts and their glyphs
        within(InchEmf(Pen(kPen))),
        past(InchEmf(Pen(kPen + 1))),
        past(InchEmf(World(2).Add(Pen(kPen / 2 + 1)))),
        within(InchEmf(widePolyline(kPen))),
        past(InchEmf(widePolyline(kPen + 1))),
        within(InchEmf(Font(-kPen, 16))),
        past(InchEmf(Font(-kPen - 1, 1))),
        past(InchEmf(Font(-kPen, 17))),
        // the destinations of blits, and the patterns that fills convert
        within(InchEmf(MaskedBlit(4096, 4096))),
        past(InchEmf(MaskedBlit(4097, 4096))),
        within(InchEmf(MaskedBlit(4096, 4096, true))),
        past(InchEmf(MaskedBlit(4096, 4097, true))),
        // as MaskBlt makes its bitmaps, of the size that it is given, however small it lands, and PlgBlt of the
        // source's
        within(InchEmf(World(1.0F / 64).Add(MaskedBlit(4096, 4096)))),
        past(InchEmf(World(1.0F / 64).Add(MaskedBlit(4096, 4097)))),
        within(InchEmf(MaskedBlit(9, 9, true, 4096))),
        past(InchEmf(MaskedBlit(9, 9, true, 4097))),
        within(InchEmf(PatternFills(64))),
        past(InchEmf(PatternFills(65))),
        within(WmfPatternFills(64)),
        past(WmfPatternFills(65)),
        // polygons, filled over all their height on the device
        within(InchEmf(polygon(1 << 25).Add(polygon(1 << 24)).Add(polygon(1 << 24)))),
        past(InchEmf(polygon(1 << 25).Add(polygon(1 << 24)).Add(polygon((1 << 24) + 1)))),
        // rectangles, clipped on the device unless the world transform shears them into polygons
        within(InchEmf(Sheared().Add(Rectangle(1 << 26, 1)).Add(Rectangle((1 << 26) - 2, 1)))),
        past(InchEmf(Sheared().Add(Rectangle(1 << 26, 1)).Add(Rectangle((1 << 26) - 1, 1)))),
        within(InchEmf(Rectangle(1 << 26, 1 << 26).Add(Rectangle(1 << 26, 1 << 26)).Add(Rectangle(1 << 26, 1 << 26)))),
        // and in a WMF
        within(MagnifiedWmf(Record().I32(7).U16(0x0418, 1310, 1310, 0, 0))),
        past(MagnifiedWmf(Record().I32(7).U16(0x0418, 1311, 1310, 0, 0))),
        past(MagnifiedWmf(Record().I32(11).U16(0x0830, 0, 0, 0, 0, 1311, 1, 0, 0))),  // a chord
        within(MagnifiedWmf(Record().I32(8).U16(0x02FA, 0, 40, 0, 0, 0).I32(4).U16(0x012D, 0))),
        past(MagnifiedWmf(Record().I32(8).U16(0x02FA, 0, 41, 0, 0, 0).I32(4).U16(0x012D, 0))),
        past(MagnifiedWmf(Record().I32(12).U16(0x02FB, 41, 0, 0, 0, 400, 0, 0, 0, 0).I32(4).U16(0x012D, 0))),
        // a new object takes the first free place
        past(MagnifiedWmf(Record(wmfPens).I32(4).U16(0x012D, 0))),
        within(MagnifiedWmf(Record(wmfPens).I32(4).U16(0x012D, 1))),
    };
    for (const auto& entry : cases) EXPECT_EQ(CODE_OF(CheckPictureFile(entry.first)), entry.second) << &entry - cases;
}

// An EMF like InchEmf on a reference device of `pixels` wide and high and `millimetres` across.
Record InchEmfOn(std::int32_t pixelsWide, std::int32_t pixelsHigh, std::int32_t millimetresWide,
                 std::int32_t millimetresHigh, const Record& records) {
    Record file = InchEmf(records);
    Record sizes = Record().I32(pixelsWide, pixelsHigh, millimetresWide, millimetresHigh);
    std::copy(sizes.begin(), sizes.end(), file.begin() + 72);
    return file;
}

Record ModifyWorld(float m11, float m22, float dx, std::uint32_t mode) {
    return Record().I32(36, 36, Bits(m11), 0, 0, Bits(m22), Bits(dx), 0, mode);
}
Record SaveDC() { return Record().I32(33, 8); }
Record RestoreDC(std::int32_t level) { return Record().I32(34, 12, level); }

// The device takes a world transform only where the platform, in its floats, finds an inverse, and keeps the one it
// has otherwise; the player leaves the window, the viewport and the reference device as the file gives them, and
// restores the states that the metafile saved.
TEST(MetafileCheck, MapsAsThePlayerDoes) {
    constexpr std::int32_t kSide = 1 << 17;
    constexpr std::uint32_t kLeft = 2, kRight = 3;
    const auto past = [](const Record& file) { return std::pair(file, CTL_E_INVALIDPICTURE); };
    const auto within = [](const Record& file) { return std::pair(file, S_OK); };
    const float denormal = std::numeric_limits<float>::denorm_min();
    const std::pair<Record, HRESULT> cases[] = {
        // a transform of nothing is refused and the one before stays
        within(InchEmf(World(64).Add(World(0)).Add(Ellipse(kSide / 64)))),
        past(InchEmf(World(64).Add(World(0)).Add(Ellipse(kSide / 64 + 1)))),
        // a determinant that is nothing in floats and not in the platform's wider registers, or nearly so
        past(InchEmf(World(64).Add(World(1e-30F)).Add(Ellipse(1)))),
        past(InchEmf(World(64).Add(World(1e-19F)).Add(Ellipse(1)))),
        past(InchEmf(World(denormal))),
        past(InchEmf(World(0x1p60F))),
        past(InchEmf(Record().I32(35, 32, Bits(1), Bits(1), Bits(1), Bits(1.0000001F), 0, 0))),
        within(InchEmf(World(0x1p-20F).Add(Ellipse(9)))),
        // a transform multiplied in first scales before it moves: from 2^26 on, twice as far, 2^27 is out of reach
        within(InchEmf(Record()
                           .I32(35, 32, Bits(1), 0, 0, Bits(1), Bits(0x1p26F), 0)
                           .Add(ModifyWorld(2, 2, 0, kLeft))
                           .Add(Ellipse(9)))),
        past(InchEmf(Record()
                         .I32(35, 32, Bits(1), 0, 0, Bits(1), Bits(0x1p26F), 0)
                         .Add(ModifyWorld(2, 2, 0, kRight))
                         .Add(Ellipse(9)))),
        // and onto the transform that the device holds, not the one it refused
        within(InchEmf(World(64).Add(World(0)).Add(ModifyWorld(2, 2, 0, kLeft)).Add(Ellipse(kSide / 128)))),
        past(InchEmf(World(64).Add(World(0)).Add(ModifyWorld(2, 2, 0, kLeft)).Add(Ellipse(kSide / 128 + 1)))),
        // a reference device of nothing, in pixels or in millimetres
        past(InchEmfOn(0, 960, 254, 254, Ellipse(9))),
        past(InchEmfOn(960, 0, 254, 254, Ellipse(9))),
        past(InchEmfOn(960, 960, 0, 254, Ellipse(9))),
        past(InchEmfOn(960, 960, 254, 0, Ellipse(9))),
        // a reference device of a pixel a millimetre: a unit is a millimetre, 3.78 pixels of the picture at 96 an inch
        within(InchEmfOn(1, 1, 1, 1, Ellipse(34000))),
        past(InchEmfOn(1, 1, 1, 1, Ellipse(35000))),
        // an isotropic window of a unit on the device's own viewport, up to 32,768 pixels; the device's own extents
        // scaled, which may pass 32 bits
        within(InchEmf(Record().I32(17, 12, 7).I32(9, 16, 1, 1).Add(Ellipse(kSide >> 15)))),
        past(InchEmf(Record().I32(17, 12, 7).I32(9, 16, 1, 1).Add(Ellipse((kSide >> 15) + 1)))),
        within(InchEmf(Record().I32(17, 12, 8).I32(32, 24, 2, 1, 2, 1).Add(Ellipse(9)))),
        past(InchEmf(Record().I32(17, 12, 7).I32(32, 24, 2, 1, 2, 1).Add(Ellipse(9)))),
        // the states that the metafile saved, counted back; the device's, which may be its host's, never
        within(InchEmf(SaveDC().Add(World(64)).Add(RestoreDC(-1)).Add(Ellipse(kSide)))),
        within(InchEmf(RestoreDC(0).Add(Ellipse(9)))),
        past(InchEmf(RestoreDC(-1))),
        past(InchEmf(SaveDC().Add(RestoreDC(-2)))),
        past(InchEmf(SaveDC().Add(RestoreDC(1)))),
        // the device takes back the transform it held when it saved, not one made of what the player saved
        past(InchEmf(
            World(64).Add(World(0)).Add(SaveDC()).Add(World(1)).Add(RestoreDC(-1)).Add(Ellipse(kSide / 64 + 1)))),
        // a WMF of more than 2,540 units an inch has a window of its box in HIMETRIC: at 5,080, two pixels a unit
        within(PlaceableMetafile(2000, 2000, 5080, Record().I32(8).U16(0x02FA, 0, 2040, 0, 0, 0).I32(4).U16(0x012D, 0),
                                 1)),
        past(PlaceableMetafile(2000, 2000, 5080, Record().I32(8).U16(0x02FA, 0, 2060, 0, 0, 0).I32(4).U16(0x012D, 0),
                               1)),
        // an EMF carried in a WMF is drawn where the WMF is, 2,048 pixels for its frame of an inch
        within(InchEmf(Ellipse(6200))),
        within(PlaceableWmfCarrying(2048, InchEmf(Ellipse(6100)))),
        past(PlaceableWmfCarrying(2048, InchEmf(Ellipse(6200)))),
    };
    for (const auto& entry : cases) EXPECT_EQ(CODE_OF(CheckPictureFile(entry.first)), entry.second) << &entry - cases;
}

// A geometric pen of 2 units: dashed by its own style, of `entries` in pixels, or by the platform's `style`.
Record DashedPen(std::uint32_t style, const Record& entries = {}) {
    constexpr std::uint32_t kGeometric = 0x10000;
    const auto count = static_cast<std::uint32_t>(entries.size() / 4);
    return Record()
        .I32(95, 52 + entries.size(), 1, 0, 0, 0, 0, kGeometric | style, 2, 0, 0, 0, count)
        .Add(entries)
        .I32(37, 12, 1);
}
Record MoveTo(std::int32_t x, std::int32_t y) { return Record().I32(27, 16, x, y); }
Record LineTo(std::int32_t x, std::int32_t y) { return Record().I32(54, 16, x, y); }

// Each dash of a wide pen is a shape of its own, drawn over the whole line, clipped or not.
TEST(MetafileCheck, CountsTheDashesOfWidePens) {
    constexpr std::int32_t kDashes = 1 << 18;
    constexpr std::uint32_t kUserStyle = 7, kDot = 2;
    const Record onOff = Record().I32(1, 1);  // a dash of a pixel and a gap of one: a dash a pixel
    const auto polyline = [](std::int32_t length) { return Record().I32(4, 44, 0, 0, 0, 0, 2, 0, 0, length, 0); };
    // a path of a line, stroked with the dashed pen selected after it was made
    const auto path = [&](std::int32_t length) {
        return Record()
            .I32(59, 8)
            .Add(MoveTo(0, 0))
            .Add(LineTo(length, 0))
            .I32(60, 8)
            .Add(DashedPen(kUserStyle, onOff))
            .I32(64, 24, 0, 0, 0, 0);
    };
    const std::pair<Record, HRESULT> cases[] = {
        {InchEmf(DashedPen(kUserStyle, onOff).Add(MoveTo(0, 0)).Add(LineTo(kDashes, 0))), S_OK},
        {InchEmf(DashedPen(kUserStyle, onOff).Add(MoveTo(0, 0)).Add(LineTo(kDashes + 1, 0))), CTL_E_INVALIDPICTURE},
        // from the farthest point that a line has reached
        {InchEmf(DashedPen(kUserStyle, onOff).Add(MoveTo(-9, 0)).Add(MoveTo(0, 0)).Add(LineTo(kDashes - 8, 0))),
         CTL_E_INVALIDPICTURE},
        {InchEmf(DashedPen(kUserStyle, onOff).Add(World(4)).Add(polyline(kDashes / 4))), S_OK},
        {InchEmf(DashedPen(kUserStyle, onOff).Add(World(4)).Add(polyline(kDashes / 4 + 1))), CTL_E_INVALIDPICTURE},
        // the platform's dots are as long as the pen is wide, 2 pixels
        {InchEmf(DashedPen(kDot).Add(polyline(2 * kDashes))), S_OK},
        {InchEmf(DashedPen(kDot).Add(polyline(2 * kDashes + 2))), CTL_E_INVALIDPICTURE},
        {InchEmf(path(kDashes)), S_OK},
        {InchEmf(path(kDashes + 1)), CTL_E_INVALIDPICTURE},
        // a solid pen, and the lines of 2^30 units that took the 32-bit platform for ever
        {InchEmf(DashedPen(0).Add(polyline(1 << 30))), S_OK},
        {InchEmf(DashedPen(kUserStyle, onOff).Add(polyline(1 << 30))), CTL_E_INVALIDPICTURE},
    };
    for (const auto& entry : cases) EXPECT_EQ(CODE_OF(CheckPictureFile(entry.first)), entry.second) << &entry - cases;
}

}  // namespace
}  // namespace fixtara
