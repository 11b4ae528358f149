#include "foundation/picture/gdi.h"
#include "foundation/picture/picture_fields.h"

namespace fixtara {
namespace {

constexpr std::uint64_t kPlaceableHeaderSize = 22;
constexpr std::uint64_t kMetaHeaderSize = 18;
constexpr std::uint64_t kShortestRecord = 6;  // bytes: its size in words and its function
constexpr int kHimetricPerInch = 2540;

constexpr std::uint32_t kEmfHeader = 1, kEmfEnd = 14;
constexpr std::uint64_t kShortestEmfHeader = 88;  // up to the device's size in millimetres
constexpr std::uint64_t kShortestEmfRecord = 8;
constexpr std::uint16_t kDibPalColors = 1;  // colours given as 16-bit indices into the palette

void RequireDrawableHimetric(std::int64_t width, std::int64_t height) {
    Expect(width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX);
    const SIZE pixels = HimetricToPixels({static_cast<long>(width), static_cast<long>(height)});
    RequireDrawableSize(pixels.cx, pixels.cy);
}

// A bitmap whose header, colours and rows all lie in `dib`. `rows` limits the rows that the record brings.
void CheckDibWithBits(Bytes dib, std::uint16_t usage, std::uint64_t rows = UINT64_MAX) {
    const DibHeader header = ReadDibHeader(dib);
    const std::uint64_t tableEnd = header.TableEnd(usage == kDibPalColors ? 2 : header.headerSize == 12 ? 3 : 4);
    Expect(tableEnd <= dib.size());
    if (header.IsUncompressed()) {
        Expect(header.RowBytes() * std::min<std::uint64_t>(rows, header.height) <= dib.size() - tableEnd);
    }
}

// The bitmap records of a metafile, with the places in bytes of the bitmap and of its kind of colours.
struct WmfBitmapRecord {
    std::uint16_t function;
    std::uint64_t dibAt, usageAt;
    bool blit;  // without a bitmap, as long as its function's high byte counts words, plus three
};

constexpr WmfBitmapRecord kWmfBitmapRecords[] = {
    {0x0F43, 28, 10, false},  // StretchDIB
    {0x0B41, 26, 0, true},    // DIBStretchBlt
    {0x0940, 22, 0, true},    // DIBBitBlt
    {0x0D33, 24, 6, false},   // SetDIBitsToDevice, whose scans are counted at 8
    {0x0142, 10, 8, false},   // DIBCreatePatternBrush
};

void CheckWmfRecord(const PictureFields& record, std::uint16_t function) {
    constexpr std::uint16_t kSetDibToDevice = 0x0D33, kPatternBrush = 0x0142, kBitmapPattern = 3;
    for (const WmfBitmapRecord& kind : kWmfBitmapRecords) {
        if (kind.function != function) continue;
        if (kind.blit && record.size() == 2 * ((function >> 8) + 3u)) return;
        // A pattern of the old kind carries a device-dependent bitmap, which the player reads within its record.
        if (function == kPatternBrush && record.U16(6) == kBitmapPattern) return;
        const std::uint16_t usage = kind.usageAt ? record.U16(kind.usageAt) : 0;
        const std::uint64_t rows = function == kSetDibToDevice ? record.U16(8) : UINT64_MAX;
        return CheckDibWithBits(record.From(kind.dibAt), usage, rows);
    }
}

// An EMF record that carries bitmaps: where each bitmap's offset, its size, the bits' offset and their size stand.
struct EmfBitmapRecord {
    std::uint32_t type;
    std::uint64_t fieldsAt, moreFieldsAt;
};

constexpr EmfBitmapRecord kEmfBitmapRecords[] = {
    {76, 84, 0},    // BitBlt
    {77, 84, 0},    // StretchBlt
    {78, 84, 112},  // MaskBlt, with its mask
    {79, 96, 124},  // PlgBlt, with its mask
    {80, 48, 0},    // SetDIBitsToDevice, whose scans are counted at 72
    {81, 48, 0},    // StretchDIBits
    {93, 16, 0},    // CreateMonoBrush
    {94, 16, 0},    // CreateDIBPatternBrushPt
    {114, 84, 0},   // AlphaBlend
    {116, 84, 0},   // TransparentBlt
};

void CheckEmfBitmap(const PictureFields& record, std::uint64_t fieldsAt, std::uint64_t rows) {
    const std::uint32_t headerAt = record.U32(fieldsAt), headerSize = record.U32(fieldsAt + 4);
    const std::uint32_t bitsAt = record.U32(fieldsAt + 8), bitsSize = record.U32(fieldsAt + 12);
    if (headerSize == 0) return;  // a blit of a pattern or a colour alone
    const DibHeader header = ReadDibHeader(record.Span(headerAt, headerSize));
    record.Span(bitsAt, bitsSize);
    if (header.IsUncompressed()) Expect(header.RowBytes() * std::min<std::uint64_t>(rows, header.height) <= bitsSize);
}

void CheckEmfRecord(const PictureFields& record, std::uint32_t type) {
    constexpr std::uint32_t kSetDibitsToDevice = 80;
    constexpr std::uint64_t kScansAt = 72;
    for (const EmfBitmapRecord& kind : kEmfBitmapRecords) {
        if (kind.type != type) continue;
        const std::uint64_t rows = type == kSetDibitsToDevice ? record.U32(kScansAt) : UINT64_MAX;
        CheckEmfBitmap(record, kind.fieldsAt, rows);
        if (kind.moreFieldsAt) CheckEmfBitmap(record, kind.moreFieldsAt, rows);
    }
}

}  // namespace

// Units an inch and a box of positive size, at most kMostPicturePixels on the screen.
void CheckPlaceableMetafile(Bytes file) {
    const PictureFields fields(file);
    const int left = fields.I16(6), top = fields.I16(8), right = fields.I16(10), bottom = fields.I16(12);
    const int inch = fields.U16(14);
    Expect(inch > 0 && right > left && bottom > top);
    RequireDrawableHimetric(std::int64_t{right - left} * kHimetricPerInch / inch,
                            std::int64_t{bottom - top} * kHimetricPerInch / inch);
    CheckWindowsMetafile(fields.From(kPlaceableHeaderSize));
}

// Every record of at least three words and inside the file, up to the end record or the end of the file.
void CheckWindowsMetafile(Bytes file) {
    const PictureFields fields(file);
    Expect(fields.U16(2) == kMetaHeaderSize / 2 && 2 * std::uint64_t{fields.U32(6)} <= file.size());
    for (std::uint64_t at = kMetaHeaderSize; at < file.size();) {
        const std::uint64_t size = 2 * std::uint64_t{fields.U32(at)};
        const std::uint16_t function = fields.U16(at + 4);
        Expect(size >= kShortestRecord && fields.Holds(at, size));
        if (function == 0) return;
        CheckWmfRecord(PictureFields(fields.Span(at, size)), function);
        at += size;
    }
}

// A frame of positive size, and records of at least 8 bytes, each a multiple of 4, walked within the header's count of
// bytes to the end record, which ends them.
void CheckEnhancedMetafile(Bytes file) {
    const PictureFields fields(file);
    const std::uint64_t headerSize = fields.U32(4), fileSize = fields.U32(48);
    Expect(headerSize >= kShortestEmfHeader && headerSize % 4 == 0 && fileSize <= file.size());
    RequireDrawableHimetric(std::int64_t{fields.I32(32)} - fields.I32(24),
                            std::int64_t{fields.I32(36)} - fields.I32(28));
    for (std::uint64_t at = 0; at < fileSize;) {
        const std::uint32_t type = fields.U32(at);
        const std::uint64_t size = fields.U32(at + 4);
        Expect(size >= kShortestEmfRecord && size % 4 == 0 && size <= fileSize - at);
        Expect((at == 0) == (type == kEmfHeader));
        if (type == kEmfEnd) return Expect(at + size == fileSize);
        CheckEmfRecord(PictureFields(fields.Span(at, size)), type);
        at += size;
    }
    Expect(false);
}

}  // namespace fixtara
