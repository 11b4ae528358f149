#include "fuzz/mutator.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace fixtara::fuzz {

namespace {

// Texts that a reader of numbers has to survive.
constexpr std::array<std::string_view, 14> kNumbers{"0",        "-1",         "1e308",       "-1e308",     "nan",
                                                    "inf",      "2147483647", "-2147483648", "4294967296", "1e-320",
                                                    "99999999", "0.0001",     "360.00001",   "65535"};

// Bytes that a reader of records has to survive, as little-endian 32-bit values.
constexpr std::array<std::uint32_t, 7> kCounts{0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x10000, 0x3FFFFFFF};

bool IsNumberByte(std::uint8_t byte) { return (byte >= '0' && byte <= '9') || byte == '.' || byte == '-'; }

}  // namespace

void PutNumber(Input& input, std::size_t at, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size && at + i < input.size(); ++i) input[at + i] = (value >> (8 * i)) & 0xFF;
}

Input Mutator::Mutate(const Input& seed) {
    Input input = seed;
    for (std::size_t changes = 1 + Below(8); changes > 0; --changes) ChangeOnce(input);
    return input;
}

void Mutator::ChangeOnce(Input& input) {
    if (input.empty()) {
        input.push_back(static_cast<std::uint8_t>(random_()));
        return;
    }
    const std::size_t at = Below(input.size());
    // Compound files keep their numbers four bytes aligned.
    const std::size_t aligned = at & ~std::size_t{3};
    switch (Below(10)) {
        case 0: input[at] ^= static_cast<std::uint8_t>(1u << Below(8)); break;
        case 1: input[at] = static_cast<std::uint8_t>(random_()); break;
        case 2: ReplaceNumber(input, at); break;
        case 3: PutNumber(input, at, kCounts[Below(kCounts.size())], 4); break;
        // A sector number that a 32-bit table offset wraps round to a small one: 0x40000000 + k and its likes.
        case 8: PutNumber(input, aligned, (1 + Below(3)) << 30 | Below(16), 4); break;
        // A size near or past 2^32, or past the end of the input.
        case 9: {
            const std::uint64_t size = input.size(), sizes[] = {0xFFFFFFFF,         0x100000000,
                                                                0x100000000 + size, size + 1 + Below(4096),
                                                                size * 4,           std::uint64_t{1} << 36,
                                                                UINT64_MAX};
            PutNumber(input, aligned, sizes[Below(std::size(sizes))], 8);
            break;
        }
        case 4:
            input.erase(input.begin() + at,
                        input.begin() + at + Below(std::min<std::size_t>(64, input.size() - at)) + 1);
            break;
        case 5: {
            const std::size_t from = Below(input.size()),
                              length = Below(std::min<std::size_t>(256, input.size() - from)) + 1;
            const Input copy(input.begin() + from, input.begin() + from + length);
            input.insert(input.begin() + at, copy.begin(), copy.end());
            break;
        }
        case 6: input.resize(at); break;
        default: input.insert(input.begin() + at, static_cast<std::uint8_t>("\n\r \t,;\"'[]<>&0"[Below(15)])); break;
    }
}

// Puts a troublesome number in place of the number at or after `at`, or simply there.
void Mutator::ReplaceNumber(Input& input, std::size_t at) {
    std::size_t begin = at;
    while (begin < input.size() && !IsNumberByte(input[begin])) ++begin;
    std::size_t end = begin;
    while (end < input.size() && IsNumberByte(input[end])) ++end;
    if (begin == input.size()) begin = end = at;
    const std::string_view number = kNumbers[Below(kNumbers.size())];
    input.erase(input.begin() + begin, input.begin() + end);
    input.insert(input.begin() + begin, number.begin(), number.end());
}

}  // namespace fixtara::fuzz
