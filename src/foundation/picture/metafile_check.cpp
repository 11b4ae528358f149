#include "foundation/arrays/byte_order.h"
#include "foundation/picture/gdi.h"
#include "foundation/picture/metafile_playback.h"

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
constexpr std::uint16_t kDibPalMono = 2;    // a monochrome bitmap with no colours behind its header

void RequireDrawableHimetric(std::int64_t width, std::int64_t height) {
    Expect(width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX);
    const SIZE pixels = HimetricToPixels({static_cast<long>(width), static_cast<long>(height)});
    RequireDrawableSize(pixels.cx, pixels.cy, kMostPicturePixels);
}

// The player reads a bitmap's colours behind its header, each of 2 bytes, 3 or 4.
std::uint64_t ColorsEnd(const DibHeader& header, std::uint16_t usage) {
    return header.TableEnd(usage == kDibPalColors ? 2 : header.headerSize == 12 ? 3 : 4);
}

}  // namespace

// A bitmap whose header, colours and rows all lie in `dib`. `rows` limits the rows that the record brings.
void CheckWmfDib(Bytes dib, std::uint16_t usage, std::uint64_t rows) {
    const DibHeader header = ReadDibHeader(dib, kMostPicturePixels);
    const std::uint64_t tableEnd = ColorsEnd(header, usage);
    Expect(tableEnd <= dib.size());
    CheckDibBits(header, dib.subspan(tableEnd), rows);
}

void CheckWmfDeviceBitmap(const PictureFields& record, std::int64_t width, std::int64_t height, std::uint64_t planes,
                          std::uint64_t bitCount, std::uint64_t bitsAt) {
    Expect(width >= 0 && height >= 0 && (width == 0 || height <= kMostPicturePixels / width));
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitCount + 15) / 16 * 2;
    Expect(record.Holds(bitsAt, rowBytes * static_cast<std::uint64_t>(height) * planes));
}

// A pattern brush of the oldest kind: its style, its kind of colours, then a bitmap's header and bits, device-dependent
// for a pattern and independent for a DIB pattern.
void CheckWmfPatternBrush(const PictureFields& record) {
    constexpr std::uint16_t kPattern = 3, kDibPattern = 5;
    const std::uint16_t style = record.U16(6);
    if (style == kPattern)
        CheckWmfDeviceBitmap(record, record.I32(14), record.I32(18), record.U16(22), record.U16(24), 54);
    if (style == kDibPattern) CheckWmfDib(record.From(10), record.U16(8));
}

void CheckEmfBitmap(const PictureFields& record, std::uint64_t fieldsAt, std::uint64_t usageAt, bool blit,
                    std::uint64_t rows) {
    const std::uint32_t headerAt = record.U32(fieldsAt), headerSize = record.U32(fieldsAt + 4);
    const std::uint32_t bitsAt = record.U32(fieldsAt + 8), bitsSize = record.U32(fieldsAt + 12);
    if (blit && headerAt == 0) return;  // a blit of a pattern or a colour alone
    const DibHeader header = ReadDibHeader(record.Span(headerAt, headerSize), kMostPicturePixels);
    if (record.U16(usageAt) == kDibPalMono) {
        // GDI writes it for the patterns of monochrome brushes and for masks, uncompressed, with no colours. The
        // player makes a brush's bitmap of the rows as they stand; it hands a mask on with this kind of colours, and
        // the platform reads colours of 4 bytes behind the header before it refuses them. They lie in the record or in
        // the end record, which follows every record.
        constexpr std::uint64_t kShortestEnd = 20;
        Expect(header.IsUncompressed() && headerAt + header.TableEnd(4) <= record.size() + kShortestEnd);
    } else {
        Expect(ColorsEnd(header, record.U16(usageAt)) <= headerSize);
    }
    CheckDibBits(header, record.Span(bitsAt, bitsSize), rows);
}

