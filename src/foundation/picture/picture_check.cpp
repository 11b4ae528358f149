#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "foundation/arrays/byte_order.h"
#include "foundation/picture/picture_fields.h"

namespace fixtara {
namespace {

constexpr std::uint64_t kWrapperSize = 8;  // "lt", two zeros and the length of what follows
constexpr std::uint64_t kIconEntrySize = 16;
constexpr std::uint64_t kIconDirectorySize = 6;
// The library looks at the colours of every image of an icon at each call, which costs up to a millisecond an image:
// 4,096 PNG images of one pixel took 3.9 s a conversion. Icons hold a few dozen at most.
constexpr std::uint64_t kMostIconImages = 256;

using Check = void (*)(Bytes);
using Rewrite = std::optional<std::vector<std::uint8_t>> (*)(Bytes);

struct Kind {
    std::string_view signature;
    Check check;
    std::string_view mark = {};  // and at kEmfMarkAt, for the enhanced metafile
    // What the loader and GDI+ are handed in its place, where that is not the file.
    Rewrite forLoader = nullptr, forGdiPlus = nullptr;
};

constexpr std::uint64_t kEmfMarkAt = 40;

constexpr Kind kEnhancedMetafile = {{"\1\0\0\0", 4}, CheckEnhancedMetafile, " EMF", EmfForPlayers, EmfForPlayers};

// Every kind that the platform's loader reads. Plain metafiles start with their type, 1 or 2, and their header's
// length in words, 9. The loader reads icons through the window manager, which fills a short table with black; GDI+
// reads them through decoders that do not.
constexpr Kind kKinds[] = {
    {"BM", CheckBitmapFile, {}, BitmapForDecoders, BitmapForDecoders},
    {"\xFF\xD8", CheckJpegFile},
    {"GIF87a", CheckGifFile, {}, GifWithFullTables, GifWithFullTables},
    {"GIF89a", CheckGifFile, {}, GifWithFullTables, GifWithFullTables},
    {"\x89PNG\r\n\x1A\n", CheckPngFile, {}, PngWithFullTable, PngWithFullTable},
    {{"\0\0\1\0", 4}, CheckIconFile, {}, IconForDecoders, IconForDecoders},
    {{"\0\0\2\0", 4}, CheckIconFile, {}, IconForDecoders, IconForDecoders},
    {"\xD7\xCD\xC6\x9A", CheckPlaceableMetafile, {}, PlaceableMetafileForLoader, PlaceableMetafileForGdiPlus},
    {{"\1\0\11\0", 4}, CheckWindowsMetafile, {}, WindowsMetafileForLoader, WindowsMetafileForGdiPlus},
    {{"\2\0\11\0", 4}, CheckWindowsMetafile, {}, WindowsMetafileForLoader, WindowsMetafileForGdiPlus},
    kEnhancedMetafile,
};

bool IsOfKind(const PictureFields& fields, const Kind& kind) {
    return fields.StartsWith(kind.signature) && (kind.mark.empty() || fields.StartsWith(kind.mark, kEmfMarkAt));
}

const Kind& KindOf(Bytes file) {
    const PictureFields fields(file);
    for (const Kind& kind : kKinds) {
        if (IsOfKind(fields, kind)) return kind;
    }
    Throw(CTL_E_INVALIDPICTURE);
}

void CheckKnownKind(Bytes file) { KindOf(file).check(file); }

// A file wrapped in its length is rewritten inside the wrapper.
std::optional<std::vector<std::uint8_t>> Handed(Bytes file, Rewrite Kind::*rewrite) {
    const bool wrapped = PictureFields(file).StartsWith({"lt\0\0", 4});
    const Bytes inner = wrapped ? file.subspan(kWrapperSize) : file;
    const Rewrite chosen = KindOf(inner).*rewrite;
    auto handed = chosen ? chosen(inner) : std::nullopt;
    if (!handed || !wrapped) return handed;
    std::vector<std::uint8_t> out(file.begin(), file.begin() + kWrapperSize);
    PutLittleEndian32(out, 4, static_cast<std::uint32_t>(handed->size()));
    out.insert(out.end(), handed->begin(), handed->end());
    return out;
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

bool IsEnhancedMetafile(Bytes file) { return IsOfKind(PictureFields(file), kEnhancedMetafile); }

void RequireDrawableSize(std::int64_t width, std::int64_t height, std::int64_t mostPixels) {
    Expect(width >= 1 && height >= 1 && width <= mostPixels && height <= mostPixels / width);
}

Decoded DecodedOf(std::int64_t width, std::int64_t height, std::uint64_t pixelBytes) noexcept {
    return {
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * std::max<std::uint64_t>(pixelBytes, 4),
        static_cast<std::uint64_t>(height)};
}

void RequireDecodable(const Decoded& decoded, std::uint64_t fileSize) {
    Expect(decoded.bytes <= std::max(kFreeDecodedBytes, kDecodedBytesPerFileByte * fileSize) &&
           decoded.rows <= std::max(kFreeRows, fileSize));
}

void CheckPictureFile(Bytes file) {
    // A picture that an OLE object kept of itself is wrapped, once, in its length.
    const PictureFields fields(file);
    if (!fields.StartsWith({"lt\0\0", 4})) return CheckKnownKind(file);
    Expect(fields.U32(4) == fields.size() - std::min(fields.size(), kWrapperSize));
    CheckKnownKind(fields.From(kWrapperSize));
}

std::optional<std::vector<std::uint8_t>> HandedToLoader(Bytes file) { return Handed(file, &Kind::forLoader); }
std::optional<std::vector<std::uint8_t>> HandedToGdiPlus(Bytes file) { return Handed(file, &Kind::forGdiPlus); }

// An image is a bitmap of twice its height, its mask below it, or a PNG file. The loader divides by the bits of a
// pixel and by the half of the height, and takes the rows from the bottom up; it takes uncompressed pixels only, and
// those only where the image holds its colours and its rows. GDI+ reads run-length codes too.
Decoded CheckIconImage(Bytes image) {
    if (PictureFields(image).StartsWith("\x89PNG\r\n\x1A\n")) return CheckPngImage(image);
    DibHeader header = ReadDibHeader(image);
    Expect(header.height >= 2 && (header.headerSize == kCoreHeaderSize || PictureFields(image).I32(8) > 0));
    Expect(header.bitCount == 1 || header.bitCount == 4 || header.bitCount == 8 || header.bitCount == 16 ||
           header.bitCount == 24 || header.bitCount == 32);
    Expect(header.IsUncompressed() || header.IsRunLength());
    header.height /= 2;
    const std::uint64_t bitsAt = header.TableEnd(header.headerSize == kCoreHeaderSize ? 3 : 4);
    Expect(bitsAt <= image.size());
    CheckDibBits(header, image.subspan(bitsAt));
    return DecodedOf(header.width, header.height);
}

// Entries may share an image, which is read once; images that overlap otherwise may not, together, be more than the
// file, so that the check reads no byte more often than the images that hold it. Every image is counted, and all of
// them together may make what their file may (RequireDecodable): GDI+ decodes them at each call, and the library
// looks at the colours of each.
void CheckIconFile(Bytes file) {
    const PictureFields fields(file);
    const std::uint16_t count = fields.U16(4);
    Expect(count >= 1 && fields.Holds(kIconDirectorySize, count * kIconEntrySize));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> images;  // offset and size
    for (std::uint64_t entry = kIconDirectorySize; entry < kIconDirectorySize + count * kIconEntrySize;
         entry += kIconEntrySize) {
        images.emplace_back(fields.U32(entry + 12), fields.U32(entry + 8));
    }
    std::sort(images.begin(), images.end());
    images.erase(std::unique(images.begin(), images.end()), images.end());
    Expect(images.size() <= kMostIconImages);
    std::uint64_t total = 0;
    Decoded decoded;
    for (const auto& [offset, size] : images) {
        Expect(size > 0 && (total += size) <= file.size());
        decoded += CheckIconImage(fields.Span(offset, size));
    }
    RequireDecodable(decoded, file.size());
}

// The decoders read an icon's images as they come: an image that would show them memory is handed made whole, a copy
// behind the file that the entries of that image then name. Each image is read once, however many entries share it.
std::optional<std::vector<std::uint8_t>> IconForDecoders(Bytes file) {
    const PictureFields fields(file);
    const std::uint64_t directoryEnd = kIconDirectorySize + fields.U16(4) * kIconEntrySize;
    std::optional<std::vector<std::uint8_t>> out;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::optional<std::pair<std::uint32_t, std::uint32_t>>> copies;
    for (std::uint64_t entry = kIconDirectorySize; entry < directoryEnd; entry += kIconEntrySize) {
        const std::pair<std::uint32_t, std::uint32_t> image(fields.U32(entry + 12), fields.U32(entry + 8));
        auto [found, isNew] = copies.try_emplace(image);
        if (isNew) {
            const Bytes bytes = fields.Span(image.first, image.second);
            const auto whole = PictureFields(bytes).StartsWith("\x89PNG\r\n\x1A\n") ? PngWithFullTable(bytes)
                                                                                    : IconBitmapForDecoders(bytes);
            if (!whole) continue;
            if (!out) out.emplace(file.begin(), file.end());
            found->second.emplace(static_cast<std::uint32_t>(out->size()), static_cast<std::uint32_t>(whole->size()));
            out->insert(out->end(), whole->begin(), whole->end());
        }
        if (!found->second) continue;
        PutLittleEndian32(*out, entry + 8, found->second->second);
        PutLittleEndian32(*out, entry + 12, found->second->first);
    }
    return out;
}

}  // namespace fixtara
