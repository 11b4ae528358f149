#include "foundation/picture/picture_fields.h"

namespace fixtara {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;  // of a BMP, before its bitmap's header

enum Compression : std::uint32_t {
    kRgb = 0,
    kRunLength8 = 1,
    kRunLength4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6,
};

// Codes of two bytes: a run of pixels of one colour, or after a 0 the end of a row, the end of the bitmap, a jump
// right and up, or that many pixels as they are, padded to a word. GDI's decoder reads the codes within the image size
// and clips what runs past a row; that of GDI+ leaves every pixel that no code reaches as the heap had it. So the codes
// fill each row to its end, every row in turn, with no jump and no row or bitmap ended early, as encoders write them.
void CheckRunLengths(const DibHeader& header, Bytes codes) {
    enum : std::uint8_t { kEndOfRow = 0, kEndOfBitmap = 1, kJump = 2 };
    std::int64_t x = 0, y = 0;
    const auto advance = [&](std::int64_t pixels) {
        Expect(x + pixels <= header.width);
        x += pixels;
    };
    for (std::uint64_t at = 0; y < header.height;) {
        if (at + 2 > codes.size()) return Expect(y == header.height - 1 && x == header.width);
        const std::uint8_t count = codes[at], code = codes[at + 1];
        at += 2;
        if (count != 0) {
            advance(count);
        } else if (code == kEndOfRow || code == kEndOfBitmap) {
            Expect(x == header.width && (code == kEndOfRow || y == header.height - 1));
            x = 0;
            ++y;
        } else {
            Expect(code != kJump);
            advance(code);
            at += (code * std::uint64_t{header.bitCount} + 15) / 16 * 2;
            Expect(at <= codes.size());
        }
    }
}

}  // namespace

bool DibHeader::IsUncompressed() const noexcept {
    return compression == kRgb || compression == kBitFields || compression == kAlphaBitFields;
}

std::uint64_t DibHeader::TableEnd(std::uint64_t entrySize) const noexcept {
    const std::uint64_t masks = headerSize != 40                 ? 0
                                : compression == kBitFields      ? 12
                                : compression == kAlphaBitFields ? 16
                                                                 : 0;
    const std::uint64_t entries = colors != 0 ? colors : bitCount <= 8 ? std::uint64_t{1} << bitCount : 0;
    return headerSize + masks + entries * entrySize;
}

DibHeader ReadDibHeader(Bytes dib) {
    const PictureFields fields(dib);
    DibHeader header{};
    header.headerSize = fields.U32(0);
    Expect(header.headerSize >= kCoreHeaderSize && fields.Holds(0, header.headerSize));
    if (header.headerSize == kCoreHeaderSize) {
        header.width = fields.U16(4);
        header.height = fields.U16(6);
        header.bitCount = fields.U16(10);
    } else {
        // The later headers grew one field at a time; what a short one lacks is 0.
        const auto optional = [&](std::uint64_t at) { return at + 4 <= header.headerSize ? fields.U32(at) : 0; };
        header.width = fields.I32(4);
        header.height = std::abs(std::int64_t{fields.I32(8)});
        header.bitCount = fields.U16(14);
        header.compression = optional(16);
        header.imageSize = optional(20);
        header.colors = optional(32);
    }
    RequireDrawableSize(header.width, header.height);
    return header;
}

// An uncompressed bitmap's rows are counted by its header; a compressed one's bytes by its image size, which the
// decoders read wherever the bits end (an image size that the file lacks shows the heap). Of the compressions the
// decoder reads the run-length codes itself, and hands a JPEG or a PNG to its own decoder. No decoder of the platform's
// reads another compression, and none is handed one.
void CheckDibBits(const DibHeader& header, Bytes bits, std::uint64_t rows) {
    const PictureFields fields(bits);
    if (header.IsUncompressed()) {
        return Expect(fields.Holds(0, header.RowBytes() * std::min<std::uint64_t>(rows, header.height)));
    }
    const Bytes coded = fields.Span(0, header.imageSize);
    switch (header.compression) {
        case kRunLength8:
        case kRunLength4: return CheckRunLengths(header, coded);
        case kJpeg: return CheckJpegFile(coded);
        case kPng: return CheckPngFile(coded);
        default: return Expect(false);
    }
}

// The loader takes every row that the header claims from the offset of the bits, wherever the file ends. Bit counts
// and colours are its to judge: it reads them within the file.
void CheckBitmapFile(Bytes file) {
    constexpr std::uint64_t kBitsOffsetAt = 10;
    const PictureFields fields(file);
    const DibHeader header = ReadDibHeader(fields.From(kFileHeaderSize));
    CheckDibBits(header, fields.From(fields.U32(kBitsOffsetAt)));
}

}  // namespace fixtara