namespace {

// An enhanced metafile that its conversion to the old kind kept in comments at the front, in chunks. GDI+ draws a
// metafile of the old kind from that one, when it is there: it allocates its size, copies each chunk's count of bytes
// and plays what it got. Here each chunk lies inside its record, the chunks add up to what the first claims, at most
// the file, and the metafile they make is checked as any other. One that holds records of GDI+, or any that the
// players are handed otherwise than it holds them, GDI+ is not handed: it plays the old kind's own records instead, as
// the loader does.
class EmbeddedEmf {
public:
    // GDI+ draws it onto `target`, where it draws the metafile that carries it.
    EmbeddedEmf(std::uint64_t fileSize, const std::optional<DeviceBox>& target) noexcept
        : fileSize_(fileSize), target_(target) {}

    static bool IsChunk(const PictureFields& record) {
        constexpr std::uint16_t kEscape = 0x0626, kComment = 15;
        constexpr std::uint32_t kMark = 0x43464D57;  // "WMFC"
        return record.Holds(0, 14) && record.U16(4) == kEscape && record.U16(6) == kComment && record.U32(10) == kMark;
    }

    // False once the records of the metafile begin.
    bool Add(const PictureFields& record) {
        if (chunks_ == 0 || !IsChunk(record)) return false;
        Expect(record.Holds(0, 44));
        const std::uint32_t size = record.U32(32), remaining = record.U32(36);
        if (bytes_.empty()) {
            Expect(record.U32(40) <= fileSize_);
            remaining_ = record.U32(40);
            chunks_ = record.U32(28);
        }
        Expect(size <= remaining_ && record.Holds(44, size));
        const Bytes chunk = record.Span(44, size);
        bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
        remaining_ -= size;
        if (remaining != remaining_) chunks_ = 0;  // the platform gives up on it here
        if (chunks_ != 0 && --chunks_ == 0) Finish();
        return chunks_ != 0;
    }

    // A whole metafile that GDI+ would draw and may not be handed.
    bool IsWithheld() const noexcept { return withheld_; }

private:
    void Finish() {
        Expect(remaining_ == 0);
        CheckEnhancedMetafile(bytes_, target_);
        withheld_ = WithoutEmfPlus(bytes_).size() != bytes_.size() || EmfForPlayers(bytes_);
    }

