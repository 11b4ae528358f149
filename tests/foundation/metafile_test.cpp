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

}  // namespace
}  // namespace fixtara
