#include <algorithm>
#include <optional>

#include "foundation/arrays/byte_order.h"
#include "foundation/picture/picture_fields.h"

namespace fixtara {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;  // of a BMP, before its bitmap's header
constexpr std::uint64_t kBitsOffsetAt = 10;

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
// right and up, or that many pixels as they are, padded to a word. Each run stays inside its row and each jump inside
// the bitmap; the codes may end a row or the bitmap early, or jump, and leave pixels that no code reaches. GDI leaves
// those out of what it draws, and GDI+'s decoder shows the heap there, so both are handed the bitmap decoded, those
// pixels colour 0 (BitmapForDecoders). `paint` is given each run: its row, counted as the codes count them, its first
// column, its length, the index of each of its pixels and its code. The answer is the number of pixels that the codes
// give.
template <typename Paint>
std::uint64_t WalkRunLengths(const DibHeader& header, Bytes codes, Paint&& paint) {
    enum : std::uint8_t { kEndOfRow = 0, kEndOfBitmap = 1, kJump = 2 };
    const bool nibbles = header.bitCount == 4;
    std::int64_t x = 0, y = 0;
    std::uint64_t given = 0;
    const auto run = [&](std::uint8_t count, const auto& indexOf, Bytes code) {
        Expect(x + count <= header.width);
        paint(y, x, count, indexOf, code);
        x += count;
        given += count;
    };
    for (std::uint64_t at = 0; y < header.height && at + 2 <= codes.size();) {
        const std::uint8_t count = codes[at], code = codes[at + 1];
        at += 2;
        if (count != 0) {
            run(
                count,
                [&](std::uint64_t i) -> std::uint8_t { return !nibbles     ? code
                                                              : i % 2 == 0 ? code >> 4
                                                                           : code & 0xF; },
                codes.subspan(at - 2, 2));
        } else if (code == kEndOfRow) {
            x = 0;
            ++y;
        } else if (code == kEndOfBitmap) {
            break;
        } else if (code == kJump) {
            Expect(at + 2 <= codes.size());
            x += codes[at];
            y += codes[at + 1];
            at += 2;
            Expect(x <= header.width && y <= header.height);
        } else {
            const std::uint64_t length = (code * std::uint64_t{header.bitCount} + 15) / 16 * 2;
            Expect(at + length <= codes.size());
            const Bytes data = codes.subspan(at, length);
            run(
                code,
                [&](std::uint64_t i) -> std::uint8_t {
                    return !nibbles ? data[i] : i % 2 == 0 ? data[i / 2] >> 4 : data[i / 2] & 0xF;
                },
                codes.subspan(at - 2, 2 + length));
            at += length;
        }
    }
    return given;
}

void CheckRunLengths(const DibHeader& header, Bytes codes) {
    WalkRunLengths(header, codes, [](auto...) {});
}

// The colours of a bitmap in a file as the decoders take them: at most one for each index, as many as the header
// says, else one for each index. `tableAt` is where they begin.
struct ColorTable {
    std::uint64_t at = 0, count = 0, entrySize = 4;
};

// Whether the pixels are indices packed whole into bytes, as the decoders read them: 1, 2, 4 or 8 bits each. They
// read no other count of 8 bits or fewer, and a bitmap of one is handed to them as it is.
bool HasPackedIndices(const DibHeader& header) noexcept {
    return header.bitCount != 0 && header.bitCount <= 8 && 8 % header.bitCount == 0;
}

ColorTable TableOf(const DibHeader& header, std::uint64_t tableAt) {
    if (header.bitCount > 8) return {tableAt, 0};
    const std::uint64_t most = std::uint64_t{1} << header.bitCount;
    return {tableAt, header.colors != 0 ? std::min<std::uint64_t>(header.colors, most) : most,
            header.headerSize == kCoreHeaderSize ? 3u : 4u};
}

// The largest index of an uncompressed bitmap's pixels.
std::uint32_t LargestIndex(const DibHeader& header, Bytes bits) {
    std::uint32_t largest = 0;
    const std::uint32_t mask = (1u << header.bitCount) - 1;
    for (std::int64_t y = 0; y < header.height; ++y) {
        const Bytes row = bits.subspan(y * header.RowBytes(), header.RowBytes());
        for (std::int64_t x = 0; x < header.width; ++x) {
            const std::uint64_t bit = x * header.bitCount;
            largest = std::max<std::uint32_t>(largest, row[bit / 8] >> (8 - header.bitCount - bit % 8) & mask);
        }
    }
    return largest;
}

// The colours of a table that lie inside `bytes`, each whole: the decoders take the rest from past its end.
Bytes GivenColors(Bytes bytes, const ColorTable& table) {
    const std::uint64_t at = std::min<std::uint64_t>(table.at, bytes.size());
    return bytes.subspan(at, std::min(table.count, (bytes.size() - at) / table.entrySize) * table.entrySize);
}

// The same bitmap with every colour that an index may name: the file's, then black.
std::vector<std::uint8_t> WithFullTable(Bytes file, const DibHeader& header, const ColorTable& table,
                                        std::uint64_t bitsAt) {
    constexpr std::uint64_t kColorsAt = kFileHeaderSize + 32;
    const std::uint64_t entries = std::uint64_t{1} << header.bitCount;
    const std::uint64_t tableEnd = table.at + table.entrySize * table.count;
    const Bytes given = GivenColors(file, table);
    std::vector<std::uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(table.at));
    out.insert(out.end(), given.begin(), given.end());
    out.resize(table.at + table.entrySize * entries);
    // Bits that begin inside the colours are copied behind them.
    const std::uint64_t from = std::min(bitsAt, tableEnd);
    const std::uint64_t newBitsAt = bitsAt < tableEnd ? out.size() : bitsAt + out.size() - tableEnd;
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(from), file.end());
    PutLittleEndian32(out, 2, static_cast<std::uint32_t>(out.size()));
    // The oldest headers have no count of colours: theirs is every index.
    if (kFileHeaderSize + header.headerSize >= kColorsAt + 4)
        PutLittleEndian32(out, kColorsAt, static_cast<std::uint32_t>(entries));
    PutLittleEndian32(out, kBitsOffsetAt, static_cast<std::uint32_t>(newBitsAt));
    return out;
}

