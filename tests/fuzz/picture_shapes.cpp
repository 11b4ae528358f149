#include "fuzz/picture_shapes.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/arrays/byte_order.h"
#include "foundation/checksum/crc32.h"
#include "fuzz/drawing_shapes.h"
#include "fuzz/raster_shapes.h"

namespace fixtara::fuzz {
namespace {

// Counts, offsets and sizes that a player has to survive.
std::uint32_t Trouble(Mutator& mutator) {
    constexpr std::array<std::uint32_t, 12> kValues{0,          1,        2,        0x7FFF,     0xFFFF,     0x10000,
                                                    0x1C71C71D, 1u << 26, 1u << 28, 0x40000000, 0x7FFFFFF0, 0xFFFFFFFF};
    return mutator.Below(3) == 0 ? static_cast<std::uint32_t>(mutator.Below(64))
                                 : kValues[mutator.Below(kValues.size())];
}

// Small numbers, and now and then one that means trouble, every `unit` bytes.
Input Fields(Mutator& mutator, std::size_t bytes, std::size_t unit) {
    Input fields(bytes);
    for (std::size_t at = 0; at + unit <= bytes; at += unit) {
        PutNumber(fields, at, mutator.Below(4) == 0 ? Trouble(mutator) : mutator.Below(16), unit);
    }
    return fields;
}

void Insert(Input& input, std::size_t at, const Input& part) {
    input.insert(input.begin() + static_cast<std::ptrdiff_t>(std::min(at, input.size())), part.begin(), part.end());
}

std::uint32_t Little32(const Input& input, std::size_t at) { return LittleEndian32(input, at); }

// EMF+ records: a type of GDI+'s or of GDI's (which GDI+ plays with its own table of objects), flags, a size that is
// sometimes a lie, and fields.
Input EmfPlusRecords(Mutator& mutator) {
    Input records;
    for (std::size_t count = 1 + mutator.Below(4); count > 0; --count) {
        const std::size_t data = 4 * mutator.Below(16);
        Input record(12);
        const bool gdi = mutator.Below(6) == 0;
        PutNumber(record, 0, gdi ? 1 + mutator.Below(122) : 0x4000 + mutator.Below(0x3B), 2);
        PutNumber(record, 2, mutator.Below(2) ? mutator.Below(0x10000) : mutator.Below(64) | 0x8000 * mutator.Below(2),
                  2);
        PutNumber(record, 4, mutator.Below(8) == 0 ? Trouble(mutator) : 12 + data, 4);
        PutNumber(record, 8, mutator.Below(8) == 0 ? Trouble(mutator) : data, 4);
        Insert(record, record.size(), Fields(mutator, data, 4));
        Insert(records, records.size(), record);
    }
    return records;
}

// A record behind the header of an EMF, which it counts in its bytes and records: of any type, or a comment of GDI+.
void AddEmfRecord(Mutator& mutator, Input& emf) {
    Input record;
    if (mutator.Below(3) == 0) {
        const Input plus = EmfPlusRecords(mutator);
        record = Input(16);
        PutNumber(record, 0, 70, 4);
        PutNumber(record, 8, 4 + plus.size(), 4);
        PutNumber(record, 12, 0x2B464D45, 4);  // "EMF+"
        Insert(record, 16, plus);
    } else {
        record = Fields(mutator, 8 + 4 * mutator.Below(40), 4);
        PutNumber(record, 0, 2 + mutator.Below(121), 4);
    }
    record.resize((record.size() + 3) / 4 * 4);
    PutNumber(record, 4, record.size(), 4);
    Insert(emf, Little32(emf, 4), record);
    PutNumber(emf, 48, Little32(emf, 48) + record.size(), 4);
    PutNumber(emf, 52, Little32(emf, 52) + 1, 4);
}

// A record of a function that the player knows behind the header of a placeable WMF, which it counts in its words.
void AddWmfRecord(Mutator& mutator, Input& wmf) {
    constexpr std::array<std::uint16_t, 24> kFunctions{0x0324, 0x0325, 0x0538, 0x0521, 0x0A32, 0x00F7, 0x0626, 0x06FF,
                                                       0x0F43, 0x0B41, 0x0B23, 0x0922, 0x0940, 0x0D33, 0x0142, 0x01F9,
                                                       0x02FB, 0x012D, 0x01F0, 0x0228, 0x0429, 0x012C, 0x0213, 0x0817};
    constexpr std::size_t kRecordsAt = 22 + 18;
    Input record = Fields(mutator, 6 + 2 * mutator.Below(40), 2);
    PutNumber(record, 0, record.size() / 2, 4);
    PutNumber(record, 4, kFunctions[mutator.Below(kFunctions.size())], 2);
    Insert(wmf, kRecordsAt, record);
    PutNumber(wmf, 22 + 6, Little32(wmf, 22 + 6) + record.size() / 2, 4);
}

// A chunk behind a PNG's header, with its CRC: compressed texts and profiles, the image's own, or an animation's.
void AddPngChunk(Mutator& mutator, Input& png) {
    constexpr std::array<std::string_view, 9> kTypes{"zTXt", "iTXt", "iCCP", "tEXt", "IDAT",
                                                     "PLTE", "tRNS", "acTL", "fcTL"};
    const std::string_view type = kTypes[mutator.Below(kTypes.size())];
    Input chunk(4);
    chunk.insert(chunk.end(), type.begin(), type.end());
    const Input data = Fields(mutator, mutator.Below(3) == 0 ? 70'000 : mutator.Below(200), 1);
    Insert(chunk, chunk.size(), data);
    PutNumber(chunk, 0, 0, 4);
    const std::uint32_t length = mutator.Below(8) == 0 ? Trouble(mutator) : static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) chunk[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    const std::uint32_t crc = CalcCRC32(Bytes(chunk).subspan(4));
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
    Insert(png, 8 + 25, chunk);
}

// Frames of sizes that mean trouble before the trailer of a GIF, each with a little data.
void AddGifFrames(Mutator& mutator, Input& gif) {
    Input frames;
    for (std::size_t count = 1 + mutator.Below(40); count > 0; --count) {
        Input frame(10);
        frame[0] = 0x2C;
        for (std::size_t at = 5; at < 9; at += 2) PutNumber(frame, at, mutator.Below(2) ? Trouble(mutator) : 8192, 2);
        frame.insert(frame.end(), {2, 2, 0x44, 0x01, 0});
        Insert(frames, frames.size(), frame);
    }
    Insert(gif, gif.size() - 1, frames);
}

// Another compression and an image size that means trouble.
void Recompress(Mutator& mutator, Input& bmp) {
    PutNumber(bmp, 14 + 16, mutator.Below(7), 4);
    PutNumber(bmp, 14 + 20, Trouble(mutator), 4);
}

// Byte for byte: a signature's characters past 0x7F are negative as chars.
bool StartsWith(const Input& input, std::string_view signature, std::size_t at = 0) {
    return input.size() >= at + signature.size() &&
           std::equal(signature.begin(), signature.end(), input.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; });
}

// As it is, or with the mutator's changes on top.
Input Finish(Mutator& mutator, const Input& input) { return mutator.Below(2) ? mutator.Mutate(input) : input; }

}  // namespace

Input MutatePicture(Mutator& mutator, const Input& seed) {
    if (mutator.Below(3) == 0) return mutator.Mutate(seed);
    Input input = seed;
    if (StartsWith(input, {"\1\0\0\0", 4}) && StartsWith(input, " EMF", 40)) {
        if (mutator.Below(2)) return Finish(mutator, AddEmfDrawing(mutator, input));
        for (std::size_t count = 1 + mutator.Below(3); count > 0; --count) AddEmfRecord(mutator, input);
    } else if (StartsWith(input, "\xD7\xCD\xC6\x9A")) {
        if (mutator.Below(2)) return Finish(mutator, AddWmfDrawing(mutator, input));
        AddWmfRecord(mutator, input);
    } else if (StartsWith(input, "\x89PNG")) {
        switch (mutator.Below(3)) {
            case 0: return Finish(mutator, ShortPalettePng(mutator));
            case 1: return Finish(mutator, SixteenBitPng(mutator));
            default: AddPngChunk(mutator, input);
        }
    } else if (StartsWith(input, "GIF8")) {
        if (mutator.Below(2)) return Finish(mutator, ShortTableGif(mutator));
        AddGifFrames(mutator, input);
    } else if (StartsWith(input, "BM")) {
        if (mutator.Below(2)) return Finish(mutator, ShortPaletteBitmap(mutator));
        Recompress(mutator, input);
    } else if (StartsWith(input, {"\0\0\1\0", 4})) {
        return Finish(mutator, IconOfShortPalettePng(mutator));
    }
    return Finish(mutator, input);
}

}  // namespace fixtara::fuzz
