// The rules of the picture check, one row each at its edge: the picture built from the format's own fields that just
// keeps the rule, and the one that breaks it by a byte, an entry or a flag. Each row is answered by the public check,
// whatever table inside holds the rule.
#include <gtest/gtest.h>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/picture/gdi.h"
#include "foundation/picture/image.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/picture/picture_check.h"
#include "foundation/picture/picture_list.h"
#include "support/expect.h"
#include "support/picture_files.h"
#include "support/pictures.h"

namespace fixtara {
namespace {

constexpr HRESULT kRefused = CTL_E_INVALIDPICTURE;

struct Case {
    const char* name;
    Record file;
    HRESULT expected;
};

void ExpectAnswers(const std::vector<Case>& cases) {
    for (const Case& entry : cases) EXPECT_EQ(CODE_OF(CheckPictureFile(entry.file)), entry.expected) << entry.name;
}

Record BigEndian(std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); }

// A PNG of one pixel with those chunks behind its header. The check reads no CRC, so each is left 0.
Record Png(const Record& chunks) {
    return Hex("89504E470D0A1A0A 0000000D 49484452 00000001 00000001 0802000000 00000000")
        .Add(chunks)
        .Hex("00000000 49454E44 AE426082");
}

Record PngChunk(std::string_view type, const Record& data) {
    return BigEndian(static_cast<std::uint32_t>(data.size())).Add(Ascii(type)).Add(data).Zeros(4);
}

// A chunk of `bytes` in all whose data begins with `start`, the rest zeros.
Record PngChunk(std::string_view type, const Record& start, std::size_t bytes) {
    return PngChunk(type, Record(start).Zeros(bytes - start.size()));
}

// An international text with that compression flag behind its keyword.
Record InternationalText(std::uint8_t compressed, std::size_t bytes) {
    return PngChunk("iTXt", Ascii("Comment").U8(0, compressed, 0, 0, 0), bytes);
}

Record CompressedText(std::size_t bytes) { return PngChunk("zTXt", Ascii("Comment").U8(0, 0), bytes); }

TEST(PictureRules, PngCompressedTextIsCountedOverAllChunks) {
    constexpr std::size_t kMost = 64 * 1024, kHalf = kMost / 2;
    ExpectAnswers({
        {"two compressed texts of half the bound", Png(CompressedText(kHalf).Add(CompressedText(kHalf))), S_OK},
        {"two compressed texts a byte past the bound", Png(CompressedText(kHalf).Add(CompressedText(kHalf + 1))),
         kRefused},
        {"a compressed text and a profile past the bound",
         Png(CompressedText(kHalf).Add(PngChunk("iCCP", Ascii("icc").U8(0, 0), kHalf + 1))), kRefused},
        {"a compressed international text past the bound", Png(InternationalText(1, kMost + 1)), kRefused},
        {"a plain international text past the bound", Png(InternationalText(0, kMost + 1)), S_OK},
        {"a compressed international text and a compressed text past the bound",
         Png(InternationalText(1, kHalf).Add(CompressedText(kHalf + 1))), kRefused},
        {"an international text past the bound that ends with its keyword",
         Png(PngChunk("iTXt", Record(std::vector<std::uint8_t>(kMost, 'k')).U8(0))), S_OK},
        {"an international text past the bound that is all keyword",
         Png(PngChunk("iTXt", Record(std::vector<std::uint8_t>(kMost + 1, 'k')))), S_OK},
        {"a plain text past the bound", Png(PngChunk("tEXt", Ascii("Comment").U8(0), kMost + 1)), S_OK},
    });
}

// An EMF record of that type: its size, then the fields.
Record EmfRecord(std::uint32_t type, const Record& fields) { return Record().I32(type, 8 + fields.size()).Add(fields); }

// EXTTEXTOUTW of `characters` whose advances, `advances` bytes of them, lie behind two characters.
Record EmfTextOut(std::uint32_t characters, std::uint32_t options, std::uint32_t advances) {
    return EmfRecord(84, Record()
                             .I32(0, 0, 10, 10, 1, 0, 0)
                             .I32(0, 0, characters, 76, options, 0, 0, 10, 10, advances ? 80 : 0)
                             .U16('x', 'y')
                             .Zeros(advances));
}

// POLYTEXTOUTW of texts of two characters each, which lie behind all the texts; `counts` says how many each claims,
// and `claimed` how many texts the record says it has.
Record EmfPolyTextOut(const std::vector<std::uint32_t>& counts, std::size_t claimed = 0) {
    const auto texts = static_cast<std::uint32_t>(counts.size());
    const std::uint32_t stringsAt = 8 + 32 + 40 * texts;
    Record record = Record().I32(0, 0, 10, 10, 1, 0, 0, claimed ? claimed : texts);
    for (std::uint32_t i = 0; i < texts; ++i) record.I32(0, 0, counts[i], stringsAt + 4 * i, 0, 0, 0, 10, 10, 0);
    for (std::uint32_t i = 0; i < texts; ++i) record.U16('x', 'y');
    return EmfRecord(97, record);
}

// POLYPOLYLINE16 of four points in figures of those counts, claiming `points`.
Record EmfPolyPolyline(std::uint32_t first, std::uint32_t second, std::uint32_t points = 4) {
    return EmfRecord(90, Record().I32(0, 0, 10, 10, 2, points, first, second).U16(0, 0, 1, 1, 2, 2, 3, 3));
}

// POLYDRAW16 of two points and their two kinds, claiming `points`.
Record EmfPolyDraw(std::uint32_t points) {
    return EmfRecord(92, Record().I32(0, 0, 10, 10, points).U16(0, 0, 5, 5).U8(6, 2).Zeros(2));
}

// A region's header claiming `rectangles`, with one rectangle behind it.
Record Region(std::uint32_t rectangles) { return Record().I32(32, 1, rectangles, 16, 0, 0, 10, 10, 0, 0, 10, 10); }

// FILLRGN whose region, of one rectangle, is claimed to be `bytes` long.
Record EmfFillRegion(std::uint32_t bytes, std::uint32_t rectangles = 1) {
    return EmfRecord(71, Record().I32(0, 0, 10, 10, bytes, 0).Add(Region(rectangles)));
}

// A palette's records, each with one colour, claiming `entries`: CREATEPALETTE, SETPALETTEENTRIES.
Record EmfCreatePalette(std::uint16_t entries) { return EmfRecord(49, Record().I32(0).U16(0x300, entries).I32(0)); }
Record EmfSetPaletteEntries(std::uint32_t entries) { return EmfRecord(50, Record().I32(0, 0, entries, 0)); }

// EXTCREATEPEN of a user's style with one dash, claiming `dashes`.
Record EmfStyledPen(std::uint32_t dashes) {
    return EmfRecord(95, Record().I32(0, 0, 0, 0, 0, 0x00010007, 1, 0, 0, 0, dashes, 4));
}

// ANGLEARC about a centre, of a radius, its angles 0 and 90 degrees.
Record EmfAngleArc(std::int32_t x, std::int32_t y, std::uint32_t radius) {
    return EmfRecord(41, Record().I32(x, y, radius, 0, 0x42B40000));
}

// GRADIENTFILL of three vertices and one gradient in that mode, of that many indices.
Record EmfGradient(std::uint32_t mode, int indices) {
    Record record = Record().I32(0, 0, 10, 10, 3, 1, mode);
    for (int vertex = 0; vertex < 3; ++vertex) record.I32(vertex, vertex).U16(0, 0, 0, 0);
    for (int index = 0; index < indices; ++index) record.I32(index);
    return EmfRecord(118, record);
}

// An EMF whose end record carries `entries` colours and has room for `room` of them.
Record EmfEndingWithPalette(std::uint32_t entries, std::uint32_t room) {
    const Record end = Record().I32(14, 20 + 4 * room, entries, 16).Zeros(4 * room).I32(20 + 4 * room);
    return EmfHeader(0, 0, 2646, 2646, 88 + end.size()).Add(end);
}

// MASKBLT with no bitmap of its own and a mask of 4 x 2 pixels of 1 bit, `maskBytes` of which it holds.
Record EmfMaskBlt(std::size_t maskBytes) {
    const Record mask = Record().I32(40, 4, 2).U16(1, 1).I32(0, 8, 0, 0, 2, 0).I32(0, 0xFFFFFF).Zeros(8);
    Record blit = Record().I32(0, 0, 10, 10, 0, 0, 4, 2, 0x00AA0029, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0);
    blit.I32(0, 0, 0, 0, 0, 0, 0, 0, 128, 48, 176, 8).Add(mask);
    blit.resize(128 - 8 + maskBytes);
    return EmfRecord(78, blit);
}

// ALPHABLEND of a bitmap of that header and colours, of that kind of colours, giving its bits `claimed` bytes.
Record EmfAlphaBlend(const Record& header, std::uint32_t usage, std::uint32_t claimed) {
    const auto bitsAt = static_cast<std::uint32_t>(108 + header.size());
    return EmfRecord(114, Record()
                              .I32(0, 0, 10, 10, 0, 0, 10, 10, 0x01FF0000, 0, 0)
                              .I32(0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, usage)
                              .I32(108, static_cast<std::int32_t>(header.size()), bitsAt, claimed, 1, 1)
                              .Add(header)
                              .Zeros((claimed + 3) / 4 * 4));
}

// MASKBLT of 128 bytes with neither bitmap nor mask, whose bounds begin at `left` and `top`.
Record EmfMaskBltOfItself(std::int32_t left, std::int32_t top) {
    return EmfRecord(78, Record()
                             .I32(left, top, 10, 10, 0, 0, 4, 2, 0x00CC0020, 0, 0)
                             .I32(0x3F800000, 0, 0, 0x3F800000, 0, 0, 0)
                             .Zeros(48));
}

// The player reads a MaskBlt without a mask or a bitmap as a bitmap of its own size by its bounds' left; where that is
// more than 2^24 pixels, the players are handed the record with its bounds beginning at 0, and it converts.
TEST(PictureRules, AMaskBltReadAsALargeBitmapOfItselfIsHandedWithoutIt) {
    const Record within = Emf(EmfMaskBltOfItself(1 << 17, 10)), past = Emf(EmfMaskBltOfItself((1 << 17) + 1, 10));
    EXPECT_EQ(CODE_OF(CheckPictureFile(within)), S_OK);
    EXPECT_FALSE(HandedToLoader(within));
    EXPECT_EQ(CODE_OF(CheckPictureFile(past)), S_OK);
    Record handed = past;
    const std::size_t recordAt = handed.size() - 20 - 128;
    std::fill_n(handed.begin() + static_cast<std::ptrdiff_t>(recordAt + 8), 4, 0);
    EXPECT_EQ(Record(HandedToLoader(past).value()), handed);
    EXPECT_EQ(Record(HandedToGdiPlus(past).value()), handed);
    const GdiplusSession session;
    PictureList list;
    Variant bytes = BytesToVariant(past);
    ASSERT_EQ(CODE_OF(list.AddPictureFromSafearray(&bytes)), S_OK);
    EXPECT_EQ(CODE_OF(list.GetPictureAsSafearray(PF_PNG, 0)), S_OK);
}

TEST(PictureRules, EmfRecordsHoldWhatTheyCount) {
    constexpr std::uint32_t kBothAdvances = 0x2000;
    const Record trueColor = Record().I32(40, 4, 2).U16(1, 24).I32(0, 24, 0, 0, 0, 0).Zeros(24);
    const Record pixel = Record().I32(40, 1, 1).U16(1, 32).I32(0, 4, 0, 0, 0, 0);
    const auto fields = [](std::uint32_t green) {
        return Record().I32(40, 1, 1).U16(1, 32).I32(3, 4, 0, 0, 0, 0).I32(0xFF0000, green, 0xFF);
    };
    ExpectAnswers({
        {"figures that draw the points there are", Emf(EmfPolyPolyline(2, 2)), S_OK},
        {"figures that draw a point more than the record holds", Emf(EmfPolyPolyline(2, 3)), kRefused},
        {"figures that draw fewer points than it claims and holds", Emf(EmfPolyPolyline(1, 2)), S_OK},
        {"figures whose points the record lacks", Emf(EmfPolyPolyline(2, 2, 5)), kRefused},
        {"POLYDRAW16 of the points and kinds it holds", Emf(EmfPolyDraw(2)), S_OK},
        {"POLYDRAW16 claiming a point more", Emf(EmfPolyDraw(3)), kRefused},
        {"FILLRGN of the rectangles it holds", Emf(EmfFillRegion(48)), S_OK},
        {"FILLRGN counting a rectangle more", Emf(EmfFillRegion(48, 2)), kRefused},
        {"FILLRGN whose region runs past it", Emf(EmfFillRegion(64)), kRefused},
        {"FILLRGN whose region is shorter than its header", Emf(EmfFillRegion(16)), kRefused},
        {"EXTSELECTCLIPRGN of the rectangles it holds", Emf(EmfRecord(75, Record().I32(48, 5).Add(Region(1)))), S_OK},
        {"EXTSELECTCLIPRGN counting a rectangle more", Emf(EmfRecord(75, Record().I32(48, 5).Add(Region(2)))),
         kRefused},
        {"POLYTEXTOUTW whose one text it holds", Emf(EmfPolyTextOut({2})), S_OK},
        {"POLYTEXTOUTW whose first text runs past it", Emf(EmfPolyTextOut({5, 1})), kRefused},
        {"POLYTEXTOUTW whose second text runs past it", Emf(EmfPolyTextOut({1, 3})), kRefused},
        {"POLYTEXTOUTW claiming a text more than it holds", Emf(EmfPolyTextOut({2}, 2)), kRefused},
        {"EXTTEXTOUTW with an advance each", Emf(EmfTextOut(2, 0, 8)), S_OK},
        {"EXTTEXTOUTW with both advances of each", Emf(EmfTextOut(2, kBothAdvances, 16)), S_OK},
        {"EXTTEXTOUTW with ETO_PDY and one advance each", Emf(EmfTextOut(2, kBothAdvances, 8)), kRefused},
        {"triangles of three indices", Emf(EmfGradient(2, 3)), S_OK},
        {"rectangles of two indices", Emf(EmfGradient(0, 2)), S_OK},
        {"triangles of two indices", Emf(EmfGradient(2, 2)), kRefused},
        {"ANGLEARC near its box", Emf(EmfAngleArc(50, 50, 10)), S_OK},
        {"ANGLEARC about a centre 2^28 to the right", Emf(EmfAngleArc(1 << 28, 50, 10)), kRefused},
        {"ANGLEARC about a centre 2^28 below", Emf(EmfAngleArc(50, 1 << 28, 10)), kRefused},
        {"ANGLEARC about a centre 2^28 to the left", Emf(EmfAngleArc(-(1 << 28), 50, 10)), kRefused},
        {"rounded corners of the box's size", Emf(EmfRecord(44, Record().I32(0, 0, 100, 100, 10, 10))), S_OK},
        {"rounded corners 2^28 wide", Emf(EmfRecord(44, Record().I32(0, 0, 100, 100, 1 << 28, 10))), kRefused},
        {"rounded corners 2^28 high", Emf(EmfRecord(44, Record().I32(0, 0, 100, 100, 10, 1 << 28))), kRefused},
        {"CREATEPALETTE of the colour it holds", Emf(EmfCreatePalette(1)), S_OK},
        {"CREATEPALETTE counting a colour more", Emf(EmfCreatePalette(2)), kRefused},
        {"SETPALETTEENTRIES of the colour it holds", Emf(EmfSetPaletteEntries(1)), S_OK},
        {"SETPALETTEENTRIES counting a colour more", Emf(EmfSetPaletteEntries(2)), kRefused},
        {"EXTCREATEPEN of the dash it holds", Emf(EmfStyledPen(1)), S_OK},
        {"EXTCREATEPEN counting a dash more", Emf(EmfStyledPen(2)), kRefused},
        {"GDICOMMENT of the bytes it holds", Emf(EmfRecord(70, Record().I32(4).Add(Ascii("note")))), S_OK},
        {"GDICOMMENT counting a byte more", Emf(EmfRecord(70, Record().I32(5).Add(Ascii("note")))), kRefused},
        {"EXTSELECTCLIPRGN of a region's header alone claiming a rectangle",
         Emf(EmfRecord(75, Record().I32(32, 5).Add(Record(Bytes(Region(1)).first(32))))), kRefused},
        {"FILLRGN whose brush lies past the table",
         Emf(EmfRecord(71, Record().I32(0, 0, 10, 10, 48, 1).Add(Region(1)))), kRefused},
        {"SETDIBITSTODEVICE of one scan of two, holding one row",
         Emf(EmfRecord(80, Record()
                               .I32(0, 0, 4, 2, 0, 0, 0, 0, 4, 2, 76, 40, 116, 12, 0, 0, 1)
                               .Add(Record(Bytes(trueColor).first(52))))),
         S_OK},
        {"SETDIBITSTODEVICE of two scans, holding one row",
         Emf(EmfRecord(80,
                       Record()
                           .I32(0, 0, 4, 2, 0, 0, 0, 0, 4, 2, 76, 40, 116, 12, 0, 0, 2)
                           .Add(Record(Bytes(trueColor).first(52))))),
         kRefused},
        {"STRETCHDIBITS naming no bitmap",
         Emf(EmfRecord(81, Record().I32(0, 0, 4, 2, 0, 0, 0, 0, 4, 2, 0, 0, 0, 0, 0, 0x00CC0020, 4, 2))), kRefused},
        {"ALPHABLEND of a pixel's bits", Emf(EmfAlphaBlend(pixel, 0, 4)), S_OK},
        {"ALPHABLEND copying a byte more than its bitmap's rows", Emf(EmfAlphaBlend(pixel, 0, 5)), kRefused},
        {"ALPHABLEND of colours of no kind that the platform makes a bitmap of", Emf(EmfAlphaBlend(pixel, 3, 4)),
         kRefused},
        {"ALPHABLEND of a bitmap of two planes",
         Emf(EmfAlphaBlend(Record().I32(40, 1, 1).U16(2, 16).I32(0, 4, 0, 0, 0, 0), 0, 4)), kRefused},
        {"ALPHABLEND of palette indices",
         Emf(EmfAlphaBlend(Record().I32(40, 1, 1).U16(1, 8).I32(0, 4, 0, 0, 1, 0).U16(0, 0), 1, 4)), S_OK},
        {"ALPHABLEND of run-length codes",
         Emf(EmfAlphaBlend(Record().I32(40, 2, 2).U16(1, 8).I32(1, 8, 0, 0, 2, 0).I32(0, 0xFFFFFF), 0, 8)), kRefused},
        {"ALPHABLEND of bit fields", Emf(EmfAlphaBlend(fields(0xFF00), 0, 4)), S_OK},
        {"ALPHABLEND of bit fields with a mask of no bit", Emf(EmfAlphaBlend(fields(0), 0, 4)), kRefused},
        {"ALPHABLEND of bit fields and palette indices", Emf(EmfAlphaBlend(fields(0xFF00), 1, 4)), kRefused},
        {"MASKBLT read as a bitmap of a bit a pixel, whose row and colours it holds",
         Emf(EmfMaskBltOfItself(1, 0x00010001)), S_OK},
        {"MASKBLT read as a bitmap of 32 bits a pixel, whose row it lacks", Emf(EmfMaskBltOfItself(1, 0x00200001)),
         kRefused},
        {"MASKBLT with the mask it names", Emf(EmfMaskBlt(56)), S_OK},
        {"MASKBLT whose mask's bits it lacks", Emf(EmfMaskBlt(48)), kRefused},
        {"MASKBLT whose mask lies past it", Emf(EmfMaskBlt(0)), kRefused},
        {"SELECTOBJECT of one of the platform's own objects", Emf(EmfRecord(37, Record().I32(0x80000000))), S_OK},
        {"DELETEOBJECT of one of the platform's own objects", Emf(EmfRecord(40, Record().I32(0x80000000))), kRefused},
        {"SETWINDOWEXTEX of both numbers", Emf(EmfRecord(9, Record().I32(100, 100))), S_OK},
        {"SETWINDOWEXTEX a number short", Emf(EmfRecord(9, Record().I32(100))), kRefused},
        {"an end record with the colour it counts", EmfEndingWithPalette(1, 1), S_OK},
        {"an end record counting colours past its end", EmfEndingWithPalette(3, 1), kRefused},
    });
}

// A WMF record of that function, its size in words, then the parameters.
Record WmfRecord(std::uint16_t function, const Record& parameters) {
    return Record().I32(3 + parameters.size() / 2).U16(function).Add(parameters);
}

// A placeable WMF of those records and a table of `objects`.
Record Wmf(const Record& records, std::uint16_t objects = 0) {
    return PlaceableMetafile(100, 100, 96, records, objects);
}

// CREATEREGION with one band of two x-coordinates, which claims `bands`, the band claiming `coordinates`.
Record WmfRegion(std::uint16_t bands, std::uint16_t coordinates = 2) {
    return WmfRecord(0x06FF,
                     Record().U16(0, 6, 0, 0, 0, bands, 0, 0, 0, 10, 10).U16(coordinates, 0, 10, 0, 10, coordinates));
}

// BITBLT of a device-dependent bitmap of 4 x 2 pixels of 1 bit, whose rows are words, with `bytes` of bits.
Record WmfBitBlt(std::size_t bytes) {
    return WmfRecord(0x0922, Record().U16(0x00CC, 0, 0, 2, 4, 0, 0, 4, 2, 2, 1, 1).Zeros(bytes));
}

// CREATEPATTERNBRUSH of a device-dependent bitmap with `bytes` of bits behind its header of 48 bytes.
Record WmfPatternBrush(std::int32_t width, std::int32_t height, std::uint16_t planes, std::uint16_t bitCount,
                       std::size_t bytes) {
    return WmfRecord(0x01F9, Record().U16(3, 0, 0, 0).I32(width, height).U16(planes, bitCount).Zeros(28 + bytes));
}

// EXTTEXTOUT with those options, claiming `characters`, and 8 bytes behind its 4 words.
Record WmfExtTextOut(std::uint16_t options, std::uint16_t characters) {
    return WmfRecord(0x0A32, Record().U16(0, 0, characters, options, 0, 0, 10, 10));
}

// The escape that carries an enhanced metafile in chunks: the chunks it comes in, this chunk, what remains after it
// and the whole size.
Record WmfEmfChunk(std::uint32_t chunks, Bytes chunk, std::uint32_t remaining, std::uint32_t total) {
    constexpr std::uint16_t kEscape = 0x0626, kComment = 15;
    constexpr std::uint32_t kMark = 0x43464D57;  // "WMFC"
    const auto bytes = static_cast<std::uint32_t>(chunk.size());
    return WmfRecord(kEscape, Record()
                                  .U16(kComment, 34 + bytes)
                                  .I32(kMark, 1, 0x10000)
                                  .U16(0)
                                  .I32(0, chunks, bytes, remaining, total)
                                  .Add(Record(chunk)));
}

// A WMF whose first records carry the EMF in two chunks, the first `split` bytes long.
Record WmfCarrying(const Record& emf, std::size_t split) {
    const auto total = static_cast<std::uint32_t>(emf.size());
    const Bytes bytes(emf);
    if (split == emf.size()) return Wmf(WmfEmfChunk(1, bytes, 0, total));
    return Wmf(
        WmfEmfChunk(2, bytes.first(split), total - split, total).Add(WmfEmfChunk(2, bytes.subspan(split), 0, total)));
}

Record EmfWithEmfPlusEnd() { return Emf(EmfRecord(70, Record().I32(16).Add(Ascii("EMF+")).U16(0x4002, 0).I32(12, 0))); }

TEST(PictureRules, WmfRecordsHoldWhatTheyCount) {
    constexpr std::uint16_t kClipped = 0x0004, kOpaque = 0x0002;
    const Record bitmap = Record().I32(40, 4, 2).U16(1, 24).I32(0, 24, 0, 0, 0, 0).Zeros(24);
    // 4 x 2 pixels of 8 bits and two colours; and its header with one colour, its bits lost.
    const Record indexed = Record().I32(40, 4, 2).U16(1, 8).I32(0, 8, 0, 0, 2, 0).I32(0x00C86432, 0).Zeros(8);
    const Record colorShort(Bytes(indexed).first(44));
    const Record plain = Emf({}), plus = EmfWithEmfPlusEnd();
    const auto dibStretchBlt = [](const Record& dib) {
        return Wmf(WmfRecord(0x0B41, Record().I32(0x00CC0020).U16(2, 4, 0, 0, 10, 10, 0, 0).Add(dib)));
    };
    ExpectAnswers({
        {"POLYPOLYGON whose counts add up to its points",
         Wmf(WmfRecord(0x0538, Record().U16(2, 3, 0).U16(0, 0, 1, 1, 2, 2))), S_OK},
        {"POLYPOLYGON with a negative count that wraps the sum to its points",
         Wmf(WmfRecord(0x0538, Record().U16(2, 3, 0xFFFF).U16(0, 0, 1, 1, 2, 2))), kRefused},
        {"CREATEREGION of the band it holds", Wmf(WmfRegion(1)), S_OK},
        {"CREATEREGION counting a band more", Wmf(WmfRegion(2)), kRefused},
        {"CREATEREGION whose band counts coordinates it lacks", Wmf(WmfRegion(1, 4)), kRefused},
        {"CREATEREGION whose band lacks its closing count",
         Wmf(WmfRecord(0x06FF, Record().U16(0, 6, 0, 0, 0, 1, 0, 0, 0, 10, 10).U16(2, 0, 10, 0, 10))), kRefused},
        {"FILLREGION of a brush and a region in the table", Wmf(WmfRecord(0x0228, Record().U16(0, 0)), 1), S_OK},
        {"FILLREGION whose region lies past the table", Wmf(WmfRecord(0x0228, Record().U16(0, 1)), 1), kRefused},
        {"FRAMEREGION whose brush lies past the table", Wmf(WmfRecord(0x0429, Record().U16(1, 1, 0, 1)), 1), kRefused},
        {"SETDIBTODEV of one scan of two, holding one row",
         Wmf(WmfRecord(0x0D33, Record().U16(0, 1, 0, 0, 0, 2, 4, 0, 0).Add(Record(Bytes(bitmap).first(52))))), S_OK},
        {"SETDIBTODEV of two scans, holding one row",
         Wmf(WmfRecord(0x0D33, Record().U16(0, 2, 0, 0, 0, 2, 4, 0, 0).Add(Record(Bytes(bitmap).first(52))))),
         kRefused},
        {"POLYGON of the points it holds", Wmf(WmfRecord(0x0324, Record().U16(2, 0, 0, 5, 5))), S_OK},
        {"POLYLINE counting a point more", Wmf(WmfRecord(0x0325, Record().U16(3, 0, 0, 5, 5))), kRefused},
        {"CREATEPALETTE of the colour it holds", Wmf(WmfRecord(0x00F7, Record().U16(0x300, 1).I32(0))), S_OK},
        {"CREATEPALETTE counting a colour more", Wmf(WmfRecord(0x00F7, Record().U16(0x300, 2).I32(0))), kRefused},
        {"ESCAPE of the bytes it holds", Wmf(WmfRecord(0x0626, Record().U16(0x1000, 4).I32(0))), S_OK},
        {"ESCAPE counting bytes it lacks", Wmf(WmfRecord(0x0626, Record().U16(0x1000, 6).I32(0))), kRefused},
        {"BITBLT of the rows it holds", Wmf(WmfBitBlt(4)), S_OK},
        {"BITBLT a row short", Wmf(WmfBitBlt(2)), kRefused},
        {"CREATEPATTERNBRUSH of 4 x 2 pixels of 1 bit", Wmf(WmfPatternBrush(4, 2, 1, 1, 4)), S_OK},
        {"CREATEPATTERNBRUSH a row short", Wmf(WmfPatternBrush(4, 2, 1, 1, 2)), kRefused},
        {"CREATEPATTERNBRUSH of two planes, one held", Wmf(WmfPatternBrush(4, 2, 2, 1, 4)), kRefused},
        {"CREATEPATTERNBRUSH of a negative width", Wmf(WmfPatternBrush(-1, 2, 1, 1, 0)), kRefused},
        {"CREATEPATTERNBRUSH of a negative height", Wmf(WmfPatternBrush(4, -2, 1, 1, 0)), kRefused},
        // 2^31 bytes a row, 2^30 rows and 8 planes are 2^64 bytes, which wrap to none; so are 2^33 bytes a row and
        // -2^31 rows read as 2^64 - 2^31; and -2^27 pixels of 0 rows are none.
        {"CREATEPATTERNBRUSH of a negative height whose bits wrap to none",
         Wmf(WmfPatternBrush(1 << 30, INT32_MIN, 1, 64, 0)), kRefused},
        {"CREATEPATTERNBRUSH of a negative width and no rows", Wmf(WmfPatternBrush(-(1 << 27), 0, 1, 1, 0)), kRefused},
        {"CREATEPATTERNBRUSH whose bits come to 2^64 bytes", Wmf(WmfPatternBrush(1 << 30, 1 << 30, 8, 16, 0)),
         kRefused},
        {"CREATEPATTERNBRUSH of a device-independent bitmap", Wmf(WmfRecord(0x01F9, Record().U16(5, 0).Add(bitmap))),
         S_OK},
        {"CREATEPATTERNBRUSH of a device-independent bitmap a row short",
         Wmf(WmfRecord(0x01F9, Record().U16(5, 0).Add(Record(Bytes(bitmap).first(bitmap.size() - 12))))), kRefused},
        {"DIBCREATEPATTERNBRUSH of the rows it holds", Wmf(WmfRecord(0x0142, Record().U16(5, 0).Add(bitmap))), S_OK},
        {"DIBCREATEPATTERNBRUSH a row short",
         Wmf(WmfRecord(0x0142, Record().U16(5, 0).Add(Record(Bytes(bitmap).first(bitmap.size() - 12))))), kRefused},
        {"EXTTEXTOUT clipped, its rectangle and characters", Wmf(WmfExtTextOut(kClipped, 0)), S_OK},
        {"EXTTEXTOUT plain, characters where a rectangle would be", Wmf(WmfExtTextOut(0, 8)), S_OK},
        {"EXTTEXTOUT clipped, characters only where its rectangle is", Wmf(WmfExtTextOut(kClipped, 8)), kRefused},
        {"EXTTEXTOUT opaque, characters only where its rectangle is", Wmf(WmfExtTextOut(kOpaque, 8)), kRefused},
        {"TEXTOUT of three characters, padded, and the place",
         Wmf(WmfRecord(0x0521, Record().U16(3).U8('a', 'b', 'c', 0).U16(0, 0))), S_OK},
        {"TEXTOUT of three characters, padded, without the place",
         Wmf(WmfRecord(0x0521, Record().U16(3).U8('a', 'b', 'c', 0))), kRefused},
        {"SETWINDOWEXT of both words", Wmf(WmfRecord(0x020C, Record().U16(100, 100))), S_OK},
        {"SETWINDOWEXT a word short", Wmf(WmfRecord(0x020C, Record().U16(100))), kRefused},
        {"ROUNDRECT of its six words", Wmf(WmfRecord(0x061C, Record().U16(10, 10, 90, 90, 0, 0))), S_OK},
        {"ROUNDRECT a word short", Wmf(WmfRecord(0x061C, Record().U16(10, 10, 90, 90, 0))), kRefused},
        {"CREATEFONTINDIRECT a word short", Wmf(WmfRecord(0x02FB, Record().Zeros(16))), kRefused},
        {"DIBBITBLT without a bitmap", Wmf(WmfRecord(0x0940, Record().I32(0x00F00021).Zeros(14))), S_OK},
        {"DIBSTRETCHBLT with a bitmap", dibStretchBlt(bitmap), S_OK},
        {"DIBSTRETCHBLT with a bitmap of two colours", dibStretchBlt(indexed), S_OK},
        {"DIBSTRETCHBLT whose bitmap's colours run past it", dibStretchBlt(colorShort), kRefused},
        {"DIBSTRETCHBLT whose bitmap's colours are 3 bytes each, as only the oldest header's are",
         dibStretchBlt(Record().I32(40, 4, 2).U16(1, 8).I32(0, 8, 0, 0, 2, 0).U8(50, 100, 200, 0, 0, 0).Zeros(8)),
         kRefused},
        {"DIBSTRETCHBLT of the oldest header, its colours 3 bytes each",
         dibStretchBlt(Record().I32(12).U16(4, 2, 1, 1).U8(50, 100, 200, 0, 0, 0).Zeros(8)), S_OK},
        {"DIBSTRETCHBLT without a bitmap", Wmf(WmfRecord(0x0B41, Record().I32(0x00F00021).Zeros(18))), kRefused},
        {"SELECTCLIPREGION of place 0, no region, in no table", Wmf(WmfRecord(0x012C, Record().U16(0))), S_OK},
        {"SELECTCLIPREGION of a place past the table", Wmf(WmfRecord(0x012C, Record().U16(1)), 1), kRefused},
        {"SELECTOBJECT of place 0 in no table", Wmf(WmfRecord(0x012D, Record().U16(0))), kRefused},
        {"DELETEOBJECT of place 0 in no table", Wmf(WmfRecord(0x01F0, Record().U16(0))), kRefused},
        {"an embedded EMF in one chunk", WmfCarrying(Emf({}), Emf({}).size()), S_OK},
        {"an embedded EMF in two chunks", WmfCarrying(Emf({}), 40), S_OK},
        {"an embedded EMF with records of GDI+, which GDI+ is not handed",
         WmfCarrying(EmfWithEmfPlusEnd(), EmfWithEmfPlusEnd().size()), S_OK},
        {"an embedded EMF in two chunks with records of GDI+", WmfCarrying(EmfWithEmfPlusEnd(), 40), S_OK},
        {"an embedded EMF of a MaskBlt that the player reads as a bitmap of 2^24 pixels",
         WmfCarrying(Emf(EmfMaskBltOfItself(1 << 17, 10)), 40), S_OK},
        {"an embedded EMF of a MaskBlt that the player reads as a bitmap of a row more, which GDI+ is not handed",
         WmfCarrying(Emf(EmfMaskBltOfItself((1 << 17) + 1, 10)), 40), S_OK},
        {"an embedded EMF with a comment of no bytes before \"EMF+\"",
         WmfCarrying(Emf(EmfRecord(70, Record().I32(0).Add(Ascii("EMF+")))),
                     Emf(EmfRecord(70, Record().I32(0).Add(Ascii("EMF+")))).size()),
         S_OK},
        {"an embedded EMF whose chunks disagree on what remains, which the platform gives up on",
         Wmf(WmfEmfChunk(2, Bytes(plus).first(40), 0, plus.size())
                 .Add(WmfEmfChunk(2, Bytes(plus).subspan(40), 0, plus.size()))),
         S_OK},
        {"an embedded EMF whose whole is more than the file",
         Wmf(WmfEmfChunk(2, Bytes(plain).first(40), 1 << 30, 40 + (1 << 30))), kRefused},
        {"an embedded EMF whose chunk is more than its whole", Wmf(WmfEmfChunk(1, plain, 0, plain.size() - 4)),
         kRefused},
        {"an embedded EMF whose one chunk ends before its whole", Wmf(WmfEmfChunk(1, plain, 8, plain.size() + 8)),
         kRefused},
    });
}

// An EMF whose header record is `bytes` long.
Record EmfWithHeaderOf(std::uint32_t bytes) {
    Record header = EmfHeader(0, 0, 2646, 2646, bytes + 20);
    header.resize(bytes);
    header[4] = static_cast<std::uint8_t>(bytes);
    return header.Add(EmfEnd());
}

// A placeable WMF with that header size and count of words.
Record WmfWithHeader(std::uint16_t headerWords, std::uint32_t words) {
    Record file = Wmf({});
    file[22 + 2] = static_cast<std::uint8_t>(headerWords);
    for (int i = 0; i < 4; ++i) file[22 + 6 + i] = static_cast<std::uint8_t>(words >> 8 * i);
    return file;
}

// A JPEG of 8 x 8 pixels with those bytes between its start and its tables, and `end` in place of its end marker.
Record Jpeg(const Record& front, const Record& end = Hex("FFD9")) {
    const Record plain = ProgressiveJpeg(8, 8, 1);
    return Hex("FFD8").Add(front).Add(Record(Bytes(plain).subspan(2, plain.size() - 4))).Add(end);
}

// A PNG whose header chunk is 14 bytes, and one with a text before its header.
Record Png14() {
    return Hex(
        "89504E470D0A1A0A 0000000E 49484452 00000001 00000001 0802000000 0000 00000000 00000000 49454E44 AE426082");
}

Record PngTextFirst() {
    return Hex("89504E470D0A1A0A")
        .Add(PngChunk("tEXt", Ascii("Title").U8(0, 'x')))
        .Hex("0000000D 49484452 00000001 00000001 0802000000 00000000 00000000 49454E44 AE426082");
}

// A GIF of one pixel with those blocks before its frame.
Record Gif(const Record& blocks) {
    return Ascii("GIF89a")
        .U16(1, 1)
        .U8(0x80, 0, 0)
        .U8(200, 100, 50, 255, 255, 255)
        .Add(blocks)
        .U8(0x2C)
        .U16(0, 0, 1, 1)
        .U8(0, 2, 2, 0x44, 0x01, 0, 0x3B);
}

TEST(PictureRules, FilesAreWalkedAsTheirFramesSay) {
    const Record scan = Hex("FFDA 0008 01 01 00 00 00 00 41");
    ExpectAnswers({
        {"EMF whose header is 92 bytes", EmfWithHeaderOf(92), S_OK},
        {"EMF whose header is 84 bytes", EmfWithHeaderOf(84), kRefused},
        {"EMF with a record of a number the player does not know", Emf(Record().I32(200, 8)), S_OK},
        {"EMF with a record of 4 bytes", Emf(Record().I32(200, 4)), kRefused},
        {"EMF with a record of 10 bytes", Emf(Record().I32(200, 10).U16(0)), kRefused},
        {"EMF with a second header", Emf(Record().I32(1, 8)), kRefused},
        // Its size, 4, would be read as the type of a POLYLINE of no points.
        {"EMF with a record of 4 bytes and a record behind it", Emf(Record().I32(200, 4, 28, 0, 0, 0, 0, 0)), kRefused},
        {"WMF whose header claims 10 words", WmfWithHeader(10, 12), kRefused},
        {"WMF whose count of words is its size", WmfWithHeader(9, 12), S_OK},
        {"WMF whose count of words is past its end, as the loader reads it", WmfWithHeader(9, 13), S_OK},
        {"WMF with a record of 2 words", Wmf(Record().I32(2)), kRefused},
        {"JPEG with an empty segment before its tables", Jpeg(Hex("FFE0 0002")), S_OK},
        {"JPEG with a segment of length 0", Jpeg(Hex("FFE0 0000")), kRefused},
        {"JPEG with a segment of length 1", Jpeg(Hex("FFE0 0001")), kRefused},
        {"JPEG ending in a comment it holds", Jpeg({}, Hex("FFFE 0004 6869")), S_OK},
        {"JPEG ending in a comment that runs past it", Jpeg({}, Hex("FFFE 0100 6869")), kRefused},
        {"JPEG with a scan before its frame", Jpeg(scan), kRefused},
        {"JPEG of no frame", Hex("FFD8 FFFE 0004 6869 FFD9"), kRefused},
        {"PNG whose header is 14 bytes", Png14(), kRefused},
        {"PNG whose first chunk is not its header", PngTextFirst(), kRefused},
        {"PNG whose first chunk is a text of a header's length",
         Hex("89504E470D0A1A0A 0000000D 74455874 00000001 00000001 0802000000 00000000 00000000 49454E44 AE426082"),
         kRefused},
        {"PNG whose last chunk runs past it",
         Hex("89504E470D0A1A0A 0000000D 49484452 00000001 00000001 0802000000 00000000 00000064 74455874 6869 0000"),
         kRefused},
        {"GIF whose screen has no width",
         Ascii("GIF89a")
             .U16(0, 1)
             .U8(0x80, 0, 0)
             .U8(200, 100, 50, 255, 255, 255)
             .U8(0x2C)
             .U16(0, 0, 1, 1)
             .U8(0, 2, 2, 0x44, 0x01, 0, 0x3B),
         kRefused},
        {"GIF of a block of no kind", Gif(Record().U8(0x22)), kRefused},
        {"GIF with a comment before its frame", Gif(Record().U8(0x21, 0xFE, 1, 'x', 0)), S_OK},
    });
}

}  // namespace
// GDI+ reads as many bytes of a metafile of the old kind as its header's size claims, where the loader plays every
// record of the file (some writers count the placeable header in that size), and draws the EMF that the comments at
// its front carry where they carry one. It is handed the records with the file's size, and without an EMF that holds
// records of GDI+ or that the players would be handed otherwise than it is: it plays the metafile's own records then.
TEST(PictureRules, AMetafileOfTheOldKindIsHandedToGdiPlusAsTheLoaderPlaysIt) {
    const auto wordsOf = [](const std::vector<std::uint8_t>& file) {
        return std::uint32_t{file[28]} | std::uint32_t{file[29]} << 8 | std::uint32_t{file[30]} << 16 |
               std::uint32_t{file[31]} << 24;
    };
    const auto holdsComments = [](const std::vector<std::uint8_t>& file) {
        return std::string_view(reinterpret_cast<const char*>(file.data()), file.size()).find("WMFC") !=
               std::string_view::npos;
    };
    const Record plain = WmfCarrying(Emf({}), 40);
    EXPECT_FALSE(HandedToGdiPlus(plain));
    const Record countingTheHeader = WmfWithHeader(9, (Wmf({}).size() + 22) / 2);
    const auto counted = HandedToGdiPlus(countingTheHeader);
    ASSERT_TRUE(counted);
    EXPECT_EQ(wordsOf(*counted), (counted->size() - 22) / 2);
    EXPECT_EQ(Record(Bytes(*counted).subspan(32)), Record(Bytes(countingTheHeader).subspan(32)));
    for (const Record& withheld :
         {WmfCarrying(EmfWithEmfPlusEnd(), 40), WmfCarrying(Emf(EmfMaskBltOfItself((1 << 17) + 1, 10)), 40)}) {
        const auto handed = HandedToGdiPlus(withheld);
        ASSERT_TRUE(handed);
        EXPECT_TRUE(holdsComments(withheld));
        EXPECT_FALSE(holdsComments(*handed));
        EXPECT_EQ(wordsOf(*handed), (handed->size() - 22) / 2);
    }
    const GdiplusSession session;
    for (const Record& file : {countingTheHeader, WmfCarrying(EmfWithEmfPlusEnd(), 40)}) {
        const auto picture = LoadPictureFromBytes(file);
        EXPECT_EQ(CODE_OF(EncodePicture(picture, L"image/png")), S_OK);
    }
}

}  // namespace fixtara
