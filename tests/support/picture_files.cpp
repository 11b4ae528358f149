/*
 * Builds picture files in memory, some drawn or encoded by the platform and others written field
 * by field, and gathers them into named lists. The lists hold ordinary files, files with a wrong
 * or extreme field, files whose pixels lack a colour together with the colours expected, and files
 * that are damaged or too large. Small builders for each format feed these lists. Several steps
 * patch a finished file at a fixed offset, so a builder's layout and the offsets used on it must
 * change together.
 */
#include "support/picture_files.h"

#include <bit>

#include "foundation/checksum/crc32.h"
#include "foundation/picture/image.h"
#include "support/pictures.h"

namespace fixtara {
namespace {

constexpr COLORREF kOrange = RGB(200, 100, 50);
// Written lowest byte first this gives 50, 100, 200, 0: blue, green, red and a spare byte. A
// COLORREF has red lowest, so kOrange cannot be written in its place.
constexpr std::uint32_t kBgr = 0x00C86432;  // orange as a colour table holds it
constexpr std::uint32_t kSrcCopy = 0x00CC0020;

std::uint32_t U32At(const Record& bytes, std::size_t at) {
    // The top byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would
    // not fit a signed int. The caller must see to it that four bytes lie at `at`.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void SetU32(Record& bytes, std::size_t at, std::uint32_t value) {
    // Overwrites four bytes that must already exist, lowest first; the record does not grow.
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> 8 * i);
}

// A bitmap of 4 by 2 pixels with that many bits each, every pixel orange.
Record BitmapOfBits(int bits) {
    // Rows are rounded up to 32 bits: 4 pixels of 1 bit take 4 bytes, of 16 bits 8, and of 24 bits
    // 12. Up to 8 bits there is a full colour table, 256 entries for 8. The pixels start after 14
    // bytes of file header, 40 of bitmap header and that table.
    const int rowBytes = (4 * bits + 31) / 32 * 4, colors = bits <= 8 ? 1 << bits : 0;
    Record file = Ascii("BM").I32(54 + 4 * colors + 2 * rowBytes, 0, 54 + 4 * colors, 40, 4, 2).U16(1, bits);
    file.I32(0, 2 * rowBytes, 0, 0, 0, 0);
    // Only colour 0 is orange. Indexed pixels add nothing in the loop below and become the zeros
    // that fill the row, so all of them name this colour.
    for (int i = 0; i < colors; ++i) file.I32(i == 0 ? kBgr : 0);
    for (int row = 0; row < 2; ++row) {
        Record pixels;
        for (int x = 0; x < 4; ++x) {
            // Five bits a channel: 200, 100 and 50 divided by 8 are 25, 12 and 6, so this orange
            // is a little darker than in the other depths.
            if (bits == 16) pixels.U16(25 << 10 | 12 << 5 | 6);
            if (bits == 24) pixels.U8(50, 100, 200);
            if (bits == 32) pixels.I32(kBgr);
        }
        file.Add(pixels).Zeros(rowBytes - pixels.size());
    }
    return file;
}

// Images of 2 by 2 pixels, each entry its own or all one; a cursor keeps its hot spot where an icon keeps its planes
// and bits.
Record IconFile(int type, int entries = 1, bool shared = false) {
    // The height of 4 counts the colour rows and the mask rows, 2 each. The image has 40 + 16 + 8
    // = 64 bytes.
    Record image = Record().I32(40, 2, 4).U16(1, 32).I32(0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) image.I32(0xFF000000 | kBgr);
    image.Zeros(8);  // the mask, a row of 32 bits for each of the 2 rows
    // The images follow a directory of 6 bytes and 16 for each entry, so a single image starts at
    // 22. Other functions patch single icons by that number.
    const std::size_t first = 6 + 16 * entries;
    Record file = Record().U16(0, type, entries);
    for (int i = 0; i < entries; ++i) {
        // With `shared` all entries give the same offset, and the image is written once.
        file.U8(2, 2, 0, 0).U16(1, type == 1 ? 32 : 1).I32(image.size(), first + (shared ? 0 : i * image.size()));
    }
    for (int i = 0; i < (shared ? 1 : entries); ++i) file.Add(image);
    return file;
}

Record BytesOfMetafile(HENHMETAFILE metafile) {
    // The first call only asks for the length, the second fills the buffer. The metafile stays the
    // caller's to free.
    Record bytes(std::vector<std::uint8_t>(GetEnhMetaFileBits(metafile, 0, nullptr)));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

// An orange square with a bitmap in it, drawn by the platform into a metafile of `size` units.
void DrawSquare(HDC dc, int size) {
    const GdiObject<HBRUSH> brush(Allocated(CreateSolidBrush(kOrange)));
    const RECT all{0, 0, size, size};
    FillRect(dc, &all, brush.Get());
    const Record bitmap = BitmapOfBits(24);
    // Skips the 14 bytes of file header, which GDI does not take; the pixels of this depth start
    // at 54, as it has no colour table.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&bitmap[14]);
    StretchDIBits(dc, size / 4, size / 4, size / 2, size / 2, 0, 0, 4, 2, &bitmap[54], info, DIB_RGB_COLORS, SRCCOPY);
    // Paints one pixel with the brush that the device context holds, since `brush` is not selected
    // into it. This adds a blit without a source bitmap to the metafile.
    PatBlt(dc, 0, 0, 1, 1, PATCOPY);
}

Record EnhancedMetafileFile() {
    const RECT frame{0, 0, 2646, 2646};  // 100 pixels at 96 an inch
    const HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    DrawSquare(dc, 100);
    const EnhancedMetafile metafile(CloseEnhMetaFile(dc));
    return BytesOfMetafile(metafile.Get());
}

// The same square through the platform's metafile of the old kind, in units of `inch`.
Record PlaceableMetafileFile(std::uint16_t inch) {
    const HDC dc = CreateMetaFileW(nullptr);
    // The window is `inch` units wide and the header declares as many to the inch. The picture is
    // thus one inch square at 96 as well as at 1440 units.
    SetWindowExtEx(dc, inch, inch, nullptr);
    DrawSquare(dc, inch);
    const HMETAFILE metafile = CloseMetaFile(dc);
    Record bytes(std::vector<std::uint8_t>(GetMetaFileBitsEx(metafile, 0, nullptr)));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteMetaFile(metafile);
    // The platform returns the bare metafile, so the placeable header is put in front here.
    return PlaceableHeader(static_cast<std::int16_t>(inch), static_cast<std::int16_t>(inch), inch).Add(bytes);
}

Record Encoded(const wchar_t* mimeType) {
    // Declared before the bitmap so that it is destroyed after it: GDI+ must still be running when
    // the bitmap is freed.
    const GdiplusSession session;
    const Bitmap bitmap = CreateWhiteBitmap(16, 16);
    Gdiplus::Graphics(bitmap.get()).Clear(Gdiplus::Color(200, 100, 50));
    return EncodeImage(*bitmap, mimeType);
}

// A screen of `width` by `height`, two colours, orange first.
Record GifStart(int width, int height) {
    return Ascii("GIF89a").U16(width, height).U8(0x80, 0, 0).U8(200, 100, 50, 255, 255, 255);
}

// A frame of one pixel of colour 0: the clear code, 0 and the end code in three bits each.
Record GifFrame() { return Record().U8(0x2C).U16(0, 0, 1, 1).U8(0, 2, 2, 0x44, 0x01, 0); }

Record AnimatedGif() {
    // The application block carries a loop count of 0, which means without end. Each of the two
    // frames has a control block in front with a delay of 10 hundredths of a second.
    Record file = GifStart(1, 1).U8(0x21, 0xFF, 11).Add(Ascii("NETSCAPE2.0")).U8(3, 1, 0, 0, 0);
    for (int frame = 0; frame < 2; ++frame) file.U8(0x21, 0xF9, 4, 0, 10, 0, 0, 0).Add(GifFrame());
    return file.U8(0x3B);
}

// The JPEG with its frame header saying another size.
Record WithFrameSize(Record jpeg, int width, int height) {
    // Looks byte by byte for a baseline or progressive frame marker and changes the first one
    // found; it does not step over segments. The height lies 5 bytes past the marker, after the
    // length and the precision, and comes before the width, high byte first: 65,500 is 0xFF, 0xDC.
    // The record is a copy, so the caller's file keeps its size.
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            const std::uint8_t size[] = {std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8),
                                         std::uint8_t(width)};
            std::copy(std::begin(size), std::end(size), jpeg.begin() + static_cast<std::ptrdiff_t>(at + 5));
            return jpeg;
        }
    }
    Throw(E_UNEXPECTED);
}