// The same run-length codes with every pixel given: what no code reaches filled with runs of colour 0 and rows ended
// where they end, as GDI shows them, and every colour that an index may name, the file's and then black.
std::vector<std::uint8_t> WithEveryPixel(Bytes file, const DibHeader& header, const ColorTable& table, Bytes codes) {
    constexpr std::uint64_t kInfoHeaderSize = 40, kTableAt = kFileHeaderSize + kInfoHeaderSize;
    const PictureFields fields(file);
    const std::uint64_t entries = std::uint64_t{1} << header.bitCount, codesAt = kTableAt + 4 * entries;
    std::vector<std::uint8_t> out(codesAt);
    out[0] = 'B';
    out[1] = 'M';
    // The file's header, its sides, direction, bits, compression and resolution.
    const Bytes info = fields.Span(kFileHeaderSize, kInfoHeaderSize), colors = GivenColors(file, table);
    std::copy(info.begin(), info.end(), out.begin() + kFileHeaderSize);
    std::copy(colors.begin(), colors.end(), out.begin() + kTableAt);

    std::int64_t row = 0, column = 0;
    const auto blank = [&](std::int64_t pixels) {
        for (std::int64_t count; pixels > 0; pixels -= count) {
            count = std::min<std::int64_t>(pixels, 255);
            out.insert(out.end(), {static_cast<std::uint8_t>(count), 0});
        }
    };
    // Colour 0 up to the pixel at `x` in row `y`.
    const auto fillTo = [&](std::int64_t y, std::int64_t x) {
        for (; row < y; ++row, column = 0) {
            blank(header.width - column);
            out.insert(out.end(), {0, 0});
        }
        blank(x - column);
        column = x;
    };
    WalkRunLengths(header, codes, [&](std::int64_t y, std::int64_t x, std::uint8_t count, const auto&, Bytes code) {
        fillTo(y, x);
        out.insert(out.end(), code.begin(), code.end());
        column += count;
    });
    fillTo(header.height - 1, header.width);
    out.insert(out.end(), {0, 1});

    PutLittleEndian32(out, 2, static_cast<std::uint32_t>(out.size()));
    PutLittleEndian32(out, kBitsOffsetAt, static_cast<std::uint32_t>(codesAt));
    PutLittleEndian32(out, kFileHeaderSize, kInfoHeaderSize);
    PutLittleEndian32(out, kFileHeaderSize + 20, static_cast<std::uint32_t>(out.size() - codesAt));
    PutLittleEndian32(out, kFileHeaderSize + 32, static_cast<std::uint32_t>(entries));
    PutLittleEndian32(out, kFileHeaderSize + 36, 0);
    return out;
}

}  // namespace