    std::uint64_t fileSize_, remaining_ = 0;
    std::optional<DeviceBox> target_;
    std::uint32_t chunks_ = 1;
    std::vector<std::uint8_t> bytes_;
    bool withheld_ = false;
};

bool IsEmfPlusComment(const PictureFields& record) {
    constexpr std::uint32_t kComment = 70, kMark = 0x2B464D45;  // "EMF+"
    return record.U32(0) == kComment && record.size() >= 16 && record.U32(8) >= 4 && record.U32(12) == kMark;
}

constexpr std::uint64_t kWmfObjectsAt = 10;

// Every record of at least three words and inside the file, up to the end record or the end of the file. The
// header's size of the metafile is not looked at: the loader plays the records that the file holds, whatever it says,
// and GDI+ is handed them with the size they have (WmfRecordsForGdiPlus).
void CheckWmfRecords(Bytes file, MetafilePlayback& playback, const std::optional<DeviceBox>& target) {
    const PictureFields fields(file);
    Expect(fields.U16(2) == kMetaHeaderSize / 2);
    EmbeddedEmf embedded(file.size(), target);
    bool embedding = true;
    for (std::uint64_t at = kMetaHeaderSize; at < file.size();) {
        const std::uint64_t size = 2 * std::uint64_t{fields.U32(at)};
        const std::uint16_t function = fields.U16(at + 4);
        Expect(size >= kShortestRecord && fields.Holds(at, size));
        if (function == 0) break;
        const PictureFields record(fields.Span(at, size));
        embedding = embedding && embedded.Add(record);
        CheckWmfRecord(record, function, playback);
        at += size;
    }
}

// Whether GDI+ may be handed the EMF that the comments at the front of checked records carry, if they carry one.
bool MayHandEmbeddedEmf(Bytes file) {
    const PictureFields fields(file);
    EmbeddedEmf embedded(file.size(), std::nullopt);
    for (std::uint64_t at = kMetaHeaderSize; at < file.size();) {
        const PictureFields record(fields.Span(at, 2 * std::uint64_t{fields.U32(at)}));
        if (!embedded.Add(record)) break;
        at += record.size();
    }
    return !embedded.IsWithheld();
}

// A metafile's header and records, as GDI+ is to be handed them: it reads as many bytes as the header's size claims
// (and fails where the file holds fewer, as some writers count the placeable header in), where the loader plays all
// the records of the file. The copy has the size of the file, and holds no comments of an EMF that it may not draw.
std::optional<std::vector<std::uint8_t>> WmfRecordsForGdiPlus(Bytes file) {
    const PictureFields fields(file);
    const bool embeddedMayBeHanded = MayHandEmbeddedEmf(file);
    const std::uint64_t size = file.size() / 2 * 2;
    if (embeddedMayBeHanded && 2 * std::uint64_t{fields.U32(6)} == size) return std::nullopt;
    std::vector<std::uint8_t> copy(file.begin(), file.begin() + kMetaHeaderSize);
    for (std::uint64_t at = kMetaHeaderSize; at < size;) {
        const std::uint64_t recordSize = std::min(size - at, 2 * std::uint64_t{fields.U32(at)});
        const PictureFields record(fields.Span(at, recordSize));
        if (embeddedMayBeHanded || !EmbeddedEmf::IsChunk(record)) {
            const Bytes kept = fields.Span(at, recordSize);
            copy.insert(copy.end(), kept.begin(), kept.end());
        }
        // What follows the end record is kept as it is, where the loader has it too.
        at += record.size() >= kShortestRecord && record.U16(4) != 0 ? recordSize : size - at;
    }
    PutLittleEndian32(copy, 6, static_cast<std::uint32_t>(copy.size() / 2));
    return copy;
}

// A checked metafile of the old kind whose records, from `at` on, save states that they do not restore: the player
// leaves those on the host's DC, above the host's own save (as EmfForPlayers says of an EMF). The loader is handed the
// same with a RESTOREDC before its end record that restores them.
std::optional<std::vector<std::uint8_t>> WmfRestoringItsSaves(Bytes file, std::uint64_t at) {
    constexpr std::uint16_t kSave = 0x001E, kRestore = 0x0127;
    constexpr std::uint64_t kRestoreSize = 8;
    const PictureFields fields(file);
    const std::uint64_t header = at;
    std::int64_t saved = 0;  // the checks passed only restores of the metafile's own saves
    for (at += kMetaHeaderSize; at < file.size();) {
        const std::uint64_t size = 2 * std::uint64_t{fields.U32(at)};
        const std::uint16_t function = fields.U16(at + 4);
        if (function == 0) break;
        if (function == kSave) ++saved;
        if (function == kRestore) saved += std::min<std::int16_t>(0, fields.I16(at + 6));
        at += size;
    }
    if (saved <= 0) return std::nullopt;
    std::vector<std::uint8_t> restores;
    for (; saved > 0; saved -= INT16_MAX) {  // a level has 16 bits
        const auto level = static_cast<std::uint16_t>(-std::min<std::int64_t>(saved, INT16_MAX));
        restores.insert(restores.end(), {kRestoreSize / 2, 0, 0, 0, kRestore & 0xFF, kRestore >> 8});
        restores.push_back(static_cast<std::uint8_t>(level));
        restores.push_back(static_cast<std::uint8_t>(level >> 8));
    }
    std::vector<std::uint8_t> copy(file.begin(), file.end());
    copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(at, file.size())), restores.begin(),
                restores.end());
    // The header counts the metafile's words at 6.
    PutLittleEndian32(copy, header + 6, static_cast<std::uint32_t>(fields.U32(header + 6) + restores.size() / 2));
    return copy;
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
    const Bytes records = fields.From(kPlaceableHeaderSize);
    MetafilePlayback playback = WmfPlayback(left, top, right, bottom, inch, PictureFields(records).U16(kWmfObjectsAt));
    CheckWmfRecords(records, playback, WmfTarget(left, top, right, bottom, inch));
}