Record PngOfSize(std::uint32_t width, std::uint32_t height) {
    const auto big = [](std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); };
    // Ends after the IHDR chunk: 1 bit a pixel, grey, with zeros in the place of the checksum and
    // no pixel data. It serves where the size alone is to be read.
    return Hex("89504E470D0A1A0A 0000000D 49484452").Add(big(width)).Add(big(height)).Hex("0100000000 00000000");
}

Record WmfHeader(std::uint32_t words, std::uint16_t objects = 0, std::uint16_t type = 1) {
    // `words` is the length of the metafile in units of 2 bytes and includes this header's 9. An
    // empty metafile has 12, as its end record takes 3.
    return Record().U16(type, 9, 0x300).I32(words).U16(objects).I32(3).U16(0);
}

// A PNG chunk with its CRC, over its type and data.
Record PngChunk(std::string_view type, const Record& data) {
    const auto big = [](std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); };
    // The checksum covers type and data, while the length in front counts the data alone.
    const Record typed = Ascii(type).Add(data);
    return big(static_cast<std::uint32_t>(data.size())).Add(typed).Add(big(CalcCRC32(typed)));
}

// The PNG with those chunks behind its header.
Record WithChunks(const Record& png, const Record& chunks) {
    // The signature has 8 bytes and the IHDR chunk 25: length, type, 13 bytes of data and
    // checksum. New chunks go right behind it, before the pixels.
    constexpr std::size_t kHeaderEnd = 8 + 25;
    Record file(Bytes(png).first(kHeaderEnd));
    return file.Add(chunks).Add(Record(Bytes(png).subspan(kHeaderEnd)));
}

// Deflate's stored blocks in zlib's frame, with its Adler-32.
Record Zlib(std::string_view text) {
    std::uint32_t a = 1, b = 0;
    // The inner assignment updates `a` first, and `b` then adds the new value: for the one letter
    // "a", 97, both become 98. The cast to an unsigned byte keeps bytes above 127 from counting as
    // negative.
    for (const char c : text) b = (b + (a = (a + static_cast<std::uint8_t>(c)) % 65521)) % 65521;
    // There is one stored block, and its length has 16 bits, so the text may have at most 65,535
    // bytes.
    const auto length = static_cast<std::uint16_t>(text.size());
    return Record()
        .U8(0x78, 0x01, 0x01)
        .U16(length, static_cast<std::uint16_t>(~length))
        .Add(Ascii(text))
        .U8(b >> 8, b, a >> 8, a);
}

// A bitmap of 4 by 2 pixels in run-length codes of 8 or 4 bits, every pixel orange, its colour 0. Its header may claim
// another bit count.
Record RunLengthBitmap(int bits, const Record& codes, int claimedBits = 0) {
    const int colors = 2;
    // The compression follows `bits` even when another count is claimed, so that header and codes
    // can disagree on purpose. Two colours of 4 bytes put the codes at 62.
    return Ascii("BM")
        .I32(54 + 4 * colors + codes.size(), 0, 54 + 4 * colors, 40, 4, 2)
        .U16(1, claimedBits != 0 ? claimedBits : bits)
        .I32(bits == 8 ? 1 : 2, codes.size(), 0, 0, colors, 0)
        .I32(kBgr, 0)
        .Add(codes);
}

// 4 pixels as they are and the row's end; two runs of 2 and the bitmap's end.
Record OrangeRunLengthCodes(int bits) {
    const std::uint8_t orange = 0;
    // A 0 followed by 4 announces four literal pixels, in 4 bytes at 8 bits and in 2 at 4 bits.
    // Both lengths are even, so no padding byte is needed. Then 0, 0 ends the row, and 0, 1 ends
    // the bitmap.
    return Record().U8(0, 4).Zeros(bits == 8 ? 4 : 2).U8(0, 0, 2, orange, 2, orange, 0, 1);
}

Record OrangeRunLengths(int bits) { return RunLengthBitmap(bits, OrangeRunLengthCodes(bits)); }

}  // namespace

Record PlaceableHeader(std::int16_t right, std::int16_t bottom, std::uint16_t inch) {
    Record header = Record().I32(0x9AC6CDD7).U16(0, 0, 0, right, bottom, inch).I32(0);
    // The checksum is the exclusive or of the ten 16-bit words before it; with it the header has
    // 22 bytes.
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < header.size(); i += 2)
        sum ^= static_cast<std::uint16_t>(header[i] | header[i + 1] << 8);
    return header.U16(sum);
}

// One block of 8 by 8, its DC first and then its AC, which is all zeros. Each table has one code, "0": the DC's is the
// category 6 of 32, which a quantiser of 16 makes 192; the AC's is the end of the block.
Record ProgressiveJpeg(int width, int height, int scans) {
    Record file = Hex("FFD8 FFDB 0043 00");
    for (int i = 0; i < 64; ++i) file.U8(16);
    file.Hex("FFC2 000B 08").U8(height >> 8, height & 0xFF, width >> 8, width & 0xFF).Hex("01 01 11 00");
    file.Hex("FFC4 0014 00 01").Zeros(15).U8(6).Hex("FFC4 0014 10 01").Zeros(15).U8(0);
    // The last byte, 0x41, is the bits 0, 100000 and 1: the code for category 6, the value 32, and
    // one bit of padding. The data are the same for any width and height, so they are complete
    // only for a picture of 8 by 8.
    file.Hex("FFDA 0008 01 01 00 00 00 00 41");
    // `scans` counts the DC scan above, so 2 gives one scan of the coefficients 1 to 63. Each
    // further one repeats the same bytes, a single end-of-block code and padding.
    for (int scan = 1; scan < scans; ++scan) file.Hex("FFDA 0008 01 01 00 01 3F 00 7F");
    return file.Hex("FFD9");
}

