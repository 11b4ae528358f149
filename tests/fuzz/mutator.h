// A seeded mutator: the same seed gives the same inputs on every machine.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace fixtara::fuzz {

using Input = std::vector<std::uint8_t>;

// The lowest `size` bytes of `value`, little-endian, from `at` on, as far as the input goes.
void PutNumber(Input& input, std::size_t at, std::uint64_t value, std::size_t size);

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    // One to eight changes of the seed input: bits, bytes, numbers that mean trouble (counts, wrapped sector numbers,
    // sizes past 4 GiB or past the input), and cut, copied or lost ranges.
    Input Mutate(const Input& seed);

    std::size_t Below(std::size_t bound) { return bound ? random_() % bound : 0; }

private:
    void ChangeOnce(Input& input);
    void ReplaceNumber(Input& input, std::size_t at);

    std::mt19937_64 random_;
};

}  // namespace fixtara::fuzz
