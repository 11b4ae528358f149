#include <algorithm>
#include <string_view>

#include "foundation/arrays/byte_order.h"
#include "foundation/picture/picture_fields.h"

namespace fixtara {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;  // of a BMP, before its bitmap's header
constexpr std::uint64_t kCoreHeaderSize = 12;  // the oldest bitmap header, with sides of 16 bits
constexpr std::uint64_t kWrapperSize = 8;      // "lt", two zeros and the length of what follows
constexpr std::uint64_t kIconEntrySize = 16;
constexpr std::uint64_t kIconDirectorySize = 6;

enum Compression : std::uint32_t { kRgb = 0, kBitFields = 3, kAlphaBitFields = 6 };

using Check = void (*)(Bytes);

struct Kind {
    std::string_view signature;
    Check check;
    std::string_view mark = {};  // and at kEmfMarkAt, for the enhanced metafile
};

constexpr std::uint64_t kEmfMarkAt = 40;

// Every kind that the platform's loader reads. Plain metafiles start with their type, 1 or 2, and their header's
// length in words, 9.
constexpr Kind kKinds[] = {
    {"BM", CheckBitmapFile},
    {"\xFF\xD8", CheckJpegFile},
    {"GIF87a", CheckGifFile},
    {"GIF89a", CheckGifFile},
    {"\x89PNG\r\n\x1A\n", CheckPngFile},
    {{"\0\0\1\0", 4}, CheckIconFile},
    {{"\0\0\2\0", 4}, CheckIconFile},
    {"\xD7\xCD\xC6\x9A", CheckPlaceableMetafile},
    {{"\1\0\11\0", 4}, CheckWindowsMetafile},
    {{"\2\0\11\0", 4}, CheckWindowsMetafile},
    {{"\1\0\0\0", 4}, CheckEnhancedMetafile, " EMF"},
};

void CheckKnownKind(Bytes file) {
    const PictureFields fields(file);
    for (const Kind& kind : kKinds) {
        if (fields.StartsWith(kind.signature) && (kind.mark.empty() || fields.StartsWith(kind.mark, kEmfMarkAt))) {
            return kind.check(file);
        }
    }
    Expect(false);
}

}  // namespace

void Expect(bool condition) { Require(condition, CTL_E_INVALIDPICTURE); }

bool PictureFields::StartsWith(std::string_view signature, std::uint64_t at) const noexcept {
    return Holds(at, signature.size()) &&
           std::equal(signature.begin(), signature.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; });
}

Bytes PictureFields::Span(std::uint64_t at, std::uint64_t count) const {
    Expect(Holds(at, count));
    return bytes_.subspan(at, count);
}

std::uint16_t PictureFields::U16(std::uint64_t at) const { return LittleEndian16(Span(at, 2), 0); }
std::uint32_t PictureFields::U32(std::uint64_t at) const { return LittleEndian32(Span(at, 4), 0); }
std::uint16_t PictureFields::BigU16(std::uint64_t at) const { return BigEndian16(Span(at, 2), 0); }
std::uint32_t PictureFields::BigU32(std::uint64_t at) const { return BigEndian32(Span(at, 4), 0); }

void RequireDrawableSize(std::int64_t width, std::int64_t height) {
    Expect(width >= 1 && height >= 1 && width <= kMostPicturePixels && height <= kMostPicturePixels / width);
}

void CheckPictureFile(Bytes file) {
    // A picture that an OLE object kept of itself is wrapped, once, in its length.
    const PictureFields fields(file);
    if (!fields.StartsWith({"lt\0\0", 4})) return CheckKnownKind(file);
    Expect(fields.U32(4) == fields.size() - std::min(fields.size(), kWrapperSize));
    CheckKnownKind(fields.From(kWrapperSize));
}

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
        header.colors = optional(32);
    }
    RequireDrawableSize(header.width, header.height);
    return header;
}

// The loader takes every row that the header claims from the offset of the bits, wherever the file ends. Bit counts,
// compression and colours are its to judge: it reads them within the file.
void CheckBitmapFile(Bytes file) {
    constexpr std::uint64_t kBitsOffsetAt = 10;
    const PictureFields fields(file);
    const DibHeader header = ReadDibHeader(fields.From(kFileHeaderSize));
    const std::uint32_t bitsAt = fields.U32(kBitsOffsetAt);
    Expect(fields.Holds(bitsAt, header.IsUncompressed() ? header.RowBytes() * header.height : 0));
}

void CheckIconFile(Bytes file) {
    const PictureFields fields(file);
    const std::uint16_t count = fields.U16(4);
    Expect(count >= 1 && fields.Holds(kIconDirectorySize, count * kIconEntrySize));
    for (std::uint64_t entry = kIconDirectorySize; entry < kIconDirectorySize + count * kIconEntrySize;
         entry += kIconEntrySize) {
        const std::uint32_t size = fields.U32(entry + 8), offset = fields.U32(entry + 12);
        Expect(size > 0);
        const Bytes image = fields.Span(offset, size);
        // An image is a bitmap of twice its height, its mask below it, or a PNG file. The loader divides by the bits
        // of a pixel and by the half of the height, and takes the rows from the bottom up.
        if (PictureFields(image).StartsWith("\x89PNG\r\n\x1A\n")) {
            CheckPngFile(image);
        } else {
            const DibHeader header = ReadDibHeader(image);
            Expect(header.height >= 2 && (header.headerSize == kCoreHeaderSize || PictureFields(image).I32(8) > 0));
            Expect(header.bitCount == 1 || header.bitCount == 4 || header.bitCount == 8 || header.bitCount == 16 ||
                   header.bitCount == 24 || header.bitCount == 32);
        }
    }
}

}  // namespace fixtara