Record GifWithComments(int count) {
    Record file = GifStart(1, 1);
    // Each comment takes 5 bytes, so 100,000 of them make half a megabyte around a single pixel.
    for (int i = 0; i < count; ++i) file.U8(0x21, 0xFE, 1, 'x', 0);
    return file.Add(GifFrame()).U8(0x3B);
}

Record EmfHeader(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint32_t bytes) {
    // `bytes` is written as given, not computed, so that a caller can claim a wrong length. Other
    // functions patch this layout: the file's length lies at 48, the count of records at 52, of
    // handles at 56, and the device's pixels and millimetres at 72 and 80.
    return Record()
        .I32(1, 88, 0, 0, 100, 100, left, top, right, bottom, 0x464D4520, 0x10000, bytes, 3)
        .U16(1, 0)
        .I32(0, 0, 0, 1024, 768, 320, 240);
}

Record PlaceableMetafile(std::int16_t right, std::int16_t bottom, std::uint16_t inch, const Record& records,
                         std::uint16_t objects) {
    const Record end = Record().I32(3).U16(0);
    // The length adds up 18 bytes of header, the records and 6 of the end record, halved into
    // words. The placeable header is not part of it. `records` must have an even length.
    return PlaceableHeader(right, bottom, inch)
        .Add(WmfHeader((18 + records.size() + 6) / 2, objects))
        .Add(records)
        .Add(end);
}

Record PlaceableWmfCarrying(std::int16_t side, const Record& emf) {
    constexpr std::uint32_t kMark = 0x43464D57;  // "WMFC"
    // The checksum lies 40 bytes into the metafile: 18 of its header, 6 of the record's size and
    // function, 4 of the escape's number and byte count, and 12 of the mark and the two numbers
    // after it.
    constexpr std::size_t kPlaceableHeader = 22, kChecksumAt = kPlaceableHeader + 40;
    const auto bytes = static_cast<std::uint32_t>(emf.size());
    // The whole EMF goes into one comment, so 34 bytes and its length must fit the 16-bit count,
    // and its length must be even. The 38 adds the escape's number and count to those 34. The
    // checksum is written as 0 for now.
    Record chunk = Record().I32(3 + (38 + bytes) / 2).U16(0x0626, 15, 34 + bytes).I32(kMark, 1, 0x10000).U16(0);
    chunk.I32(0, 1, bytes, 0, bytes).Add(emf);
    Record file = PlaceableMetafile(side, side, 96, chunk);
    // Adds the metafile's words while the checksum field still holds 0, then stores the negative,
    // so that all words together sum to 0 in 16 bits. Were the sum 0x1234, the field would get
    // 0xEDCC. Whatever changes a byte of the metafile must come before this.
    std::uint16_t sum = 0;
    for (std::size_t at = kPlaceableHeader; at + 1 < file.size(); at += 2)
        sum = static_cast<std::uint16_t>(sum + file[at] + (file[at + 1] << 8));
    const auto checksum = static_cast<std::uint16_t>(-sum);
    file[kChecksumAt] = static_cast<std::uint8_t>(checksum),
    file[kChecksumAt + 1] = static_cast<std::uint8_t>(checksum >> 8);
    return file;
}

Record PlainMetafile(std::uint16_t type) { return WmfHeader(12, 0, type).I32(3).U16(0); }

Record Emf(const Record& records) {
    return EmfHeader(0, 0, 2646, 2646, 88 + records.size() + 20).Add(records).Add(EmfEnd());
}

Record EmfStretchDib(const Record& bitmap, std::uint32_t headerBytes) {
    // The fixed part has 80 bytes, so the bitmap's header starts at 80 and its bits follow after
    // `headerBytes`, which includes the colours. The subtraction below needs `headerBytes` to be
    // no more than the bitmap's length.
    const std::uint32_t size = 80 + bitmap.size();
    return Record()
        .I32(81, size, 0, 0, 1, 1, 0, 0, 0, 0, 4, 2, 80, headerBytes, 80 + headerBytes, bitmap.size() - headerBytes)
        .I32(0, kSrcCopy, 4, 2)
        .Add(bitmap);
}

Record EmfBitBlt(const Record& bitmap, std::uint32_t headerBytes) {
    // Here the fixed part has 100 bytes. An empty bitmap gets the offset 0, which says that the
    // blit has no source; `headerBytes` must then be 0 too, or the length of the bits would wrap.
    // The transform is the identity, 0x3F800000 being 1 as a float.
    const std::uint32_t offset = bitmap.empty() ? 0 : 100;
    return Record()
        .I32(76, 100 + bitmap.size(), 0, 0, 1, 1, 0, 0, 4, 2, kSrcCopy, 0, 0)
        .I32(0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0)
        .I32(offset, headerBytes, offset + headerBytes, bitmap.size() - headerBytes)
        .Add(bitmap);
}

Record EmfPlusComment(const Record& records) {
    // Records are multiples of 4 bytes, so 10 bytes of data are padded to 12. The record's size
    // counts the padding, but the length of the data does not.
    const std::size_t padded = (records.size() + 3) / 4 * 4;
    return Record()
        .I32(70, 16 + padded, 4 + records.size())
        .Add(Ascii("EMF+"))
        .Add(records)
        .Zeros(padded - records.size());
}

Record EmfWithEmfPlus(const Record& emfPlusRecords) {
    Record emf = EnhancedMetafileFile();
    // An EMF+ header record of 28 bytes goes in front, since a GDI+ stream has to begin with one.
    const Record comment =
        EmfPlusComment(Record().U16(0x4001, 1).I32(28, 16, 0xDBC01002, 1, 96, 96).Add(emfPlusRecords));
    // The header's length is read from the file, because the platform may write a longer header
    // than the 88 bytes used elsewhere here. The comment goes right behind it, and the length and
    // the count of records are then brought up to date; the length is taken after the insertion.
    const std::size_t headerSize = U32At(emf, 4);
    emf.insert(emf.begin() + static_cast<std::ptrdiff_t>(headerSize), comment.begin(), comment.end());
    SetU32(emf, 48, static_cast<std::uint32_t>(emf.size()));
    SetU32(emf, 52, U32At(emf, 52) + 1);
    return emf;
}

Record EmfEnd() { return Record().I32(14, 20, 0, 16, 20); }

// An orange PNG of 16 x 16 pixels of 16-bit RGBA, which GDI+ holds at 8 bytes a pixel.
Record SixteenBitPng() {
    const auto big = [](std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); };
    std::string rows;
    for (int y = 0; y < 16; ++y) {
        // A filter byte of 0 starts each row. It is added as a character, since a string literal
        // holding just a zero would add nothing.
        rows += '\0';
        // Each 8-bit value stands twice: 200 becomes 0xC8C8, which is 200 * 257, the exact 16-bit
        // equal. The rows have 16 * 129 = 2,064 bytes in all and fit the one block of Zlib.
        for (int x = 0; x < 16; ++x) rows += "\xC8\xC8\x64\x64\x32\x32\xFF\xFF";
    }
    return Hex("89504E470D0A1A0A")
        .Add(PngChunk("IHDR", big(16).Add(big(16)).U8(16, 6, 0, 0, 0)))
        .Add(PngChunk("IDAT", Zlib(rows)))
        .Add(PngChunk("IEND", {}));
}

