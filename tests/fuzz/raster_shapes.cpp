#include "fuzz/raster_shapes.h"

#include <algorithm>
#include <array>

#include "foundation/checksum/crc32.h"
#include "support/records.h"

namespace fixtara::fuzz {
namespace {

Record BigEndian(std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); }

// Bits from the lowest of each byte up, as deflate and the GIF's codes pack them.
class BitWriter {
public:
    void Put(std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) PutBit((value >> i) & 1);
    }
    // A Huffman code goes in from its highest bit.
    void PutCode(std::uint32_t code, int bits) {
        for (int i = bits - 1; i >= 0; --i) PutBit((code >> i) & 1);
    }
    Record Take() { return std::move(bytes_); }

private:
    void PutBit(std::uint32_t bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<std::uint8_t>(bit << used_);
        used_ = (used_ + 1) % 8;
    }

    Record bytes_;
    int used_ = 0;
};

// zlib's frame around deflate's stored blocks.
Record StoredBlocks(const Record& data) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) b = (b + (a = (a + byte) % 65521)) % 65521;
    Record zlib = Record().U8(0x78, 0x01);
    for (std::size_t at = 0; at < data.size() || at == 0; at += 65535) {
        const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(65535, data.size() - at));
        zlib.U8(at + length >= data.size() ? 1 : 0).U16(length, static_cast<std::uint16_t>(~length));
        zlib.insert(zlib.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (data.empty()) break;
    }
    return zlib.Add(BigEndian(b << 16 | a));
}

// `count` zero bytes in one block of deflate's fixed codes: a literal 0, then copies of 258 bytes from 1 back.
Record Zeros(std::uint64_t count) {
    constexpr std::uint32_t kLiteralZero = 0x30, kLength258 = 0xC5;  // 8-bit codes
    BitWriter bits;
    bits.Put(1, 1);  // the last block
    bits.Put(1, 2);  // of fixed codes
    std::uint64_t left = count;
    if (left > 0) bits.PutCode(kLiteralZero, 8), --left;
    for (; left >= 258; left -= 258) bits.PutCode(kLength258, 8), bits.PutCode(0, 5);
    for (; left > 0; --left) bits.PutCode(kLiteralZero, 8);
    bits.PutCode(0, 7);  // the block's end
    const auto b = static_cast<std::uint32_t>(count % 65521);
    return Record().U8(0x78, 0x01).Add(bits.Take()).Add(BigEndian(b << 16 | 1));
}

Record PngChunk(std::string_view type, const Record& data) {
    const Record typed = Ascii(type).Add(data);
    return BigEndian(static_cast<std::uint32_t>(data.size())).Add(typed).Add(BigEndian(CalcCRC32(typed)));
}

Record Png(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t type, std::uint8_t interlace,
           const Record& chunks, const Record& compressed) {
    const Record header = BigEndian(width).Add(BigEndian(height)).U8(depth, type, 0, 0, interlace);
    return Hex("89504E470D0A1A0A")
        .Add(PngChunk("IHDR", header))
        .Add(chunks)
        .Add(PngChunk("IDAT", compressed))
        .Add(PngChunk("IEND", {}));
}

// The bytes that the rows of an image take once unfiltered, each row behind its filter's byte, in the seven passes
// of interlacing or in one.
std::uint64_t RawBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel, bool interlaced) {
    struct Pass {
        std::uint64_t x, y, dx, dy;
    };
    constexpr std::array<Pass, 7> kPasses{
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    if (!interlaced) return height * (1 + (width * bitsPerPixel + 7) / 8);
    std::uint64_t bytes = 0;
    for (const Pass& pass : kPasses) {
        const std::uint64_t columns = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
        const std::uint64_t rows = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
        if (columns > 0) bytes += rows * (1 + (columns * bitsPerPixel + 7) / 8);
    }
    return bytes;
}

Record ShortPalette(Mutator& mutator, std::uint32_t most) {
    Record palette;
    for (std::size_t entries = 1 + mutator.Below(std::min<std::uint32_t>(most, 3)); entries > 0; --entries)
        palette.U8(200, 100, 50);
    return palette;
}

std::uint32_t Side(Mutator& mutator) { return static_cast<std::uint32_t>(1 + mutator.Below(32)); }

// LZW codes of 9 bits for pixels of 8 bits, a clear code before the table would widen them.
Record GifCodes(const Record& pixels) {
    constexpr std::uint32_t kClear = 256, kEnd = 257;
    BitWriter bits;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 200 == 0) bits.Put(kClear, 9);
        bits.Put(pixels[i], 9);
    }
    bits.Put(kEnd, 9);
    const Record codes = bits.Take();
    Record blocks = Record().U8(8);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
        blocks.U8(length).insert(blocks.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                                 codes.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    return blocks.U8(0);
}

}  // namespace

