// The fields of a picture file as the checks read them; each kind of file has its own check.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/picture/picture_check.h"

namespace fixtara {

// CTL_E_INVALIDPICTURE unless it holds.
void Expect(bool condition);

// Every read lies inside the file, in arithmetic that cannot wrap, or the file is refused.
class PictureFields {
public:
    explicit PictureFields(Bytes bytes) noexcept : bytes_(bytes) {}

    std::uint64_t size() const noexcept { return bytes_.size(); }
    bool Holds(std::uint64_t at, std::uint64_t count) const noexcept { return at <= size() && count <= size() - at; }
    bool StartsWith(std::string_view signature, std::uint64_t at = 0) const noexcept;

    Bytes Span(std::uint64_t at, std::uint64_t count) const;
    Bytes From(std::uint64_t at) const { return Span(at, size() - std::min(at, size())); }

    std::uint8_t U8(std::uint64_t at) const { return Span(at, 1)[0]; }
    std::uint16_t U16(std::uint64_t at) const;
    std::uint32_t U32(std::uint64_t at) const;
    std::int16_t I16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::int32_t I32(std::uint64_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::uint16_t BigU16(std::uint64_t at) const;
    std::uint32_t BigU32(std::uint64_t at) const;

private:
    Bytes bytes_;
};

// What the platform makes of a raster picture, at each call that decodes it: the bytes of its pixels, at least 4 a
// pixel, as GDI+ draws and converts them, and its rows, each of which costs the decoders and encoders on its own.
struct Decoded {
    std::uint64_t bytes = 0, rows = 0;

    Decoded& operator+=(const Decoded& other) noexcept {
        bytes += other.bytes;
        rows += other.rows;
        return *this;
    }
};

// At kFreeDecodedBytes, a PNG of 8-bit RGBA of 8,192 by 4,096 pixels, a call took at most 1.35 s and 522 MB; a file
// of under 1 MB buys no more. Rows cost on their own: a run-length bitmap of one pixel by 2^25 rows in 60 bytes took
// 2.4 s and 640 MB to add, and 5.3 s and 1.9 GB to convert to a TIFF, where 2^20 such rows took 0.35 s and 59 MB.
constexpr std::uint64_t kFreeDecodedBytes = std::uint64_t{1} << 27, kDecodedBytesPerFileByte = 128;
constexpr std::uint64_t kFreeRows = std::uint64_t{1} << 16;

// A picture of `width` by `height` pixels that the decoders make `pixelBytes` bytes each.
Decoded DecodedOf(std::int64_t width, std::int64_t height, std::uint64_t pixelBytes = 4) noexcept;

// What a file of `fileSize` bytes may make the platform make, so that what a small file buys stays within what one
// call may cost: any file kFreeDecodedBytes of pixels and kFreeRows rows, a larger one kDecodedBytesPerFileByte bytes
// of pixels and a row for each of its own bytes. Past that, CTL_E_INVALIDPICTURE.
void RequireDecodable(const Decoded& decoded, std::uint64_t fileSize);

constexpr std::uint64_t kCoreHeaderSize = 12;  // the oldest bitmap header, with sides of 16 bits

// The header of a device-independent bitmap, in a file, an icon or a metafile record.
struct DibHeader {
    std::int64_t width, height;  // the height without its sign, which says which row comes first
    std::uint32_t headerSize, bitCount, compression, imageSize, colors;