NamedFiles OrdinaryPictures() {
    NamedFiles files;
    for (const auto& [name, bits] : {std::pair("BMP of 1 bit", 1),
                                     {"BMP of 4 bits", 4},
                                     {"BMP of 8 bits", 8},
                                     {"BMP of 16 bits", 16},
                                     {"BMP of 24 bits", 24},
                                     {"BMP of 32 bits", 32}}) {
        files.emplace_back(name, BitmapOfBits(bits));
    }
    files.emplace_back("icon", IconFile(1));
    files.emplace_back("cursor", IconFile(2));
    files.emplace_back("placeable WMF at 96 an inch", PlaceableMetafileFile(96));
    files.emplace_back("placeable WMF in twips", PlaceableMetafileFile(1440));
    files.emplace_back("EMF", EnhancedMetafileFile());
    // The record given here ends the EMF+ stream that EmfWithEmfPlus opens.
    files.emplace_back("EMF with records of GDI+ in a comment", EmfWithEmfPlus(Record().U16(0x4002, 0).I32(12, 0)));
    files.emplace_back("JPEG", Encoded(L"image/jpeg"));
    files.emplace_back("progressive JPEG", ProgressiveJpeg(8, 8, 2));
    files.emplace_back("PNG", Encoded(L"image/png"));
    files.emplace_back("GIF", Encoded(L"image/gif"));
    files.emplace_back("animated GIF", AnimatedGif());
    files.emplace_back("run-length BMP of 8 bits", OrangeRunLengths(8));
    files.emplace_back("run-length BMP of 4 bits", OrangeRunLengths(4));
    files.emplace_back("PNG with texts, compressed and not",
                       WithChunks(Encoded(L"image/png"),
                                  PngChunk("tEXt", Ascii("Title").U8(0).Add(Ascii("Orange")))
                                      .Add(PngChunk("zTXt", Ascii("Comment").U8(0, 0).Add(Zlib("An orange square"))))
                                      .Add(PngChunk("iTXt", Ascii("Author").U8(0, 1, 0, 0, 0).Add(Zlib("Fixtara"))))));
    files.emplace_back("PNG of 16-bit RGBA", SixteenBitPng());
    files.emplace_back("icon of three images", IconFile(1, 3));
    // Sharing keeps the file at 6 + 16,000 + 64 bytes.
    files.emplace_back("icon of 1,000 entries, all of one image", IconFile(1, 1000, true));
    files.emplace_back("BMP kept with its length",
                       Ascii("lt").U16(0).I32(BitmapOfBits(24).size()).Add(BitmapOfBits(24)));
    return files;
}

