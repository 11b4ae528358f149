#include <wincodec.h>

#include <algorithm>

#include "foundation/checksum/crc32.h"
#include "foundation/picture/indexed_pixels.h"
#include "foundation/picture/picture_fields.h"

namespace fixtara {
namespace {

// The decoders pass over every block of a frame for each scan, data or none: 2,000 scans of 8,000 by 8,000 pixels
// bring the loader to a stop, and each scan of 2^26 pixels costs about 30 ms on top of the half second that decoding
// them takes. Encoders write about ten.
constexpr std::uint64_t kMostScans = 64;
constexpr std::uint64_t kMostScannedPixels = 12 * kMostPicturePixels;

// The GIF decoder keeps every block and every piece of an extension in a list that it walks again as it grows:
// 100,000 comments cost seconds for each conversion. An animation of a thousand frames takes three thousand.
constexpr std::uint64_t kMostGifBlocks = 16'384;

enum JpegMarker : std::uint8_t {
    kTemporary = 0x01,
    kFirstRestart = 0xD0,
    kLastRestart = 0xD7,
    kEndOfImage = 0xD9,
    kStartOfScan = 0xDA,
    kHierarchicalFrame = 0xDE,
    kStuffed = 0x00,
};

bool IsFrameHeader(std::uint8_t marker) {
    // C4, C8 and CC are the tables and a reserved code between the frame headers.
    return (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
           marker == kHierarchicalFrame;
}

bool StandsAlone(std::uint8_t marker) {
    return marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart) || marker == 0xD8;
}

// Where the coded data of a scan ends: at the first marker that is no restart and no stuffed byte.
std::uint64_t EndOfScanData(Bytes file, std::uint64_t at) {
    for (; at + 1 < file.size(); ++at) {
        const std::uint8_t next = file[at + 1];
        if (file[at] == 0xFF && next != kStuffed && !(next >= kFirstRestart && next <= kLastRestart)) return at;
    }
    return file.size();
}

// Past the sub-blocks from `at`, each its length and then that many bytes, up to one of length 0. Each is counted
// in `blocks` unless that is null.
std::uint64_t SkipSubBlocks(const PictureFields& fields, std::uint64_t at, std::uint64_t* blocks) {
    for (std::uint8_t length; (length = fields.U8(at)) != 0; at += 1 + length) {
        if (blocks) Expect(++*blocks <= kMostGifBlocks);
    }
    return at + 1;
}

constexpr std::uint64_t kMostCompressedBytes = 64 * 1024;

// The decoder makes a pixel of 16-bit samples 8 bytes where it has alpha, of its own or from a transparent colour, and
// grey with alpha it makes RGBA; 6 bytes of 16-bit RGB without. Every other pixel is drawn and converted at 4 bytes.
std::uint64_t PngDecodedPixelBytes(std::uint8_t depth, std::uint8_t colorType, bool transparentColor) {
    enum : std::uint8_t { kGrey = 0, kRgb = 2, kGreyAlpha = 4, kRgbAlpha = 6 };
    if (depth != 16) return 4;
    if (colorType == kGreyAlpha || colorType == kRgbAlpha ||
        (transparentColor && (colorType == kGrey || colorType == kRgb)))
        return 8;
    return colorType == kRgb ? 6 : 4;
}

// A compressed text, a colour profile, or an international text whose flag, behind its keyword, says compressed.
bool IsInflated(std::uint32_t type, Bytes data) {
    constexpr std::uint32_t kCompressedText = 0x7A545874, kProfile = 0x69434350, kInternationalText = 0x69545874;
    if (type == kCompressedText || type == kProfile) return true;
    if (type != kInternationalText) return false;
    const auto keywordEnd = std::find(data.begin(), data.end(), 0);
    return keywordEnd != data.end() && keywordEnd + 1 != data.end() && keywordEnd[1] != 0;
}

std::uint64_t ColorTableSize(std::uint8_t flags) { return flags & 0x80 ? 3 * (std::uint64_t{2} << (flags & 7)) : 0; }

void Append(std::vector<std::uint8_t>& out, Bytes bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void AppendBigU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

constexpr std::uint64_t kPngSignatureSize = 8, kPngChunkFrame = 12;
constexpr std::uint32_t kPngPalette = 0x504C5445;  // "PLTE"
constexpr std::uint8_t kPngIndexedColor = 3;

}  // namespace

std::optional<std::vector<std::uint8_t>> PngWithFullTable(Bytes file) {
    const PictureFields fields(file);
    const std::uint8_t depth = fields.U8(24), colorType = fields.U8(25);
    if (colorType != kPngIndexedColor || depth > 8) return {};
    const std::uint64_t entries = std::uint64_t{1} << depth;
    std::optional<std::vector<std::uint8_t>> out;
    for (std::uint64_t at = kPngSignatureSize; fields.Holds(at, kPngChunkFrame);) {
        const std::uint32_t length = fields.BigU32(at), type = fields.BigU32(at + 4);
        if (type != kPngPalette || length >= 3 * entries || length % 3 != 0) {
            at += kPngChunkFrame + length;
            continue;
        }
        if (!NamesColorsPastItsTable(file, CLSID_WICPngDecoder)) return {};
        // The file up to the colours, the colours and black behind them, and the rest of the file.
        out.emplace(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
        std::vector<std::uint8_t> chunk;
        AppendBigU32(chunk, kPngPalette);
        Append(chunk, fields.Span(at + 8, length));
        chunk.resize(4 + 3 * entries);
        AppendBigU32(*out, static_cast<std::uint32_t>(chunk.size() - 4));
        Append(*out, chunk);
        AppendBigU32(*out, CalcCRC32(chunk));
        Append(*out, fields.From(at + kPngChunkFrame + length));
        return out;
    }
    return {};
}

// Bytes before a marker and a file that ends early are the decoder's to pass over, as it does.
void CheckJpegFile(Bytes file) {
    const PictureFields fields(file);
    std::uint64_t scans = 0, mostPixels = 0;
    for (std::uint64_t at = 2; at < file.size();) {
        while (at < file.size() && file[at] != 0xFF) ++at;
        while (at < file.size() && file[at] == 0xFF) ++at;
        if (at == file.size()) break;
        const std::uint8_t marker = file[at++];
        if (marker == kEndOfImage) break;
        if (StandsAlone(marker)) continue;
        const std::uint16_t length = fields.BigU16(at);
        Expect(length >= 2 && fields.Holds(at, length));
        if (IsFrameHeader(marker)) {
            const std::uint16_t height = fields.BigU16(at + 3), width = fields.BigU16(at + 5);
            RequireDrawableSize(width, height);
            RequireDecodable(DecodedOf(width, height), file.size());
            mostPixels = std::max<std::uint64_t>(mostPixels, std::uint64_t{width} * height);
        }
        at += length;
        if (marker == kStartOfScan) {
            Expect(mostPixels > 0 && ++scans <= kMostScans && scans * mostPixels <= kMostScannedPixels);
            at = EndOfScanData(file, at);
        }
    }
    Expect(mostPixels > 0);
}

// The chunks are walked to the end, each inside the file; a file cut short is the decoder's to refuse. The decoder
// inflates every compressed text and colour profile whole and keeps it, with no bound of its own, and deflate makes at
// most 1,032 bytes of one: so all of them together may have kMostCompressedBytes, at most 66 MB inflated. Colour
// profiles are a few kilobytes, texts less.
Decoded CheckPngImage(Bytes file) {
    constexpr std::uint64_t kSignatureSize = 8, kChunkFrame = 12, kLongestChunk = 0x7FFFFFFF;
    constexpr std::uint32_t kHeader = 0x49484452, kEnd = 0x49454E44,
                            kTransparency = 0x74524E53;  // "IHDR", "IEND", "tRNS"
    const PictureFields fields(file);
    Expect(fields.BigU32(kSignatureSize) == 13 && fields.BigU32(kSignatureSize + 4) == kHeader);
    RequireDrawableSize(fields.BigU32(16), fields.BigU32(20));
    std::uint64_t compressed = 0;
    bool transparentColor = false;
    for (std::uint64_t at = kSignatureSize; fields.Holds(at, kChunkFrame);) {
        const std::uint32_t length = fields.BigU32(at), type = fields.BigU32(at + 4);
        Expect(length <= kLongestChunk && fields.Holds(at, kChunkFrame + length));
        if (type == kEnd) break;
        if (IsInflated(type, fields.Span(at + 8, length))) Expect((compressed += length) <= kMostCompressedBytes);
        transparentColor |= type == kTransparency;
        at += kChunkFrame + length;
    }
    return DecodedOf(fields.BigU32(16), fields.BigU32(20),
                     PngDecodedPixelBytes(fields.U8(24), fields.U8(25), transparentColor));
}

void CheckPngFile(Bytes file) { RequireDecodable(CheckPngImage(file), file.size()); }

// The screen and every frame have a size that may be drawn and that the file may make, and all frames together at most
// kMostPicturePixels, since the decoder decodes every one, a byte a pixel, as it opens the file; and the blocks are
// walked to the trailer or the end of the file. Every frame has colours, its own or the screen's: the decoder reads a
// frame without any through a null table.
void CheckGifFile(Bytes file) {
    constexpr std::uint64_t kScreenEnd = 13, kFrameHeaderSize = 10;
    enum : std::uint8_t { kExtension = 0x21, kFrame = 0x2C, kTrailer = 0x3B };
    const PictureFields fields(file);
    RequireDrawableSize(fields.U16(6), fields.U16(8));
    RequireDecodable(DecodedOf(fields.U16(6), fields.U16(8)), file.size());
    const std::uint64_t screenColors = ColorTableSize(fields.U8(10));
    std::uint64_t blocks = 0, pixels = 0;
    for (std::uint64_t at = kScreenEnd + screenColors; at < file.size();) {
        Expect(++blocks <= kMostGifBlocks);
        switch (file[at]) {
            case kTrailer: return;
            case kExtension: at = SkipSubBlocks(fields, at + 2, &blocks); break;
            case kFrame:
                RequireDrawableSize(fields.U16(at + 5), fields.U16(at + 7));
                RequireDecodable(DecodedOf(fields.U16(at + 5), fields.U16(at + 7)), file.size());
                pixels += std::uint64_t{fields.U16(at + 5)} * fields.U16(at + 7);
                Expect(pixels <= kMostPicturePixels);
                Expect(screenColors > 0 || ColorTableSize(fields.U8(at + 9)) > 0);
                // The frame's colours, then the code size of its data, whose pieces the decoder reads as one.
                at = SkipSubBlocks(fields, at + kFrameHeaderSize + ColorTableSize(fields.U8(at + 9)) + 1, nullptr);
                break;
            default: Expect(false);
        }
    }
}

constexpr std::uint64_t kGifScreenFlagsAt = 10, kGifScreenEnd = 13, kGifFrameHeaderSize = 10;
enum : std::uint8_t { kGifExtension = 0x21, kGifFrame = 0x2C };

// The largest index that a frame's codes give a pixel, `codeSize` their first size less one: every pixel comes from a
// code of one index, all longer strings being made of those. Nothing where the codes are such as the decoder refuses,
// or of sizes that encoders do not write.
std::optional<std::uint32_t> LargestGifIndex(std::uint8_t codeSize, Bytes codes) {
    constexpr std::uint32_t kWidest = 12, kTableSize = 1u << kWidest;
    if (codeSize < 2 || codeSize > 8) return std::nullopt;
    const std::uint32_t clear = 1u << codeSize, end = clear + 1;
    std::uint32_t width = codeSize + 1, next = clear + 2, largest = 0;
    bool first = true;
    std::uint64_t pending = 0, at = 0;
    for (std::uint32_t held = 0;;) {
        for (; held < width && at < codes.size(); held += 8) pending |= std::uint64_t{codes[at++]} << held;
        if (held < width) break;
        const auto code = static_cast<std::uint32_t>(pending & ((1u << width) - 1));
        pending >>= width;
        held -= width;
        if (code == clear) {
            width = codeSize + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        if (code == end) break;
        if (code < clear) {
            largest = std::max(largest, code);
        } else if (first || code > next) {
            return std::nullopt;
        }
        // Each code but the first after a clear adds a string; the codes widen as the strings reach their width.
        if (!first && next < kTableSize) ++next;
        if (next >= 1u << width && width < kWidest) ++width;
        first = false;
    }
    return largest;
}

enum class GifIndices { kWithinTables, kPastATable, kUnknown };

GifIndices GifIndicesAgainstTables(const PictureFields& fields) {
    const std::uint64_t screenColors = ColorTableSize(fields.U8(kGifScreenFlagsAt)) / 3;
    GifIndices verdict = GifIndices::kWithinTables;
    for (std::uint64_t at = kGifScreenEnd + 3 * screenColors; at < fields.size();) {
        if (fields.U8(at) == kGifExtension) {
            at = SkipSubBlocks(fields, at + 2, nullptr);
        } else if (fields.U8(at) == kGifFrame) {
            const std::uint64_t ownColors = ColorTableSize(fields.U8(at + 9)) / 3;
            const std::uint64_t colors = ownColors ? ownColors : screenColors;
            const std::uint64_t dataAt = at + kGifFrameHeaderSize + 3 * ownColors;
            at = SkipSubBlocks(fields, dataAt + 1, nullptr);
            std::vector<std::uint8_t> codes;
            for (std::uint64_t block = dataAt + 1; fields.U8(block) != 0; block += 1 + fields.U8(block))
                Append(codes, fields.Span(block + 1, fields.U8(block)));
            const auto largest = LargestGifIndex(fields.U8(dataAt), codes);
            if (!largest) verdict = GifIndices::kUnknown;
            if (largest && *largest >= colors) return GifIndices::kPastATable;
        } else {
            break;
        }
    }
    return verdict;
}

// Every table of 256 colours: the file's, then black. The blocks are walked as CheckGifFile walks them.
std::optional<std::vector<std::uint8_t>> GifWithFullTables(Bytes file) {
    constexpr std::uint64_t kFullTable = 3 * 256;
    constexpr std::uint8_t kSizeBits = 7;
    const PictureFields fields(file);
    const GifIndices indices = GifIndicesAgainstTables(fields);
    if (indices == GifIndices::kWithinTables ||
        (indices == GifIndices::kUnknown && !NamesColorsPastItsTable(file, CLSID_WICGifDecoder)))
        return {};
    std::vector<std::uint8_t> out;
    // Copies from `from` to the end of the table behind `tableAt`, whose flags stand at `flagsAt`, the table made
    // full; the answer is where the table ended.
    const auto copyThroughTable = [&](std::uint64_t from, std::uint64_t flagsAt, std::uint64_t tableAt) {
        const std::uint64_t size = ColorTableSize(fields.U8(flagsAt)), flagsOut = out.size() + flagsAt - from;
        Append(out, fields.Span(from, tableAt + size - from));
        if (size != 0) {
            out[flagsOut] |= kSizeBits;
            out.resize(out.size() + kFullTable - size);
        }
        return tableAt + size;
    };
    for (std::uint64_t at = copyThroughTable(0, kGifScreenFlagsAt, kGifScreenEnd); at < file.size();) {
        const std::uint64_t from = file[at] == kGifFrame ? copyThroughTable(at, at + 9, at + kGifFrameHeaderSize) : at;
        switch (file[at]) {
            case kGifExtension: at = SkipSubBlocks(fields, at + 2, nullptr); break;
            case kGifFrame: at = SkipSubBlocks(fields, from + 1, nullptr); break;
            default: at = file.size();
        }
        Append(out, fields.Span(from, at - from));
    }
    return out;
}

}  // namespace fixtara