bool DibHeader::IsUncompressed() const noexcept {
    return compression == kRgb || compression == kBitFields || compression == kAlphaBitFields;
}

bool DibHeader::IsRunLength() const noexcept { return compression == kRunLength8 || compression == kRunLength4; }

std::uint64_t DibHeader::MasksEnd() const noexcept {
    const std::uint64_t masks = headerSize != 40                 ? 0
                                : compression == kBitFields      ? 12
                                : compression == kAlphaBitFields ? 16
                                                                 : 0;
    return headerSize + masks;
}

std::uint64_t DibHeader::TableEnd(std::uint64_t entrySize) const noexcept {
    const std::uint64_t entries = colors != 0 ? colors : bitCount <= 8 ? std::uint64_t{1} << bitCount : 0;
    return MasksEnd() + entries * entrySize;
}

DibHeader ReadDibHeader(Bytes dib, std::int64_t mostPixels) {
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
    RequireDrawableSize(header.width, header.height, mostPixels);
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
        case kRunLength4:
            // Each of them has its bit count. GDI refuses another, and GDI+'s decoder reads the codes whatever the
            // header says, so a count past 8 would ask for a table of 2^count colours.
            Expect(header.bitCount == (header.compression == kRunLength8 ? 8 : 4));
            return CheckRunLengths(header, coded);
        case kJpeg: return CheckJpegFile(coded);
        case kPng: return CheckPngFile(coded);
        default: return Expect(false);
    }
}

std::optional<std::vector<std::uint8_t>> BitmapForDecoders(Bytes file) {
    const PictureFields fields(file);
    const DibHeader header = ReadDibHeader(fields.From(kFileHeaderSize));
    const std::uint64_t bitsAt = fields.U32(kBitsOffsetAt);
    const ColorTable table = TableOf(header, kFileHeaderSize + header.headerSize);
    const Bytes bits = fields.From(bitsAt);
    if (header.compression == kRunLength8 || header.compression == kRunLength4) {
        const Bytes codes = PictureFields(bits).Span(0, header.imageSize);
        std::uint32_t largest = 0;
        const std::uint64_t given = WalkRunLengths(
            header, codes, [&](std::int64_t, std::int64_t, std::uint8_t count, const auto& indexOf, Bytes) {
                for (std::uint64_t i = 0; i < count; ++i) largest = std::max<std::uint32_t>(largest, indexOf(i));
            });
        if (given == static_cast<std::uint64_t>(header.width * header.height) && largest < table.count &&
            fields.Holds(table.at, 4 * table.count))
            return {};
        return WithEveryPixel(file, header, table, codes);
    }
    if (header.compression != kRgb || !HasPackedIndices(header)) return {};
    // The loader reads a table that runs past the file from the memory behind it.
    if (fields.Holds(table.at, table.entrySize * table.count) &&
        (table.count == std::uint64_t{1} << header.bitCount || LargestIndex(header, bits) < table.count))
        return {};
    return WithFullTable(file, header, table, bitsAt);
}