// Starts mostly from a well-formed file and alters one field, or writes a header that claims more
// than follows it. The lambdas below do the altering and framing, and the names in the list tell
// what is claimed.
NamedFiles CraftedPictures() {
    const Record icon = IconFile(1), cursor = IconFile(2), jpeg = Encoded(L"image/jpeg");
    const auto withEntry = [](Record file, std::uint32_t size, std::uint32_t offset) {
        // The first entry's image size is at 14 and its offset at 18, so both are replaced at
        // once. A size of 0x100 at 0xFFFFFF80 ends at 0x80 in 32 bits. An offset of 22 is the true
        // one for a single image.
        const Record entry = Record().I32(size, offset);
        std::copy(entry.begin(), entry.end(), file.begin() + 14);
        return file;
    };
    const auto withByte = [](Record file, std::size_t at, std::uint8_t value) {
        file[at] = value;
        return file;
    };
    Record manyImages = icon;
    // Both bytes of the count become 0xFF. A directory of 65,535 entries would need over a million
    // bytes, and the file is filled up to just 1,150.
    manyImages[4] = manyImages[5] = 0xFF;
    manyImages.Zeros(1150 - manyImages.size());

    // 40 words of 20,000 by 20,000 pixels of 24 bits, which bring 4 bytes.
    const Record stretch = Record()
                               .I32(14 + 20 + 2)
                               .U16(0x0F43)
                               .I32(kSrcCopy)
                               .U16(0, 1, 1, 0, 0, 100, 100, 0, 0)
                               .I32(40, 20000, 20000)
                               .U16(1, 24)
                               .I32(0, 0, 0, 0, 0, 0)
                               .I32(0);
    const auto placeable = [](std::int16_t right, std::int16_t bottom, std::uint16_t inch, const Record& records) {
        return PlaceableMetafile(right, bottom, inch, records);
    };
    const auto emf = [](std::int32_t right, std::int32_t bottom, const Record& records) {
        return EmfHeader(0, 0, right, bottom, 88 + records.size() + 20).Add(records).Add(EmfEnd());
    };
    // A WMF record's size and function alone take 3 words, so a size of 2 cannot hold even these.
    Record shortRecord = Record().I32(2).U16(0x0001);

    // 1 x 2^26 pixels of 8 bits whose run-length codes claim 0x7FFFFFF0 bytes, and two colours.
    const Record tallRunLengths = Record().I32(40, 1, 1 << 26).U16(1, 8).I32(1, 0x7FFFFFF0, 0, 0, 2, 0).I32(kBgr, 0);
    const auto runLengthFile = [](int width, int height, int compression, std::uint32_t imageSize) {
        return Ascii("BM")
            .I32(62, 0, 62, 40, width, height)
            .U16(1, compression == 1 ? 8 : 4)
            .I32(compression, imageSize, 0, 0, 2, 0)
            .I32(kBgr, 0);
    };
    const Record png = Encoded(L"image/png"), hugePng = PngOfSize(16000, 16000);
    // The record's size covers only the counts; together these announce 32,767,000 points.
    Record polyPolygon = Record().I32(3 + 1 + 1000).U16(0x0538, 1000);
    for (int i = 0; i < 1000; ++i) polyPolygon.U16(32767);
    Record framesOfGif = GifStart(1, 1);
    // Each frame has 33,562,624 pixels, and two have 16,384 more than 2^26. Either frame alone
    // stays below that number, though its data hold one pixel.
    for (int frame = 0; frame < 2; ++frame) framesOfGif.U8(0x2C).U16(0, 0, 8192, 4097).U8(0, 2, 2, 0x44, 0x01, 0);
    Record overlapping = IconFile(1, 2, true);
    // The second entry claims 63 bytes where the first claims 64, from the same offset. The two
    // ranges are thus not equal, and their 127 bytes exceed the 102 of the file.
    SetU32(overlapping, 6 + 16 + 8, U32At(overlapping, 6 + 8) - 1);
    const auto textOut = [](std::uint32_t characters, std::uint32_t at) {
        // The record has 80 bytes and its single character lies at 76. `characters` and `at` are
        // written unchecked, so either can point past the record.
        return Emf(Record().I32(84, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, characters, at, 0, 0, 0, 0, 0, 0).U16('x', 0));
    };

    // World transforms, reference devices, restores and dashed pens that the player computes otherwise than it seems.
    const auto world = [](float scale) {
        const auto bits = std::bit_cast<std::uint32_t>(scale);
        return Record().I32(35, 32, bits, 0, 0, bits, 0, 0);
    };
    const auto ellipse = [](std::int32_t side) { return Record().I32(42, 24, 0, 0, side, side); };
    // Creates object 1, a pen 2^15 units wide, selects it and draws a line. Object 0 is the
    // metafile itself, so a file with this pen needs a table of two.
    const Record widePen = Record().I32(38, 28, 1, 0, 1 << 15, 0, 0).I32(37, 12, 1).I32(54, 16, 9, 9);
    const auto onDevice = [&](std::int32_t pixelsWide, std::int32_t millimetresWide, const Record& records) {
        Record file = emf(2646, 2646, records);
        // Replaces the device's width in pixels and in millimetres; the heights stay 768 and 240.
        SetU32(file, 72, pixelsWide);
        SetU32(file, 80, millimetresWide);
        return file;
    };
    // With a table of two objects, the first of them the metafile.
    const auto withPen = [](const Record& records) {
        Record file = Emf(records);
        // Byte 56 is the low byte of the header's count of handles, which is otherwise 1.
        file[56] = 2;
        return file;
    };
    const auto dashedLine = [](std::int32_t length) {
        // The pen's pattern is 1 on and 1 off, so a line of 2^20 units comes to about 2^19 dashes
        // while the file stays small.
        return Record().I32(95, 60, 1, 0, 0, 0, 0, 0x10007, 2, 0, 0, 0, 2, 1, 1).I32(37, 12, 1).I32(54, 16, length, 0);
    };
    // A frame of 26 hundredths of a millimetre is about one pixel at 96 an inch, while the ellipse
    // in it is 4,096 units wide.
    const Record pixelFrame = EmfHeader(0, 0, 26, 26, 88 + 24 + 20).Add(ellipse(4096)).Add(EmfEnd());

    // Some numbers are worked out to hit a size: a frame of 423,333 hundredths of a millimetre is
    // 423,333 * 96 / 2,540, about 16,000 pixels. The compressed text has 7 letters of keyword, 2
    // bytes of 0 and 65,528 more, in all 65,537 bytes, one above 64 KiB.
    return {
        {"icon whose count of images says 65,535, with one image", manyImages},
        {"icon whose image offset plus size wraps past 2^32", withEntry(icon, 0x100, 0xFFFFFF80)},
        {"cursor whose image size is 0xFFFFFFFC", withEntry(cursor, 0xFFFFFFFC, 22)},
        {"icon whose directory runs past the file", Record().U16(0, 1, 2).U8(2, 2, 0, 0).U16(1, 32).I32(16, 6)},
        {"cursor whose image has 0 bits a pixel", withByte(cursor, 22 + 14, 0)},
        {"cursor whose image is 1 row high, mask and all", withByte(cursor, 22 + 8, 1)},
        {"placeable WMF whose StretchDIB claims 20,000 x 20,000 and brings 4 bytes", placeable(100, 100, 96, stretch)},
        {"EMF with a record of size 0", emf(2646, 2646, Record().I32(0x27, 0, 0, 0, 0, 0))},
        {"EMF with a record of 10 bytes", emf(2646, 2646, Record().I32(0x27, 10, 0).U16(0).Zeros(2))},
        {"EMF whose end record is not last", EmfHeader(0, 0, 2646, 2646, 88 + 20 + 12).Add(EmfEnd()).I32(0x27, 12, 0)},
        {"EMF with no end record", EmfHeader(0, 0, 2646, 2646, 88)},
        {"EMF that claims more bytes than it holds", EmfHeader(0, 0, 2646, 2646, 400).Add(EmfEnd())},
        {"EMF that deletes an object past its table of one", emf(2646, 2646, Record().I32(40, 12, 7))},
        {"EMF whose blit names a bitmap past its record",
         emf(2646, 2646,
             Record()
                 .I32(76, 100, 0, 0, 1, 1, 0, 0, 1, 1, kSrcCopy, 0, 0)
                 .I32(0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0, 0xFF, 0, 0, 0))},
        {"EMF whose StretchDIBits claims more bits than it brings",
         emf(2646, 2646,
             Record()
                 .I32(81, 120, 0, 0, 1, 1, 0, 0, 0, 0, 4, 4, 80, 40, 120, 0, 0, kSrcCopy, 4, 4)
                 .I32(40, 4, 4)
                 .U16(1, 24)
                 .I32(0, 0, 0, 0, 0, 0))},
        {"JPEG of 16 x 16 whose frame header says 65,500 x 65,500", WithFrameSize(jpeg, 65500, 65500)},
        {"JPEG whose frame says 16,000 x 16,000", WithFrameSize(jpeg, 16000, 16000)},
        {"JPEG whose frame says 0 x 16", WithFrameSize(jpeg, 0, 16)},
        {"progressive JPEG of 8,000 x 8,000 with 2,001 scans", ProgressiveJpeg(8000, 8000, 2001)},
        {"PNG of 16,000 x 16,000", PngOfSize(16000, 16000)},
        {"PNG of 2^31 pixels in a row", PngOfSize(0x80000000, 1)},
        {"placeable WMF of 16,000 x 16,000 at 96 dots an inch", placeable(16000, 16000, 96, {})},
        {"EMF of 16,000 x 16,000 at 96 dots an inch", emf(423333, 423333, {})},
        {"GIF of one pixel with 100,000 comment blocks", GifWithComments(100'000)},
        {"GIF with no colours, the screen's or the frame's",
         Ascii("GIF89a").U16(1, 1).U8(0, 0, 0).Add(GifFrame()).U8(0x3B)},
        {"GIF whose frame is 0 pixels wide",
         GifStart(1, 1).Add(Record().U8(0x2C).U16(0, 0, 0, 1).U8(0, 2, 2, 0x44, 1, 0))},
        {"placeable WMF with 0 units an inch", placeable(100, 100, 0, {})},
        {"placeable WMF with a record of 2 words", placeable(100, 100, 96, shortRecord)},
        {"placeable WMF that selects an object past its table",
         placeable(100, 100, 96, Record().I32(4).U16(0x012D, 0x7000))},
        {"EMF whose frame runs backwards", emf(-2646, 2646, {})},
        {"BMP whose rows run past the file",
         Ascii("BM").I32(58, 0, 54, 40, 1, 0x80000).U16(1, 24).I32(0, 4, 0, 0, 0, 0, 0)},
        {"BMP whose bits lie past the file",
         Ascii("BM").I32(58, 0, 0x10000036, 40, 1, 1).U16(1, 24).I32(0, 4, 0, 0, 0, 0, 0)},
        {"BMP 0 pixels wide", Ascii("BM").I32(58, 0, 54, 40, 0, 1).U16(1, 24).I32(0, 4, 0, 0, 0, 0, 0)},
        {"BMP kept with a length of 0", Ascii("lt").U16(0).I32(0).Add(BitmapOfBits(24))},
        {"EMF ExtTextOutW whose string lies at 1 GiB", textOut(1, 0x40000000)},
        {"EMF ExtTextOutW of 2^28 characters", textOut(1 << 28, 76)},
        {"EMF ArcTo whose box is 2^28 units wide", Emf(Record().I32(55, 40, 0, 0, 1 << 28, 100, 0, 0, 0, 0))},
        {"EMF Polyline16 of 2^28 points", Emf(Record().I32(87, 28, 0, 0, 0, 0, 1 << 28))},
        {"EMF whose world transform of 1e-30 after one of 64 is refused in floats, with an ellipse of 2^16",
         Emf(world(64).Add(world(1e-30F)).Add(ellipse(1 << 16)))},
        {"EMF whose world transform of 1e-30 after one of 64 is refused in floats, with a pen of 2^15",
         withPen(world(64).Add(world(1e-30F)).Add(widePen))},
        {"placeable WMF of 2,048 pixels carrying an EMF of a pixel with an ellipse of 4,096 units",
         PlaceableWmfCarrying(2048, pixelFrame)},
        {"EMF whose reference device is 0 mm wide, with an ellipse of 2^20", onDevice(1024, 0, ellipse(1 << 20))},
        {"EMF whose reference device is 0 pixels wide, with an ellipse of 2^22", onDevice(0, 320, ellipse(1 << 22))},
        {"EMF that restores a state that it did not save", Emf(Record().I32(34, 12, -1))},
        {"EMF that saves one state and restores two", Emf(Record().I32(33, 8).I32(34, 12, -2))},
        {"EMF whose pen of 2 units, a pixel on and one off, draws a line of 2^20 units", withPen(dashedLine(1 << 20))},
        {"EMF whose pen of 2 units, a pixel on and one off, draws a line of 2^30 units", withPen(dashedLine(1 << 30))},
        {"placeable WMF PolyPolygon of 1,000 counts of 32,767 points and no points",
         placeable(100, 100, 96, polyPolygon)},
        {"run-length BMP of 8 bits, 1 x 2^26, claiming 0x7FFFFFF0 bytes and holding none",
         runLengthFile(1, 1 << 26, 1, 0x7FFFFFF0)},
        {"run-length BMP of 4 bits, 1 x 2^26, claiming 0x7FFFFFF0 bytes and holding none",
         runLengthFile(1, 1 << 26, 2, 0x7FFFFFF0)},
        {"run-length BMP of 256 x 256 claiming 64 KiB and holding none", runLengthFile(256, 256, 1, 65536)},
        {"BMP of a compression that no decoder of the platform's names", runLengthFile(4, 2, 7, 0)},
        {"run-length BMP whose run passes the end of its row", RunLengthBitmap(8, Record().U8(5, 0, 0, 1))},
        {"run-length BMP that jumps past its last row", RunLengthBitmap(8, Record().U8(0, 2, 0, 3))},
        {"run-length BMP that jumps past the end of its row", RunLengthBitmap(8, Record().U8(2, 0, 0, 2, 3, 0))},
        {"run-length BMP whose absolute run lacks its padding", RunLengthBitmap(8, Record().U8(0, 3, 0, 0, 0))},
        {"run-length BMP of 8 bits whose header claims 32", RunLengthBitmap(8, OrangeRunLengthCodes(8), 32)},
        {"run-length BMP of 4 bits whose header claims 24", RunLengthBitmap(4, OrangeRunLengthCodes(4), 24)},
        {"run-length BMP of 4 bits whose header claims 8", RunLengthBitmap(4, OrangeRunLengthCodes(4), 8)},
        {"EMF StretchDIBits of 1 x 2^26 run-length pixels claiming 0x7FFFFFF0 bytes",
         Emf(EmfStretchDib(tallRunLengths, tallRunLengths.size()))},
        {"placeable WMF StretchDIB of 1 x 2^26 run-length pixels claiming 0x7FFFFFF0 bytes",
         placeable(100, 100, 96,
                   Record()
                       .I32((28 + tallRunLengths.size()) / 2)
                       .U16(0x0F43)
                       .I32(kSrcCopy)
                       .U16(0, 2, 1, 0, 0, 100, 100, 0, 0)
                       .Add(tallRunLengths))},
        {"BMP compressed as a PNG of 16,000 x 16,000", Ascii("BM")
                                                           .I32(54 + hugePng.size(), 0, 54, 40, 16, 16)
                                                           .U16(1, 0)
                                                           .I32(5, hugePng.size(), 0, 0, 0, 0)
                                                           .Add(hugePng)},
        {"PNG whose compressed text is 64 KiB and a byte",
         WithChunks(png, PngChunk("zTXt", Ascii("Comment").U8(0, 0).Zeros(65537 - 9)))},
        {"GIF of a pixel whose 2 frames of 8,192 x 4,097 are 2^26 pixels and more", framesOfGif.U8(0x3B)},
        {"icon whose two images overlap, together more than the file", overlapping},
        {"TIFF, which the loader does not read", Hex("49492A00 08000000 0000")},
        {"bytes of no kind", Ascii("not a picture")},
    };
}

namespace {

constexpr COLORREF kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 255), kBlack = 0, kWhite = RGB(255, 255, 255);

// 4 x 2 pixels in run-length codes of `bits`, their colours green and blue.
Record TwoColorRunLengths(int bits, const Record& codes, int width = 4) {
    // Written lowest byte first, the colour 0 is green of 160 and the colour 1 is blue. Pixels
    // that the codes leave out are expected as colour 0, so they show as green.
    return Ascii("BM")
        .I32(62 + codes.size(), 0, 62, 40, width, 2)
        .U16(1, bits)
        .I32(bits == 8 ? 1 : 2, codes.size(), 0, 0, 2, 0)
        .I32(0x0000A000, 0x000000FF)
        .Add(codes);
}

// A bitmap of 4 x 1 pixels of `bits` whose one colour is orange, compressed or not.
Record OneColorBitmap(int bits, int compression, const Record& bits_) {
    // The header states one colour and the table holds one, so the pixels start at 54 + 4 = 58.
    // Any index but 0 has no colour.
    return Ascii("BM")
        .I32(58 + bits_.size(), 0, 58, 40, 4, 1)
        .U16(1, bits)
        .I32(compression, bits_.size(), 0, 0, 1, 0)
        .I32(kBgr)
        .Add(bits_);
}

// A PNG of `width` x 1 indices of `depth` bits, one filtered row, and one colour, orange, opaque where `opacity` says
// so.
Record OneColorPng(int depth, const Record& row, bool opacity = false, std::uint32_t width = 4) {
    const auto big = [](std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); };
    std::string filtered(1, '\0');
    filtered.append(row.begin(), row.end());
    return Hex("89504E470D0A1A0A")
        .Add(PngChunk("IHDR", big(width).Add(big(1)).U8(depth, 3, 0, 0, 0)))
        .Add(PngChunk("PLTE", Record().U8(200, 100, 50)))
        .Add(opacity ? PngChunk("tRNS", Record().U8(255)) : Record())
        .Add(PngChunk("IDAT", Zlib(filtered)))
        .Add(PngChunk("IEND", {}));
}

// Codes of their widths, the first in the lowest bits, in one sub-block and its end, behind the codes' first size
// less one.
Record GifData(std::uint8_t codeSize, std::initializer_list<std::pair<int, int>> codes) {
    Record packed;
    std::uint32_t pending = 0;
    int bits = 0;
    for (const auto& [code, width] : codes) {
        // New bits go above those still waiting, and whole bytes leave from the bottom. The codes
        // 4, 0 and 5 of 3 bits each give 0x44 and then, from the bit left over, 0x01.
        pending |= static_cast<std::uint32_t>(code) << bits;
        for (bits += width; bits >= 8; bits -= 8, pending >>= 8) packed.U8(pending & 0xFF);
    }
    if (bits > 0) packed.U8(pending & 0xFF);
    // The packed length is a single byte, so the codes may fill at most 255 bytes.
    return Record().U8(codeSize, packed.size()).Add(packed).U8(0);
}

// 4 x 1 pixels of the indices 0, 1, 100 and 255, with two colours, orange and white, the screen's or the frame's. Or
// of 0, 1, 3 and 3 in codes of 3 bits, which widen to 4 as their strings reach 8.
Record TwoColorGif(bool local, bool narrow = false) {
    const Record colors = Record().U8(200, 100, 50, 255, 255, 255);
    // The flag 0x80 says that a table of two colours follows, and it is set either here or in the
    // frame, not in both.
    Record file = Ascii("GIF89a").U16(4, 1).U8(local ? 0 : 0x80, 0, 0);
    if (!local) file.Add(colors);
    file.U8(0x2C).U16(0, 0, 4, 1).U8(local ? 0x80 : 0);
    if (local) file.Add(colors);
    // With a code size of 2 the clear code is 4, the end 5 and the first free string 6. The second
    // and third pixels add the strings 6 and 7, so the next would be 8 and codes take 4 bits from
    // the fourth pixel on. In the other case all codes have 9 bits.
    const Record data = narrow ? GifData(2, {{4, 3}, {0, 3}, {1, 3}, {3, 3}, {3, 4}, {5, 4}})
                               : GifData(8, {{256, 9}, {0, 9}, {1, 9}, {100, 9}, {255, 9}, {257, 9}});
    return file.Add(data).U8(0x3B);
}

// An icon of one image, named by `entries` entries.
Record IconOf(const Record& image, int entries = 1) {
    Record file = Record().U16(0, 1, entries);
    // All entries give the same offset, just past the directory, so one image serves them all.
    for (int i = 0; i < entries; ++i) file.U8(4, 1, 0, 0).U16(1, 8).I32(image.size(), 6 + 16 * entries);
    return file.Add(image);
}

// A bitmap of 4 x 1 pixels of `bits` whose header claims every colour and holds one, orange, before its pixels and the
// end of the file: of the oldest header, with colours of 3 bytes, or of the common one.
Record BitmapWhoseColorsRunPastItsEnd(int bits, bool oldest, const Record& pixels) {
    if (oldest) {
        // The oldest header has 12 bytes and 16-bit sizes, so the pixels start at 14 + 12 + 3 =
        // 29.
        return Ascii("BM").I32(29 + pixels.size(), 0, 29, 12).U16(4, 1, 1, bits).U8(50, 100, 200).Add(pixels);
    }
    // A colour count of 0 means all that the depth allows. At 8 bits that is 1,024 bytes of table,
    // while the file holds 4 bytes of it, and the pixels at 58 lie where the rest would be.
    return Ascii("BM").I32(58 + pixels.size(), 0, 58, 40, 4, 1).U16(1, bits).I32(0, 0, 0, 0, 0, 0, kBgr).Add(pixels);
}

// An icon's bitmap of 4 x 1 pixels of run-length codes of `bits`, whose colours are orange and white.
Record RunLengthIconBitmap(int bits, const Record& codes) {
    // An icon's bitmap has no file header, and its height is doubled for the mask: 2 stands for
    // one row.
    return Record()
        .I32(40, 4, 2)
        .U16(1, bits)
        .I32(bits == 8 ? 1 : 2, codes.size(), 0, 0, 2, 0)
        .I32(kBgr, 0xFFFFFF)
        .Add(codes);
}

// A GIF of `width` x 1 pixels and two colours, orange and white, whose frame's data are those codes.
Record TwoColorGifOfCodes(std::uint16_t width, const Record& data) {
    return Ascii("GIF89a")
        .U16(width, 1)
        .U8(0x80, 0, 0, 200, 100, 50, 255, 255, 255, 0x2C)
        .U16(0, 0, width, 1)
        .U8(0)
        .Add(data)
        .U8(0x3B);
}

}  // namespace

