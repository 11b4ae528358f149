#include "support/picture_files.h"

#include "foundation/picture/image.h"
#include "support/pictures.h"

namespace fixtara {
namespace {

constexpr COLORREF kOrange = RGB(200, 100, 50);
constexpr std::uint32_t kBgr = 0x00C86432;  // orange as a colour table holds it
constexpr std::uint32_t kSrcCopy = 0x00CC0020;

// A bitmap of 4 by 2 pixels with that many bits each, every pixel orange.
Record BitmapOfBits(int bits) {
    const int rowBytes = (4 * bits + 31) / 32 * 4, colors = bits <= 8 ? 1 << bits : 0;
    Record file = Ascii("BM").I32(54 + 4 * colors + 2 * rowBytes, 0, 54 + 4 * colors, 40, 4, 2).U16(1, bits);
    file.I32(0, 2 * rowBytes, 0, 0, 0, 0);
    for (int i = 0; i < colors; ++i) file.I32(i == 0 ? kBgr : 0);
    for (int row = 0; row < 2; ++row) {
        Record pixels;
        for (int x = 0; x < 4; ++x) {
            if (bits == 16) pixels.U16(25 << 10 | 12 << 5 | 6);
            if (bits == 24) pixels.U8(50, 100, 200);
            if (bits == 32) pixels.I32(kBgr);
        }
        file.Add(pixels).Zeros(rowBytes - pixels.size());
    }
    return file;
}

// One image of 2 by 2 pixels; a cursor keeps its hot spot where an icon keeps its planes and bits.
Record IconFile(int type) {
    Record image = Record().I32(40, 2, 4).U16(1, 32).I32(0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) image.I32(0xFF000000 | kBgr);
    image.Zeros(8);  // the mask, a row of 32 bits for each of the 2 rows
    return Record().U16(0, type, 1).U8(2, 2, 0, 0).U16(1, type == 1 ? 32 : 1).I32(image.size(), 22).Add(image);
}

Record BytesOfMetafile(HENHMETAFILE metafile) {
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
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&bitmap[14]);
    StretchDIBits(dc, size / 4, size / 4, size / 2, size / 2, 0, 0, 4, 2, &bitmap[54], info, DIB_RGB_COLORS, SRCCOPY);
    PatBlt(dc, 0, 0, 1, 1, PATCOPY);
}

Record EnhancedMetafileFile() {
    const RECT frame{0, 0, 2646, 2646};  // 100 pixels at 96 an inch
    const HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    DrawSquare(dc, 100);
    const EnhancedMetafile metafile(CloseEnhMetaFile(dc));
    return BytesOfMetafile(metafile.Get());
}

Record PlaceableHeader(std::int16_t right, std::int16_t bottom, std::uint16_t inch) {
    Record header = Record().I32(0x9AC6CDD7).U16(0, 0, 0, right, bottom, inch).I32(0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < header.size(); i += 2)
        sum ^= static_cast<std::uint16_t>(header[i] | header[i + 1] << 8);
    return header.U16(sum);
}

// The same square through the platform's metafile of the old kind, in units of `inch`.
Record PlaceableMetafileFile(std::uint16_t inch) {
    const HDC dc = CreateMetaFileW(nullptr);
    SetWindowExtEx(dc, inch, inch, nullptr);
    DrawSquare(dc, inch);
    const HMETAFILE metafile = CloseMetaFile(dc);
    Record bytes(std::vector<std::uint8_t>(GetMetaFileBitsEx(metafile, 0, nullptr)));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteMetaFile(metafile);
    return PlaceableHeader(static_cast<std::int16_t>(inch), static_cast<std::int16_t>(inch), inch).Add(bytes);
}

Record Encoded(const wchar_t* mimeType) {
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
    Record file = GifStart(1, 1).U8(0x21, 0xFF, 11).Add(Ascii("NETSCAPE2.0")).U8(3, 1, 0, 0, 0);
    for (int frame = 0; frame < 2; ++frame) file.U8(0x21, 0xF9, 4, 0, 10, 0, 0, 0).Add(GifFrame());
    return file.U8(0x3B);
}

// The JPEG with its frame header saying another size.
Record WithFrameSize(Record jpeg, int width, int height) {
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
    return Hex("89504E470D0A1A0A 0000000D 49484452").Add(big(width)).Add(big(height)).Hex("0100000000 00000000");
}

Record WmfHeader(std::uint32_t words) { return Record().U16(1, 9, 0x300).I32(words).U16(0).I32(3).U16(0); }

}  // namespace

