/*
 * Computes an MD5 digest from bytes that may come in pieces. Update gathers them in buffer_ and
 * has Transform mix each full block of 64 into state_; Final pads the rest and writes state_ as
 * text. length_ is both the total and, modulo 64, the fill level of buffer_. An object serves for
 * one digest, as Final leaves the padding mixed into the state.
 */
#include "foundation/checksum/md5.h"

#include <bit>
#include <cstring>

#include "foundation/text/numbers.h"

namespace fixtara {

// The whole part of 2^32 |sin(i + 1)|.
constexpr std::array<std::uint32_t, 64> kSines = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};
// The row is the round, the column the step modulo 4: step 17 rotates by kShifts[1][1], which is
// 9.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void CMD5Checksum::Update(Bytes bytes) noexcept {
    while (!bytes.empty()) {
        const auto used = static_cast<std::size_t>(length_ % kBlockSize);
        // With 60 bytes held and 10 arriving, 4 complete the block and the next turn puts 6 at the
        // start of buffer_.
        const Bytes part = bytes.first(std::min(bytes.size(), kBlockSize - used));
        std::ranges::copy(part, buffer_.begin() + used);
        if (used + part.size() == kBlockSize) Transform(buffer_);
        length_ += part.size();
        bytes = bytes.subspan(part.size());
    }
}

std::wstring CMD5Checksum::Final() {
    static constexpr std::array<std::uint8_t, kBlockSize> kPadding{0x80};
    // Taken before the padding, which Update adds to length_ as well.
    const std::uint64_t bits = length_ * 8;
    // Leaves exactly 8 bytes of a block for the bit count. After 3 bytes the padding is 53 long;
    // after 56 it is a full 64, as it must hold at least the 0x80.
    Update(Bytes(kPadding).first(kBlockSize - (length_ + sizeof bits) % kBlockSize));
    Update(AsBytes(std::span(&bits, 1)));

    std::wstring hex;
    // Lowest byte first, so a word 0x67452301 would read 01234567.
    for (const std::uint8_t byte : AsBytes<std::uint32_t>(state_)) hex += FormatHex(byte, Letters::Lower, 2);
    return hex;
}

void CMD5Checksum::Transform(Bytes block) noexcept {
    std::array<std::uint32_t, 16> words;
    std::memcpy(words.data(), block.data(), kBlockSize);
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    const auto step = [&](std::size_t i, std::uint32_t mixed, std::size_t word) {
        // Summed first, because the next line overwrites `a` while it shifts the four registers
        // along by one.
        const std::uint32_t sum = a + mixed + kSines[i] + words[word % 16];
        a = std::exchange(d, std::exchange(c, b));
        b += std::rotl(sum, kShifts[i / 16][i % 4]);
    };
    for (std::size_t i = 0; i < 16; ++i) step(i, (b & c) | (~b & d), i);
    for (std::size_t i = 16; i < 32; ++i) step(i, (b & d) | (c & ~d), 5 * i + 1);
    for (std::size_t i = 32; i < 48; ++i) step(i, b ^ c ^ d, 3 * i + 5);
    for (std::size_t i = 48; i < 64; ++i) step(i, c ^ (b | ~d), 7 * i);
    state_ = {state_[0] + a, state_[1] + b, state_[2] + c, state_[3] + d};
}

std::wstring CalcMD5Hex(Bytes bytes) {
    CMD5Checksum md5;
    md5.Update(bytes);
    return md5.Final();
}

std::wstring FormatMD5AsGuid(std::wstring hex) {
    // From the back, so that an insertion does not shift the positions still to come. `hex` needs
    // at least 20 characters, or insert throws.
    for (const std::size_t position : {20, 16, 12, 8}) hex.insert(position, 1, L'-');
    return L'{' + hex + L'}';
}

}  // namespace fixtara