// Each entry has a file, its width and height, and the colours expected, top row first. A bitmap
// stores its bottom row first, so the codes are read from the lower half of the list. In the first
// entry one blue pixel starts the bottom row, the jump of 2 and 1 leads to column 3 of the top
// row, and another blue pixel follows there.
std::vector<GivenPicture> PicturesThatLeaveColours() {
    // The 4-bit bytes hold the indices 0, 3, 9 and 15. In both records only the first pixel names
    // a colour where the table holds one; the others are expected black.
    const Record indices8 = Record().U8(0, 7, 100, 255), indices4 = Record().U8(0x03, 0x9F);
    const std::vector<COLORREF> orangeThenBlack{kOrange, kBlack, kBlack, kBlack};
    // The bitmap of an icon is twice its height, its mask of a row of 32 bits below.
    const Record iconBitmap = Record().I32(40, 4, 2).U16(1, 8).I32(0, 0, 0, 0, 1, 0).I32(kBgr).Add(indices8).Zeros(8);
    const auto g = kGreen, b = kBlue;
    std::vector<COLORREF> gap(2 * 257, g);
    // Blue stands at 257, the first pixel of the second row in the list, which is the bottom one.
    // The 256 pixels after it are one more than a run can hold.
    gap[257] = b;
    return {
        {"run-length BMP of 8 bits that jumps",
         TwoColorRunLengths(8, Record().U8(1, 1, 0, 2, 2, 1, 1, 1, 0, 1)),
         4,
         2,
         {g, g, g, b, b, g, g, g}},
        {"run-length BMP of 4 bits that jumps",
         TwoColorRunLengths(4, Record().U8(1, 0x11, 0, 2, 2, 1, 1, 0x11, 0, 1)),
         4,
         2,
         {g, g, g, b, b, g, g, g}},
        {"run-length BMP of 8 bits whose rows end after their last run",
         TwoColorRunLengths(8, Record().U8(2, 1, 0, 0, 1, 1, 0, 0)),
         4,
         2,
         {b, g, g, g, b, b, g, g}},
        {"run-length BMP of 8 bits that ends before its last row",
         TwoColorRunLengths(8, Record().U8(4, 1, 0, 1)),
         4,
         2,
         {g, g, g, g, b, b, b, b}},
        {"run-length BMP of 4 bits whose codes stop within its first row",
         TwoColorRunLengths(4, Record().U8(3, 0x11)),
         4,
         2,
         {g, g, g, g, b, b, b, g}},
        // Runs of 255 pixels at most fill the gap; a count of 0 would end the row.
        {"run-length BMP of 8 bits whose codes leave 256 pixels of a row",
         TwoColorRunLengths(8, Record().U8(1, 1, 0, 1), 257), 257, 2, gap},
        {"BMP of 8 bits with one colour", OneColorBitmap(8, 0, indices8), 4, 1, orangeThenBlack},
        {"BMP of 4 bits with one colour", OneColorBitmap(4, 0, Record(indices4).Zeros(2)), 4, 1, orangeThenBlack},
        {"run-length BMP of 8 bits with one colour", OneColorBitmap(8, 1, Record().U8(0, 4).Add(indices8).U8(0, 1)), 4,
         1, orangeThenBlack},
        {"run-length BMP of 4 bits with one colour", OneColorBitmap(4, 2, Record().U8(0, 4).Add(indices4).U8(0, 1)), 4,
         1, orangeThenBlack},
        {"PNG of 8 bits with one colour", OneColorPng(8, indices8), 4, 1, orangeThenBlack},
        {"PNG of 4 bits with one colour", OneColorPng(4, indices4), 4, 1, orangeThenBlack},
        {"GIF whose screen has two colours", TwoColorGif(false), 4, 1, {kOrange, kWhite, kBlack, kBlack}},
        {"GIF whose frame has two colours", TwoColorGif(true), 4, 1, {kOrange, kWhite, kBlack, kBlack}},
        {"GIF of two colours whose codes of 3 bits name 3",
         TwoColorGif(false, true),
         4,
         1,
         {kOrange, kWhite, kBlack, kBlack}},
        // The loader reads the PNG of an icon in red, green and blue as if it were blue, green and red, unless it
        // has an alpha channel.
        {"icon whose PNG has one colour", IconOf(OneColorPng(8, indices8, true)), 4, 1, orangeThenBlack},
        {"icon whose bitmap has one colour", IconOf(iconBitmap), 4, 1, orangeThenBlack},
        {"icon of three entries that share a bitmap of one colour", IconOf(iconBitmap, 3), 4, 1, orangeThenBlack},
        {"BMP of 8 bits whose colours run past its end", BitmapWhoseColorsRunPastItsEnd(8, false, indices8), 4, 1,
         orangeThenBlack},
        {"BMP of 4 bits whose colours run past its end",
         BitmapWhoseColorsRunPastItsEnd(4, false, Record(indices4).Zeros(2)), 4, 1, orangeThenBlack},
        {"BMP of 8 bits of the oldest header whose colours run past its end",
         BitmapWhoseColorsRunPastItsEnd(8, true, indices8), 4, 1, orangeThenBlack},
        {"icon whose bitmap is of run-length codes of 8 bits",
         IconOf(RunLengthIconBitmap(8, Record().U8(0, 4).Add(indices8).U8(0, 1))), 4, 1, orangeThenBlack},
        {"icon whose bitmap is of run-length codes of 4 bits that stop after a pixel",
         IconOf(RunLengthIconBitmap(4, Record().U8(1, 0x11))),
         4,
         1,
         {kWhite, kOrange, kOrange, kOrange}},
    };
}