// One block of 8 by 8, its DC first and then its AC, which is all zeros. Each table has one code, "0": the DC's is the
// category 6 of 32, which a quantiser of 16 makes 192; the AC's is the end of the block.
Record ProgressiveJpeg(int width, int height, int scans) {
    Record file = Hex("FFD8 FFDB 0043 00");
    for (int i = 0; i < 64; ++i) file.U8(16);
    file.Hex("FFC2 000B 08").U8(height >> 8, height & 0xFF, width >> 8, width & 0xFF).Hex("01 01 11 00");
    file.Hex("FFC4 0014 00 01").Zeros(15).U8(6).Hex("FFC4 0014 10 01").Zeros(15).U8(0);
    file.Hex("FFDA 0008 01 01 00 00 00 00 41");
    for (int scan = 1; scan < scans; ++scan) file.Hex("FFDA 0008 01 01 00 01 3F 00 7F");
    return file.Hex("FFD9");
}

Record GifWithComments(int count) {
    Record file = GifStart(1, 1);
    for (int i = 0; i < count; ++i) file.U8(0x21, 0xFE, 1, 'x', 0);
    return file.Add(GifFrame()).U8(0x3B);
}

Record EmfHeader(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint32_t bytes) {
    return Record()
        .I32(1, 88, 0, 0, 100, 100, left, top, right, bottom, 0x464D4520, 0x10000, bytes, 3)
        .U16(1, 0)
        .I32(0, 0, 0, 1024, 768, 320, 240);
}

Record PlaceableMetafile(std::int16_t right, std::int16_t bottom, std::uint16_t inch, const Record& records) {
    const Record end = Record().I32(3).U16(0);
    return PlaceableHeader(right, bottom, inch).Add(WmfHeader((18 + records.size() + 6) / 2)).Add(records).Add(end);
}

Record EmfEnd() { return Record().I32(14, 20, 0, 16, 20); }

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
    files.emplace_back("JPEG", Encoded(L"image/jpeg"));
    files.emplace_back("progressive JPEG", ProgressiveJpeg(8, 8, 2));
    files.emplace_back("PNG", Encoded(L"image/png"));
    files.emplace_back("GIF", Encoded(L"image/gif"));
    files.emplace_back("animated GIF", AnimatedGif());
    files.emplace_back("BMP kept with its length",
                       Ascii("lt").U16(0).I32(BitmapOfBits(24).size()).Add(BitmapOfBits(24)));
    return files;
}

NamedFiles CraftedPictures() {
    const Record icon = IconFile(1), cursor = IconFile(2), jpeg = Encoded(L"image/jpeg");
    const auto withEntry = [](Record file, std::uint32_t size, std::uint32_t offset) {
        const Record entry = Record().I32(size, offset);
        std::copy(entry.begin(), entry.end(), file.begin() + 14);
        return file;
    };
    const auto withByte = [](Record file, std::size_t at, std::uint8_t value) {
        file[at] = value;
        return file;
    };
    Record manyImages = icon;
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
    const auto placeable = PlaceableMetafile;
    const auto emf = [](std::int32_t right, std::int32_t bottom, const Record& records) {
        return EmfHeader(0, 0, right, bottom, 88 + records.size() + 20).Add(records).Add(EmfEnd());
    };
    Record shortRecord = Record().I32(2).U16(0x0001);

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
        {"TIFF, which the loader does not read", Hex("49492A00 08000000 0000")},
        {"bytes of no kind", Ascii("not a picture")},
    };
}

}  // namespace fixtara