std::optional<std::vector<std::uint8_t>> IconBitmapForDecoders(Bytes dib) {
    constexpr std::uint64_t kInfoHeaderSize = 40;
    const PictureFields fields(dib);
    DibHeader header = ReadDibHeader(dib);
    header.height /= 2;
    const ColorTable table = TableOf(header, header.headerSize);
    const std::uint64_t entries = std::uint64_t{1} << header.bitCount, bitsAt = header.TableEnd(table.entrySize);
    if (!header.IsRunLength()) {
        if (header.compression != kRgb || !HasPackedIndices(header) || table.count == entries ||
            LargestIndex(header, fields.From(bitsAt)) < table.count)
            return {};
        std::vector<std::uint8_t> out(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(bitsAt));
        out.resize(table.at + 4 * entries);
        out.insert(out.end(), dib.begin() + static_cast<std::ptrdiff_t>(bitsAt), dib.end());
        PutLittleEndian32(out, 32, static_cast<std::uint32_t>(entries));
        return out;
    }
    // A header of the common size, its sides and bits the image's, its colours and then black, the indices that the
    // codes give and 0 where they give none, and a mask of 0, which hides no pixel.
    const std::uint64_t rowBytes = header.RowBytes(), rows = static_cast<std::uint64_t>(header.height);
    std::vector<std::uint8_t> out(dib.begin(),
                                  dib.begin() + std::min<std::ptrdiff_t>(header.headerSize, kInfoHeaderSize));
    out.resize(kInfoHeaderSize);
    PutLittleEndian32(out, 0, kInfoHeaderSize);
    PutLittleEndian32(out, 16, kRgb);
    PutLittleEndian32(out, 20, static_cast<std::uint32_t>(rowBytes * rows));
    PutLittleEndian32(out, 32, static_cast<std::uint32_t>(entries));
    PutLittleEndian32(out, 36, 0);
    const Bytes colors = fields.Span(table.at, 4 * table.count);
    out.insert(out.end(), colors.begin(), colors.end());
    out.resize(kInfoHeaderSize + 4 * entries);
    const std::uint64_t pixelsAt = out.size();
    out.resize(pixelsAt + (rowBytes + (header.width + 31) / 32 * 4) * rows);
    const auto indices = std::span(out).subspan(pixelsAt, rowBytes * rows);
    WalkRunLengths(header, fields.Span(bitsAt, header.imageSize),
                   [&](std::int64_t y, std::int64_t x, std::uint8_t count, const auto& indexOf, Bytes) {
                       for (std::uint64_t i = 0; i < count; ++i) {
                           const std::uint64_t column = static_cast<std::uint64_t>(x) + i;
                           std::uint8_t& byte = indices[y * rowBytes + column * header.bitCount / 8];
                           byte |= static_cast<std::uint8_t>(
                               header.bitCount == 8 ? indexOf(i) : indexOf(i) << (column % 2 == 0 ? 4 : 0));
                       }
                   });
    return out;
}

// The loader takes every row that the header claims from the offset of the bits, and the masks of bit fields behind
// the common header, wherever the file ends. Bit counts and colours are its to judge: it reads them within the file.
// The masks are the header's own, as every later header holds them: GDI+ reads no file that ends among them, and
// writers put the pixels behind them, so such a file was cut.
void CheckBitmapFile(Bytes file) {
    const PictureFields fields(file);
    const DibHeader header = ReadDibHeader(fields.From(kFileHeaderSize));
    Expect(fields.Holds(kFileHeaderSize, header.MasksEnd()));
    RequireDecodable(DecodedOf(header.width, header.height), file.size());
    CheckDibBits(header, fields.From(fields.U32(kBitsOffsetAt)));
}

}  // namespace fixtara