// The flag is true where some pixel names an index that has no colour. The files come in pairs
// that differ in one respect: with one colour, index 1 is the first that lacks one, and index 0 is
// the largest that does not.
std::vector<EdgeOfColors> PicturesAtTheEdgeOfTheirColors() {
    const auto bitmap = [](int compression, const Record& pixels) {
        return Ascii("BM")
            .I32(58 + pixels.size(), 0, 58, 40, 4, 1)
            .U16(1, 8)
            .I32(compression, pixels.size(), 0, 0, 1, 0, kBgr)
            .Add(pixels);
    };
    // Codes of 3 bits, which widen to 4 as the strings reach 8: a clear, five pixels and the end.
    const auto gif = [](int fifth) {
        // Each code after the clear is one pixel. The fourth and fifth already have 4 bits, so
        // `fifth` is read at the new width; 3 lies past the two colours and 1 does not.
        return TwoColorGifOfCodes(5, GifData(2, {{4, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 4}, {fifth, 4}, {5, 4}}));
    };
    return {
        {"BMP of 8 bits whose largest index is its count of colours", bitmap(0, Record().U8(0, 1, 0, 1)), true},
        {"BMP of 8 bits whose indices are all 0", bitmap(0, Record().U8(0, 0, 0, 0)), false},
        {"run-length BMP of 8 bits whose largest index is its count of colours", bitmap(1, Record().U8(4, 1, 0, 1)),
         true},
        {"run-length BMP of 8 bits whose indices are all 0", bitmap(1, Record().U8(4, 0, 0, 1)), false},
        {"PNG of 4 bits whose largest index is its count of colours", OneColorPng(4, Record().U8(0x01, 0x00)), true},
        {"PNG of 4 bits whose indices are all 0", OneColorPng(4, Record().U8(0x00, 0x00)), false},
        // One pixel of 4 bits in the high bits of its byte; the low ones are no pixel.
        {"PNG of one pixel of 4 bits of index 15", OneColorPng(4, Record().U8(0xF0), false, 1), true},
        {"PNG of one pixel of 4 bits of index 0 and 15 behind it", OneColorPng(4, Record().U8(0x0F), false, 1), false},
        {"GIF whose codes name 3 once they have widened", gif(3), true},
        {"GIF whose codes name 1 once they have widened", gif(1), false},
    };
}