    // An uncompressed bitmap's length follows from its rows; a compressed one's is its image size.
    bool IsUncompressed() const noexcept;
    bool IsRunLength() const noexcept;
    std::uint64_t RowBytes() const noexcept { return (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4; }
    // The header and the masks of bit fields behind it, which the common header of 40 bytes leaves out.
    std::uint64_t MasksEnd() const noexcept;
    // The header, its masks and the colours behind them, each colour `entrySize` bytes.
    std::uint64_t TableEnd(std::uint64_t entrySize) const noexcept;
};

// Its width and height drawable, at most `mostPixels` together.
DibHeader ReadDibHeader(Bytes dib, std::int64_t mostPixels = kMostPicturePixels);

// The pixels of a bitmap, from the start of `bits`, at most `rows` of its rows: they lie inside `bits`, and so do the
// codes of a compressed one, which stay inside the bitmap.
void CheckDibBits(const DibHeader& header, Bytes bits, std::uint64_t rows = UINT64_MAX);

// The bitmaps inside metafile records. An EMF record gives a bitmap's header offset, header size, bits offset and bits
// size from `fieldsAt` on and its kind of colours at `usageAt`; a blit may have none. A WMF record carries its bitmap
// whole, from its header on, or as a device-dependent one of `width` by `height`, bits from `bitsAt`. `rows` limits the
// rows that the record brings.
void CheckEmfBitmap(const PictureFields& record, std::uint64_t fieldsAt, std::uint64_t usageAt, bool blit,
                    std::uint64_t rows);
void CheckWmfDib(Bytes dib, std::uint16_t usage, std::uint64_t rows = UINT64_MAX);
void CheckWmfDeviceBitmap(const PictureFields& record, std::int64_t width, std::int64_t height, std::uint64_t planes,
                          std::uint64_t bitCount, std::uint64_t bitsAt);
void CheckWmfPatternBrush(const PictureFields& record);

void CheckBitmapFile(Bytes file);

// What the decoders are handed of a checked file of each kind, where the file itself would show them memory: nothing
// when the file is handed as it is. A bitmap whose codes leave pixels is handed with those pixels coded as colour 0,
// and one whose pixels name colours past its table, or whose table runs past the file, with a colour for every index;
// an icon with each such image so made.
std::optional<std::vector<std::uint8_t>> BitmapForDecoders(Bytes file);
std::optional<std::vector<std::uint8_t>> IconForDecoders(Bytes file);
// What the decoders are handed of an icon's bitmap, its colours behind its header and its rows behind them, where
// the image would show them memory: run-length codes decoded, colour 0 where they give no pixel and a mask that
// hides none, as GDI+ showed such an image; and every colour that an index may name, the image's and then black.
std::optional<std::vector<std::uint8_t>> IconBitmapForDecoders(Bytes dib);
// And what the platform's loader and GDI+ are handed of a PNG or a GIF whose pixels name colours past its tables: the
// same with every table full.
std::optional<std::vector<std::uint8_t>> PngWithFullTable(Bytes file);
std::optional<std::vector<std::uint8_t>> GifWithFullTables(Bytes file);
// And of an EMF whose MaskBlt or PlgBlt without a mask or a bitmap the player would read as a large bitmap of its own:
// the same with that record's bounds beginning at 0; and of one that leaves states saved, the same restoring them.
std::optional<std::vector<std::uint8_t>> EmfForPlayers(Bytes file);
// And what GDI+ is handed of a metafile of the old kind whose header's size is not the file's, or whose comments
// carry an EMF that it may not draw: the records with the file's size, without those comments.
std::optional<std::vector<std::uint8_t>> PlaceableMetafileForGdiPlus(Bytes file);
std::optional<std::vector<std::uint8_t>> WindowsMetafileForGdiPlus(Bytes file);
// And what the loader is handed of a metafile of the old kind that leaves states saved: the same restoring them.
std::optional<std::vector<std::uint8_t>> PlaceableMetafileForLoader(Bytes file);
std::optional<std::vector<std::uint8_t>> WindowsMetafileForLoader(Bytes file);
void CheckIconFile(Bytes file);
void CheckJpegFile(Bytes file);
void CheckPngFile(Bytes file);
// The same without the bound of what its file may make, which an icon's file sets for all its images together.
Decoded CheckPngImage(Bytes file);
void CheckGifFile(Bytes file);
void CheckPlaceableMetafile(Bytes file);
void CheckWindowsMetafile(Bytes file);
void CheckEnhancedMetafile(Bytes file);

}  // namespace fixtara
