// MD5 (RFC 1321). It shows that an XML file was edited by hand; it is no defence against an attacker.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "com/owners.h"

namespace fixtara {

class CMD5Checksum {
public:
    void Update(Bytes bytes) noexcept;

    // 32 hexadecimal digits, with small letters.
    std::wstring Final();

private:
    static constexpr std::size_t kBlockSize = 64;

    void Transform(Bytes block) noexcept;

    std::array<std::uint8_t, kBlockSize> buffer_{};
    std::uint64_t length_ = 0;
    std::array<std::uint32_t, 4> state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
};

std::wstring CalcMD5Hex(Bytes bytes);

// In braces and groups of 8-4-4-4-12, the digits in the order they have.
std::wstring FormatMD5AsGuid(std::wstring hex);

}  // namespace fixtara
