/*
 * Makes one EMF from numbers that `below` answers: one to six mapping records, a single shape
 * after them, and a header with a reference device in front. MappingRecord and Drawing choose the
 * records, EmfRecordOf frames them and Emf joins them into a file. The shape comes last so that
 * the mapping before it acts on it. A last step may put the file into a WMF, or add a comment that
 * carries a second EMF.
 */
#include "support/mapping_sequences.h"

#include <array>
#include <bit>
#include <limits>

#include "support/picture_files.h"

namespace fixtara {
namespace {

using Below = std::function<std::size_t(std::size_t)>;

// An index under N is in range by the promise of `below`. An entry listed twice would be drawn
// twice as often.
template <class T, std::size_t N>
T Pick(const Below& below, const std::array<T, N>& values) {
    return values[below(N)];
}

// Origins and extents: nothing, units, ordinary sizes, and the edges of 16, 20, 30 and 32 bits.
std::int32_t Integer(const Below& below) {
    constexpr std::array<std::int32_t, 15> kValues{
        0, 1, -1, 2, 10, 100, -100, 1000, 1 << 15, 1 << 20, -(1 << 20), 1 << 30, INT32_MAX, INT32_MIN, 3};
    return Pick(below, kValues);
}

// The factors of a world transform, most of them ordinary, the rest at the edges of a float.
float Factor(const Below& below) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr std::array<float, 20> kValues{0,
                                            1,
                                            -1,
                                            0.5F,
                                            2,
                                            3,
                                            64,
                                            1.0F / 64,
                                            100,
                                            1e-3F,
                                            1e-19F,
                                            1e-30F,
                                            std::numeric_limits<float>::denorm_min(),
                                            1e-40F,
                                            std::numeric_limits<float>::quiet_NaN(),
                                            kInfinity,
                                            -kInfinity,
                                            0x1p30F,
                                            1e30F,
                                            0.7071068F};
    return Pick(below, kValues);
}

// Records are written as integers, so a float goes in by its bit pattern: 2 becomes 0x40000000. An
// ordinary conversion would write the integer 2.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The size counts the 8 bytes of type and size too: an ellipse with four numbers has 24. EMF
// records are multiples of 4 bytes long, so `fields` must be as well.
Record EmfRecordOf(std::uint32_t type, const Record& fields) {
    return Record().I32(type, 8 + fields.size()).Add(fields);
}

// Mostly a scale, a turn or a shear; sometimes one without an inverse, which the device refuses, or every factor from
// the edges.
Record Transform(const Below& below) {
    // The factors 2, 4, 1, 2 have the determinant 2 * 2 - 4 * 1 = 0, hence no inverse.
    if (below(5) == 0) return Record().I32(Bits(2), Bits(4), Bits(1), Bits(2), Bits(Factor(below)), 0);
    // In two cases of three the matrix is plain: one scale on the diagonal and `turn` with
    // opposite signs beside it, which is a turn combined with a scale. Half of these have a turn
    // of 0 and only scale. Otherwise the four factors are drawn one by one, which also gives
    // shears.
    const bool plain = below(3) != 0;
    const float scale = Factor(below), turn = plain && below(2) ? 0 : Factor(below);
    const float dx = below(2) ? 0 : static_cast<float>(Integer(below)), dy = below(2) ? 0 : Factor(below);
    return Record().I32(Bits(scale), Bits(turn), Bits(plain ? -turn : Factor(below)),
                        Bits(plain ? scale : Factor(below)), Bits(dx), Bits(dy));
}

// Draws one of twelve cases. World transforms have two of them, and the last case sets mode 7 or
// 8, the isotropic and anisotropic ones, because window and viewport extents count only in those.
// The scaling factors include 0, also as a divisor. Modifying a transform uses modes 1 to 4:
// identity, multiply from the left, from the right, and set. A restore of -1 means the latest
// saved state; other levels may name a state that was not saved.
Record MappingRecord(const Below& below) {
    constexpr std::array<std::int32_t, 6> kLevels{-3, -2, -1, 0, 1, 2};
    constexpr std::array<std::int32_t, 8> kFactors{0, 1, -1, 2, 3, 7, 100, 1 << 20};
    switch (below(12)) {
        case 0: return EmfRecordOf(17, Record().I32(below(10)));  // SETMAPMODE, the eight and two past them
        case 1: return EmfRecordOf(9, Record().I32(Integer(below), Integer(below)));   // SETWINDOWEXTEX
        case 2: return EmfRecordOf(10, Record().I32(Integer(below), Integer(below)));  // SETWINDOWORGEX
        case 3: return EmfRecordOf(11, Record().I32(Integer(below), Integer(below)));  // SETVIEWPORTEXTEX
        case 4: return EmfRecordOf(12, Record().I32(Integer(below), Integer(below)));  // SETVIEWPORTORGEX
        case 5:  // SCALEVIEWPORTEXTEX or SCALEWINDOWEXTEX
            return EmfRecordOf(below(2) ? 31 : 32, Record().I32(Pick(below, kFactors), Pick(below, kFactors),
                                                                Pick(below, kFactors), Pick(below, kFactors)));
        case 6:
        case 7: return EmfRecordOf(35, Transform(below));                     // SETWORLDTRANSFORM
        case 8: return EmfRecordOf(36, Transform(below).I32(1 + below(4)));   // MODIFYWORLDTRANSFORM
        case 9: return EmfRecordOf(33, {});                                   // SAVEDC
        case 10: return EmfRecordOf(34, Record().I32(Pick(below, kLevels)));  // RESTOREDC
        default: return EmfRecordOf(17, Record().I32(below(2) ? 8 : 7));      // a mode that scales
    }
}

// The edges of a shape are drawn separately, so its box may be empty or run backwards.
std::int32_t Coordinate(const Below& below) {
    constexpr std::array<std::int32_t, 8> kValues{-100, -10, 0, 1, 10, 50, 100, 300};
    return Pick(below, kValues);
}

// An ellipse, a pie, a rounded rectangle or a triangle.
Record Drawing(const Below& below) {
    const std::int32_t left = Coordinate(below), top = Coordinate(below);
    const std::int32_t right = Coordinate(below), bottom = Coordinate(below);
    switch (below(4)) {
        case 0: return EmfRecordOf(42, Record().I32(left, top, right, bottom));
        // The box is followed by two points whose directions from the centre bound the pie, here
        // its upper corners.
        case 1: return EmfRecordOf(47, Record().I32(left, top, right, bottom, right, top, left, top));
        case 2: return EmfRecordOf(44, Record().I32(left, top, right, bottom, 10, 10));
        default: return EmfRecordOf(3, Record().I32(left, top, right, bottom, 3, left, top, right, top, right, bottom));
    }
}

// The reference device's pixels and millimetres: mostly a screen's, sometimes each of them 0 or 1.
Record ReferenceDevice(const Below& below) {
    constexpr std::array<std::int32_t, 4> kPixels{0, 1, 96, 1024}, kMillimetres{0, 1, 25, 320};
    if (below(3) != 0) return Record().I32(1024, 768, 320, 240);
    return Record().I32(Pick(below, kPixels), Pick(below, kPixels), Pick(below, kMillimetres),
                        Pick(below, kMillimetres));
}

Record Emf(const Record& device, const Record& records) {
    // The end record has 20 bytes, and so has the size that it repeats in its last field. The
    // header has 88, the 16 of `device` being its last.
    const Record end = Record().I32(14, 20, 0, 16, 20);
    return Record()
        .I32(1, 88, 0, 0, 100, 100, 0, 0, kSequenceFrame, kSequenceFrame, 0x464D4520, 0x10000,
             88 + records.size() + end.size(), 3)
        .U16(1, 0)
        .I32(0, 0, 0)
        .Add(device)
        .Add(records)
        .Add(end);
}

// A public comment of several formats, holding an EMF whose ellipse would cover far more than the picture.
Record CommentCarrying(const Record& emf) {
    constexpr std::uint32_t kIdentifier = 0x43494447, kMultiformats = 0x40000004;  // "GDIC"
    // The 44 is the offset of the EMF from the identifier: 28 bytes for the identifier, the kind,
    // the bounds and the count of formats, then 16 that describe the one format.
    Record data = Record().I32(kIdentifier, kMultiformats, 0, 0, 100, 100, 1, 0x464D4520, 0x10000, emf.size(), 44);
    data.Add(emf);
    return EmfRecordOf(70, Record().I32(data.size()).Add(data));
}

}  // namespace

MappingSequence MakeMappingSequence(const Below& below) {
    Record records;
    for (std::size_t count = 1 + below(6); count > 0; --count) records.Add(MappingRecord(below));
    records.Add(Drawing(below));
    // The cast relies on the enumeration having exactly the three values 0, 1 and 2.
    const auto carrier = static_cast<MappingSequence::Carrier>(below(3));
    const Record device = ReferenceDevice(below);
    // The comment stands before the mapping records. A reader that followed it would meet an
    // ellipse 2^20 units wide, while a player that skips it draws only the small shape. Here `emf`
    // and `file` are the same bytes.
    if (carrier == MappingSequence::Carrier::kBesideCommented) {
        const Record commented = Emf(device, EmfRecordOf(42, Record().I32(0, 0, 1 << 20, 1 << 20)));
        const Record emf = Emf(device, CommentCarrying(commented).Add(records));
        return {carrier, emf, emf};
    }
    const Record emf = Emf(device, records);
    return {carrier, emf,
            carrier == MappingSequence::Carrier::kInWmf ? PlaceableWmfCarrying(kCarryingWmfSide, emf) : emf};
}

}  // namespace fixtara