Input ShortPaletteBitmap(Mutator& mutator) {
    const std::uint16_t bits = mutator.Below(2) ? 8 : 4;
    const bool runs = mutator.Below(2);
    const std::uint32_t width = Side(mutator), height = Side(mutator), colors = 1 + mutator.Below(3);
    constexpr std::uint8_t kHighest = 0xFF;  // index 255, or 15 in both halves of the byte
    Record pixels;
    for (std::uint32_t row = 0; row < height; ++row) {
        if (!runs) {
            pixels.insert(pixels.end(), (width * bits + 31) / 32 * 4, kHighest);
            continue;
        }
        for (std::uint32_t x = 0; x < width; x += 255) pixels.U8(std::min<std::uint32_t>(255, width - x), kHighest);
        pixels.U8(0, row + 1 == height ? 1 : 0);
    }
    const std::uint32_t compression = runs ? (bits == 8 ? 1 : 2) : 0, bitsAt = 14 + 40 + 4 * colors;
    Record file = Ascii("BM").I32(bitsAt + pixels.size(), 0, bitsAt, 40, width, height).U16(1, bits);
    file.I32(compression, pixels.size(), 0, 0, colors, 0);
    for (std::uint32_t i = 0; i < colors; ++i) file.I32(0x00C86432);
    return file.Add(pixels);
}

Input ShortPalettePng(Mutator& mutator) {
    constexpr std::array<std::uint8_t, 4> kDepths{1, 2, 4, 8};
    const std::uint8_t depth = kDepths[mutator.Below(kDepths.size())];
    const std::uint32_t width = Side(mutator), height = Side(mutator);
    Record rows;
    for (std::uint32_t row = 0; row < height; ++row) rows.U8(0).insert(rows.end(), (width * depth + 7) / 8, 0xFF);
    Record chunks = PngChunk("PLTE", ShortPalette(mutator, 1u << depth));
    if (mutator.Below(4) == 0) chunks.Add(PngChunk("tRNS", Record().U8(0x80)));
    return Png(width, height, depth, 3, 0, chunks, StoredBlocks(rows));
}

Input ShortTableGif(Mutator& mutator) {
    const std::uint32_t width = Side(mutator), height = Side(mutator);
    const std::uint8_t tableBits = static_cast<std::uint8_t>(mutator.Below(3));  // 2, 4 or 8 colours
    const bool local = mutator.Below(3) == 0;
    Record table;
    for (std::uint32_t i = 0; i < (2u << tableBits); ++i) table.U8(200, 100, 50);
    Record pixels;
    for (std::uint32_t i = 0; i < width * height; ++i) pixels.U8(0xC8 + mutator.Below(56));
    Record file = Ascii("GIF89a").U16(width, height).U8(local ? 0 : 0x80 | tableBits, 0, 0);
    if (!local) file.Add(table);
    file.U8(0x2C).U16(0, 0, width, height).U8(local ? 0x80 | tableBits : 0);
    if (local) file.Add(table);
    return file.Add(GifCodes(pixels)).U8(0x3B);
}

Input IconOfShortPalettePng(Mutator& mutator) {
    const Record png = ShortPalettePng(mutator);
    return Record().U16(0, 1, 1).U8(0, 0, 0, 0).U16(1, 32).I32(png.size(), 22).Add(png);
}

Input SixteenBitPng(Mutator& mutator) {
    constexpr std::array<std::uint32_t, 5> kSides{16, 256, 1024, 4096, 8192};
    const std::uint32_t width = kSides[mutator.Below(kSides.size())], height = kSides[mutator.Below(kSides.size())];
    const bool alpha = mutator.Below(2), interlaced = mutator.Below(2);
    const std::uint64_t raw = RawBytes(width, height, alpha ? 64 : 48, interlaced);
    return Png(width, height, 16, alpha ? 6 : 2, interlaced, {}, Zeros(raw));
}

}  // namespace fixtara::fuzz