std::optional<std::vector<std::uint8_t>> PlaceableMetafileForGdiPlus(Bytes file) {
    auto records = WmfRecordsForGdiPlus(file.subspan(kPlaceableHeaderSize));
    if (!records) return std::nullopt;
    records->insert(records->begin(), file.begin(), file.begin() + kPlaceableHeaderSize);
    return records;
}

std::optional<std::vector<std::uint8_t>> WindowsMetafileForGdiPlus(Bytes file) { return WmfRecordsForGdiPlus(file); }

std::optional<std::vector<std::uint8_t>> PlaceableMetafileForLoader(Bytes file) {
    return WmfRestoringItsSaves(file, kPlaceableHeaderSize);
}

std::optional<std::vector<std::uint8_t>> WindowsMetafileForLoader(Bytes file) { return WmfRestoringItsSaves(file, 0); }

// A metafile with no header of its own plays at its own units.
void CheckWindowsMetafile(Bytes file) {
    MetafilePlayback playback({}, PictureFields(file).U16(kWmfObjectsAt));
    CheckWmfRecords(file, playback, std::nullopt);
}

// A frame of positive size, and records of at least 8 bytes, each a multiple of 4, walked within the header's count of
// bytes to the end record, which ends them.
DeviceBox CheckEnhancedMetafile(Bytes file, const std::optional<DeviceBox>& target) {
    const PictureFields fields(file);
    constexpr std::uint64_t kObjectsAt = 56;
    const std::uint64_t headerSize = fields.U32(4), fileSize = fields.U32(48);
    Expect(headerSize >= kShortestEmfHeader && headerSize % 4 == 0 && fileSize <= file.size());
    RequireDrawableHimetric(std::int64_t{fields.I32(32)} - fields.I32(24),
                            std::int64_t{fields.I32(36)} - fields.I32(28));
    MetafilePlayback playback =
        target ? EmfPlayback(fields, fields.U16(kObjectsAt), *target) : EmfPlayback(fields, fields.U16(kObjectsAt));
    for (std::uint64_t at = 0; at < fileSize;) {
        const std::uint32_t type = fields.U32(at);
        const std::uint64_t size = fields.U32(at + 4);
        Expect(size >= kShortestEmfRecord && size % 4 == 0 && size <= fileSize - at);
        Expect((at == 0) == (type == kEmfHeader));
        CheckEmfRecord(PictureFields(fields.Span(at, size)), type, playback);
        if (type == kEmfEnd) {
            Expect(at + size == fileSize);
            return playback.drawn();
        }
        at += size;
    }
    Expect(false);
    return {};
}

void CheckEnhancedMetafile(Bytes file) { CheckEnhancedMetafile(file, std::nullopt); }

std::vector<std::uint8_t> WithoutEmfPlus(Bytes file) {
    const PictureFields fields(file);
    std::vector<std::uint8_t> plain;
    std::uint32_t records = 0;
    for (std::uint64_t at = 0; at < file.size();) {
        const std::uint64_t size = fields.U32(at + 4);
        const PictureFields record(fields.Span(at, size));
        if (!IsEmfPlusComment(record)) {
            const Bytes kept = fields.Span(at, size);
            plain.insert(plain.end(), kept.begin(), kept.end());
            ++records;
        }
        if (record.U32(0) == kEmfEnd) break;
        at += size;
    }
    // The header counts the bytes at 48 and the records at 52.
    for (const auto& [at, value] : {std::pair<std::size_t, std::uint64_t>{48, plain.size()}, {52, records}}) {
        PutLittleEndian32(plain, at, static_cast<std::uint32_t>(value));
    }
    return plain;
}

}  // namespace fixtara
