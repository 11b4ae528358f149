#include "fuzz/drawing_shapes.h"

#include <array>
#include <bit>

#include "foundation/arrays/byte_order.h"
#include "support/mapping_sequences.h"
#include "support/records.h"

namespace fixtara::fuzz {
namespace {

template <class T, std::size_t N>
T Pick(Mutator& mutator, const std::array<T, N>& values) {
    return values[mutator.Below(N)];
}

// Logical sizes and magnifications around the places where the platform's drawing code overflows or runs long.
std::int32_t Extent(Mutator& mutator) {
    constexpr std::array<std::int32_t, 12> kValues{1,       2,         100,     2048,    1 << 16, 1 << 20,
                                                   1 << 21, 1'300'000, 1 << 22, 1 << 24, 1 << 28, 0x7FFFFFFF};
    const std::int32_t value = Pick(mutator, kValues);
    return mutator.Below(6) == 0 ? -value : value;
}

std::int16_t ShortExtent(Mutator& mutator) {
    constexpr std::array<std::int16_t, 9> kValues{1, 2, 64, 100, 256, 2048, 16'384, 30'000, 32'767};
    const std::int16_t value = Pick(mutator, kValues);
    return static_cast<std::int16_t>(mutator.Below(6) == 0 ? -value : value);
}

std::uint32_t Float(float value) { return std::bit_cast<std::uint32_t>(value); }

float Factor(Mutator& mutator) {
    constexpr std::array<float, 8> kValues{1.0f, 0.5f, 2.0f, 64.0f, 1024.0f, 65536.0f, 1e9f, -64.0f};
    return Pick(mutator, kValues);
}

// A device-independent bitmap of `width` by `height` with `bits` a pixel and `entries` colours of `entrySize` bytes,
// its pixels all ones; `header` bytes of it are the header and the colours.
struct Dib {
    Record bytes;
    std::uint32_t header;
};

Dib MakeDib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t entries,
            std::uint32_t entrySize) {
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    Record dib = Record().I32(40, width, height).U16(1, bits).I32(0, rowBytes * height, 0, 0, entries, 0);
    for (std::uint32_t i = 0; i < entries; ++i) entrySize == 2 ? dib.U16(i) : dib.I32(0x00C86432 * (i & 1));
    dib.Zeros((entries * entrySize) % 4);
    const auto header = static_cast<std::uint32_t>(dib.size());
    dib.insert(dib.end(), rowBytes * height, 0xFF);
    return {dib, header};
}

// A small bitmap, its colours 16-bit indices into the palette with usage 1.
Dib SmallDib(Mutator& mutator, std::uint32_t usage) {
    constexpr std::array<std::uint16_t, 4> kBits{1, 4, 8, 24};
    const std::uint16_t bits = Pick(mutator, kBits);
    const std::uint32_t entries = bits <= 8 ? 1u << bits : 0;
    return MakeDib(static_cast<std::int32_t>(1 + mutator.Below(16)), static_cast<std::int32_t>(1 + mutator.Below(16)),
                   bits, entries, usage == 1 ? 2 : 4);
}

// --- Enhanced metafiles ---

Record EmfRecord(std::uint32_t type, const Record& fields) {
    Record record = Record().I32(type, 8 + fields.size()).Add(fields);
    return record.Zeros((4 - record.size() % 4) % 4);
}

// With its size set again, once the fields of variable length are in.
Record Sized(Record record) {
    record.Zeros((4 - record.size() % 4) % 4);
    PutNumber(record, 4, record.size(), 4);
    return record;
}

Record EmfTransform(Mutator& mutator) {
    return Record().I32(Float(Factor(mutator)), Float(mutator.Below(3) ? 0.0f : Factor(mutator)),
                        Float(mutator.Below(3) ? 0.0f : Factor(mutator)), Float(Factor(mutator)),
                        Float(static_cast<float>(Extent(mutator))), Float(static_cast<float>(Extent(mutator))));
}

// One record that changes where later records land.
Record EmfMapping(Mutator& mutator) {
    switch (mutator.Below(11)) {
        case 0: return EmfRecord(17, Record().I32(1 + mutator.Below(8)));              // SETMAPMODE
        case 1: return EmfRecord(9, Record().I32(Extent(mutator), Extent(mutator)));   // SETWINDOWEXTEX
        case 2: return EmfRecord(10, Record().I32(Extent(mutator), Extent(mutator)));  // SETWINDOWORGEX
        case 3: return EmfRecord(11, Record().I32(Extent(mutator), Extent(mutator)));  // SETVIEWPORTEXTEX
        case 4: return EmfRecord(12, Record().I32(Extent(mutator), Extent(mutator)));  // SETVIEWPORTORGEX
        case 5:  // SCALEVIEWPORTEXTEX and SCALEWINDOWEXTEX: each numerator and denominator
        case 6:
            return EmfRecord(mutator.Below(2) ? 31 : 32,
                             Record().I32(Extent(mutator), Extent(mutator), Extent(mutator), Extent(mutator)));
        case 7: return EmfRecord(35, EmfTransform(mutator));                                   // SETWORLDTRANSFORM
        case 8: return EmfRecord(36, EmfTransform(mutator).I32(1 + mutator.Below(4)));         // MODIFYWORLDTRANSFORM
        case 9: return EmfRecord(33, {});                                                      // SAVEDC
        default: return EmfRecord(34, Record().I32(-1 - static_cast<int>(mutator.Below(2))));  // RESTOREDC
    }
}

Record Box(Mutator& mutator) {
    const std::int32_t left = mutator.Below(2) ? 0 : Extent(mutator);
    return Record().I32(left, mutator.Below(2) ? 0 : Extent(mutator), Extent(mutator), Extent(mutator));
}

// An ellipse, a rectangle, a chord, a pie, an arc, a rounded rectangle or an angle arc.
Record EmfCurve(Mutator& mutator) {
    constexpr std::array<std::uint32_t, 6> kBoxes{42, 43, 45, 46, 47, 55};
    switch (mutator.Below(3)) {
        case 0: return EmfRecord(44, Box(mutator).I32(Extent(mutator), Extent(mutator)));  // ROUNDRECT
        case 1:  // ANGLEARC: a centre, a radius, the start and sweep angles
            return EmfRecord(41, Record().I32(Extent(mutator), Extent(mutator), Extent(mutator), Float(0), Float(270)));
        default: {
            const std::uint32_t type = Pick(mutator, kBoxes);
            Record fields = Box(mutator);
            if (type != 42 && type != 43) fields.I32(Extent(mutator), 0, 0, Extent(mutator));
            return EmfRecord(type, fields);
        }
    }
}

Record EmfSelect(std::uint32_t object) { return EmfRecord(37, Record().I32(object)); }

// A line of two points, or a curve, drawn with whatever is selected.
Record EmfStroke(Mutator& mutator) {
    if (mutator.Below(3) == 0) return EmfCurve(mutator);
    return EmfRecord(87, Record().I32(0, 0, 10, 10, 2).U16(0, 0).U16(ShortExtent(mutator), ShortExtent(mutator)));
}

Record EmfWidePen(Mutator& mutator) {
    const std::int32_t width = Extent(mutator);
    Record pen =
        mutator.Below(2)
            ? EmfRecord(38, Record().I32(1, 0, width, 0, 0x000000FF))  // CREATEPEN
            // EXTCREATEPEN, geometric, its ends round, square or flat
            : EmfRecord(95, Record().I32(1, 0, 0, 0, 0, 0x10000 | (mutator.Below(3) << 8), width, 0, 0x000000FF, 0, 0));
    return pen.Add(EmfSelect(1)).Add(EmfStroke(mutator));
}

Record EmfLargeFont(Mutator& mutator) {
    constexpr std::array<std::int32_t, 6> kHeights{-12, -2048, -30'000, -60'000, 60'000, -(1 << 20)};
    Record font = Record().I32(1, Pick(mutator, kHeights), mutator.Below(3) ? 0 : Extent(mutator), 0, 0, 400);
    font.U8(0, 0, 0, 0, 0, 0, 0, 0);
    for (const char c : std::string_view("Liberation Sans")) font.U16(c);
    font.Zeros(92 + 4 - (font.size()));
    const std::uint32_t characters = 1 + mutator.Below(2);
    const Record text = Record()
                            .I32(0, 0, 10, 10, 1 + mutator.Below(2), 0, 0)
                            .I32(0, 0, characters, 76, 0, 0, 0, 10, 10, 0)
                            .U16('W', 'g');
    return EmfRecord(82, font).Add(EmfSelect(1)).Add(EmfRecord(84, text));
}

// A blit's usage of its bitmap's colours, and where its header and bits lie when they are at `at`.
Record BitmapFields(std::uint32_t usage, std::uint32_t at, const Dib& dib) {
    return Record().I32(usage, at, dib.header, at + dib.header, dib.bytes.size() - dib.header);
}

// ALPHABLEND of a small bitmap onto a large destination, with colours of any kind; or MASKBLT with neither bitmap nor
// mask, which the player reads as a bitmap of its own size by its bounds' left, of the bit count that their top gives.
Record EmfBlitOfItsOwn(Mutator& mutator, std::int32_t width, std::int32_t height, const Record& identity) {
    if (mutator.Below(2)) {
        const Dib source = SmallDib(mutator, 0);
        Record blit = Record().I32(114, 0, 0, 0, 10, 10, 0, 0, width, height, 0x01FF0000, 0, 0).Add(identity).I32(0);
        blit.Add(BitmapFields(mutator.Below(4), 108, source)).I32(16, 16).Add(source.bytes);
        return Sized(blit);
    }
    const std::int32_t top = mutator.Below(2) ? 10 : (1 + mutator.Below(32)) << 16 | 1;
    Record blit = Record().I32(78, 0, Extent(mutator), top, 10, 10, 0, 0, width, height, 0x00CC0020, 0, 0);
    return Sized(blit.Add(identity).I32(0).Zeros(48));
}

// STRETCHBLT, MASKBLT or PLGBLT of a small bitmap onto a large destination, or of a large source's rectangle, also as
// the world transform makes it smaller.
Record EmfBlit(Mutator& mutator) {
    const std::uint32_t usage = mutator.Below(3);
    const Dib source = SmallDib(mutator, usage), mask = MakeDib(16, 16, 1, 2, 4);
    const Record identity = Record().I32(Float(1), 0, 0, Float(1), 0, 0);
    const std::int32_t width = Extent(mutator), height = Extent(mutator);
    const std::uint32_t rop = mutator.Below(2) ? 0x00CC0020 : 0xCCAA0029;
    const std::int32_t sourceSide = mutator.Below(2) ? 16 : Extent(mutator);
    const Record smaller =
        mutator.Below(2) ? Record() : EmfRecord(35, Record().I32(Float(1.0F / 64), 0, 0, Float(1.0F / 64), 0, 0));
    switch (mutator.Below(4)) {
        case 0: {
            Record blit = Record().I32(77, 0, 0, 0, 10, 10, 0, 0, width, height, rop, 0, 0).Add(identity).I32(0);
            blit.Add(BitmapFields(usage, 108, source)).I32(16, 16).Add(source.bytes);
            return Sized(blit);
        }
        case 3: return EmfBlitOfItsOwn(mutator, width, height, identity);
        case 1: {
            Record blit = Record().I32(78, 0, 0, 0, 10, 10, 0, 0, width, height, rop, 0, 0).Add(identity).I32(0);
            blit.Add(BitmapFields(usage, 128, source)).I32(0, 0).Add(BitmapFields(2, 128 + source.bytes.size(), mask));
            return Record(smaller).Add(Sized(blit.Add(source.bytes).Add(mask.bytes)));
        }
        default: {
            Record blit = Record().I32(79, 0, 0, 0, 10, 10, 0, 0, width, 0, 0, height, 0, 0, sourceSide, sourceSide);
            blit.Add(identity);
            blit.I32(0)
                .Add(BitmapFields(usage, 140, source))
                .I32(0, 0)
                .Add(BitmapFields(2, 140 + source.bytes.size(), mask));
            return Sized(blit.Add(source.bytes).Add(mask.bytes));
        }
    }
}

// A pattern of up to 8,192 pixels a side, of 16-bit indices into the palette or of two colours, filling many boxes.
Record EmfPatternFills(Mutator& mutator) {
    constexpr std::array<std::int32_t, 6> kSides{8, 64, 1024, 2048, 4096, 8192};
    constexpr std::array<std::size_t, 5> kFills{1, 20, 200, 2000, 20'000};
    const bool mono = mutator.Below(2);
    const std::uint32_t usage = mono ? 2 : mutator.Below(2);
    std::int32_t width = Pick(mutator, kSides), height = Pick(mutator, kSides);
    if (!mono && std::int64_t{width} * height > (1 << 21)) height = (1 << 21) / width;
    const Dib dib =
        mono ? MakeDib(width, height, 1, 2 * mutator.Below(2), 4) : MakeDib(width, height, 8, 256, usage == 1 ? 2 : 4);
    Record brush = Record().I32(mono ? 93 : 94, 0, 1).Add(BitmapFields(usage, 32, dib)).Add(dib.bytes);
    Record fills = Sized(brush).Add(EmfSelect(1));
    const std::size_t count = Pick(mutator, kFills);
    for (std::size_t i = 0; i < count; ++i) {
        if (mutator.Below(2)) {
            fills.Add(EmfRecord(43, Box(mutator)));
        } else {  // a BITBLT of the pattern alone
            fills.Add(EmfRecord(76, Record()
                                        .I32(0, 0, 10, 10, 0, 0, Extent(mutator), Extent(mutator), 0x00F00021, 0, 0)
                                        .I32(Float(1), 0, 0, Float(1), 0, 0, 0, 0, 0, 0, 0, 0)));
        }
    }
    return fills;
}

Record EmfDrawing(Mutator& mutator) {
    switch (mutator.Below(5)) {
        case 0: return EmfCurve(mutator);
        case 1: return EmfWidePen(mutator);
        case 2: return EmfLargeFont(mutator);
        case 3: return EmfBlit(mutator);
        default: return EmfPatternFills(mutator);
    }
}

// --- Metafiles of the old kind, whose numbers are words ---

Record WmfRecord(std::uint16_t function, const Record& parameters) {
    Record record = Record().I32(0).U16(function).Add(parameters);
    record.Zeros(record.size() % 2);
    PutNumber(record, 0, record.size() / 2, 4);
    return record;
}

Record WmfMapping(Mutator& mutator) {
    constexpr std::array<std::uint16_t, 8> kPairs{0x020B, 0x020C, 0x020D, 0x020E, 0x020F, 0x0211, 0x020C, 0x020E};
    switch (mutator.Below(5)) {
        case 0: return WmfRecord(0x0103, Record().U16(1 + mutator.Below(8)));  // SETMAPMODE
        case 1:                                                                // SCALEWINDOWEXT and SCALEVIEWPORTEXT
            return WmfRecord(
                mutator.Below(2) ? 0x0410 : 0x0412,
                Record().U16(ShortExtent(mutator), ShortExtent(mutator), ShortExtent(mutator), ShortExtent(mutator)));
        case 2: return WmfRecord(mutator.Below(2) ? 0x001E : 0x0127, mutator.Below(2) ? Record() : Record().U16(-1));
        default:  // the window's and viewport's origins and extents, set and offset
            return WmfRecord(Pick(mutator, kPairs), Record().U16(ShortExtent(mutator), ShortExtent(mutator)));
    }
}

Record WmfBox(Mutator& mutator) {
    return Record().U16(ShortExtent(mutator), ShortExtent(mutator), mutator.Below(2) ? 0 : ShortExtent(mutator),
                        mutator.Below(2) ? 0 : ShortExtent(mutator));
}

Record WmfCurve(Mutator& mutator) {
    constexpr std::array<std::uint16_t, 3> kArcs{0x0817, 0x081A, 0x0830};  // ARC, PIE, CHORD
    switch (mutator.Below(4)) {
        case 0: return WmfRecord(0x0418, WmfBox(mutator));  // ELLIPSE
        case 1: return WmfRecord(0x041B, WmfBox(mutator));  // RECTANGLE
        case 2:                                             // ROUNDRECT
            return WmfRecord(0x061C, Record().U16(ShortExtent(mutator), ShortExtent(mutator)).Add(WmfBox(mutator)));
        default:
            return WmfRecord(Pick(mutator, kArcs),
                             Record().U16(0, ShortExtent(mutator), ShortExtent(mutator), 0).Add(WmfBox(mutator)));
    }
}

Record WmfSelect() { return WmfRecord(0x012D, Record().U16(0)); }

Record WmfWidePen(Mutator& mutator) {
    const Record pen = WmfRecord(0x02FA, Record().U16(0, ShortExtent(mutator), 0).I32(0x000000FF));
    const Record stroke = mutator.Below(2)
                              ? WmfCurve(mutator)
                              : WmfRecord(0x0213, Record().U16(ShortExtent(mutator), ShortExtent(mutator)));
    return Record(pen).Add(WmfSelect()).Add(stroke);
}

Record WmfLargeFont(Mutator& mutator) {
    Record font = Record().U16(ShortExtent(mutator), mutator.Below(3) ? 0 : ShortExtent(mutator), 0, 0, 400);
    font.U8(0, 0, 0, 0, 0, 0, 0, 0).Add(Ascii("Liberation Sans")).Zeros(32 - 15);
    return WmfRecord(0x02FB, font).Add(WmfSelect()).Add(WmfRecord(0x0521, Record().U16(2).U8('W', 'g').U16(0, 0)));
}

// DIBSTRETCHBLT or STRETCHDIB of a small bitmap onto a large destination.
Record WmfBlit(Mutator& mutator) {
    const std::uint16_t usage = mutator.Below(2);
    const Record place = Record().U16(16, 16, 0, 0, ShortExtent(mutator), ShortExtent(mutator), 0, 0);
    if (mutator.Below(2)) return WmfRecord(0x0B41, Record().I32(0x00CC0020).Add(place).Add(SmallDib(mutator, 0).bytes));
    return WmfRecord(0x0F43, Record().I32(0x00CC0020).U16(usage).Add(place).Add(SmallDib(mutator, usage).bytes));
}

Record WmfPatternFills(Mutator& mutator) {
    constexpr std::array<std::int32_t, 5> kSides{8, 64, 1024, 4096, 8192};
    constexpr std::array<std::size_t, 4> kFills{1, 20, 2000, 20'000};
    const std::uint16_t usage = mutator.Below(2);
    const std::int32_t width = Pick(mutator, kSides), height = std::min(Pick(mutator, kSides), (1 << 20) / width);
    const std::uint16_t bits = mutator.Below(2) ? 1 : 8;
    const Dib dib = MakeDib(width, height, bits, 1u << bits, usage == 1 ? 2 : 4);
    Record fills = WmfRecord(0x0142, Record().U16(5, usage).Add(dib.bytes)).Add(WmfSelect());
    const std::size_t count = Pick(mutator, kFills);
    for (std::size_t i = 0; i < count; ++i) {
        fills.Add(mutator.Below(2) ? WmfRecord(0x041B, WmfBox(mutator))
                                   : WmfRecord(0x061D, Record().I32(0x00F00021).Add(WmfBox(mutator))));  // PATBLT
    }
    return fills;
}

Record WmfDrawing(Mutator& mutator) {
    switch (mutator.Below(5)) {
        case 0: return WmfCurve(mutator);
        case 1: return WmfWidePen(mutator);
        case 2: return WmfLargeFont(mutator);
        case 3: return WmfBlit(mutator);
        default: return WmfPatternFills(mutator);
    }
}

void Insert(Input& input, std::size_t at, const Input& part) {
    input.insert(input.begin() + static_cast<std::ptrdiff_t>(std::min(at, input.size())), part.begin(), part.end());
}

}  // namespace

Input AddEmfDrawing(Mutator& mutator, const Input& emf) {
    constexpr std::size_t kBytesAt = 48, kRecordsAt = 52, kHandlesAt = 56;
    // Now and then a short sequence of mapping records at the edges of a float, of its own, alone, in a WMF or beside
    // an EMF in a comment.
    if (mutator.Below(4) == 0) return MakeMappingSequence([&](std::size_t bound) { return mutator.Below(bound); }).file;
    Record records;
    std::uint32_t count = 0;
    for (std::size_t mappings = mutator.Below(5); mappings > 0; --mappings) records.Add(EmfMapping(mutator));
    records.Add(EmfDrawing(mutator));
    for (std::size_t at = 0; at < records.size(); at += LittleEndian32(records, at + 4)) ++count;
    Input input = emf;
    Insert(input, LittleEndian32(input, 4), records);
    PutNumber(input, kBytesAt, LittleEndian32(input, kBytesAt) + records.size(), 4);
    PutNumber(input, kRecordsAt, LittleEndian32(input, kRecordsAt) + count, 4);
    if (LittleEndian16(input, kHandlesAt) < 2) PutNumber(input, kHandlesAt, 2, 2);
    return input;
}

Input AddWmfDrawing(Mutator& mutator, const Input& placeableWmf) {
    constexpr std::size_t kHeaderAt = 22, kRecordsAt = kHeaderAt + 18, kWordsAt = kHeaderAt + 6,
                          kObjectsAt = kHeaderAt + 10;
    Record records;
    for (std::size_t mappings = mutator.Below(5); mappings > 0; --mappings) records.Add(WmfMapping(mutator));
    records.Add(WmfDrawing(mutator));
    Input input = placeableWmf;
    Insert(input, kRecordsAt, records);
    PutNumber(input, kWordsAt, LittleEndian32(input, kWordsAt) + records.size() / 2, 4);
    PutNumber(input, kObjectsAt, LittleEndian16(input, kObjectsAt) + 1, 2);
    return input;
}

}  // namespace fixtara::fuzz