// An orange PNG of 8-bit RGB, its rows unfiltered in deflate's stored blocks.
Record OrangePng(int width, int height) {
    const auto big = [](std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); };
    std::string rows;
    // A row is a filter byte and 3 bytes a pixel. All rows together must fit the 65,535 bytes of
    // Zlib's block; 32 by 32 pixels take 32 * 97 = 3,104.
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        for (int x = 0; x < width; ++x) rows += "\xC8\x64\x32";
    }
    return Hex("89504E470D0A1A0A")
        .Add(PngChunk("IHDR", big(width).Add(big(height)).U8(8, 2, 0, 0, 0)))
        .Add(PngChunk("IDAT", Zlib(rows)))
        .Add(PngChunk("IEND", {}));
}

NamedFiles UnshownPictures() {
    const Record png = OrangePng(32, 32);
    Record zeroed = png, garbled = png;
    // The last 32 bytes are the IEND chunk of 12, the checksum of IDAT, the Adler-32 and the last
    // 12 bytes of pixels, so the start of the file stays whole.
    std::fill(zeroed.end() - 32, zeroed.end(), 0);
    // From the middle of the pixels, within the IDAT chunk and its checksum.
    for (std::size_t at = png.size() / 2; at < png.size() / 2 + 64; ++at) garbled[at] ^= 0x5A;
    // A width of 8,192 by 4,097 rows is 2^25 pixels and one row more. That file is a header alone,
    // so its size has to be judged before any pixel is read.
    return {
        {"PNG whose last 32 bytes are zeros", zeroed},
        {"PNG with 64 garbled bytes in its pixels", garbled},
        {"PNG of a row more than the bound of pixels", PngOfSize(8192, 4097)},
        {"bytes of no kind", Ascii("no picture")},
        {"no bytes", {}},
    };
}

}  // namespace fixtara
