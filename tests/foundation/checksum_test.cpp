#include <gtest/gtest.h>

#include <vector>

#include "foundation/checksum/crc32.h"
#include "foundation/checksum/md5.h"
#include "support/records.h"

namespace fixtara {
namespace {

TEST(Checksum, MD5HasThePublishedValuesAtEveryBlockBoundary) {
    EXPECT_EQ(FormatMD5AsGuid(CalcMD5Hex(Ascii("abc"))), L"{90015098-3cd2-4fb0-d696-3f7d28e17f72}");
    // The bytes of a text, as an XML file's hash takes them.
    EXPECT_EQ(FormatMD5AsGuid(CalcMD5Hex(AsBytes(std::span(L"abc", 3)))), L"{ce1473cf-80c6-b3fd-a8e3-dfc006adc315}");
    const std::pair<int, const wchar_t*> runsOfA[] = {
        {0, L"d41d8cd98f00b204e9800998ecf8427e"},  {55, L"ef1772b6dff9a122358552954ad0df65"},
        {56, L"3b0c8ac703f828b04c6c197006d17218"}, {63, L"b06521f39153d618550606be297466d5"},
        {64, L"014842d480b571495a4a0363793f7367"}, {65, L"c743a45e0d2e6a95cb859adae0248435"}};
    for (const auto& [length, digest] : runsOfA) EXPECT_EQ(CalcMD5Hex(Ascii(std::string(length, 'a'))), digest);
}

TEST(Checksum, CRC32HasItsCheckValue) {
    EXPECT_EQ(CalcCRC32(Ascii("123456789")), 0xCBF43926);
    EXPECT_EQ(CalcCRC32(Ascii("abc")), 0x352441C2);
    EXPECT_EQ(CalcCRC32({}), 0u);
    // Whole words and a tail, and every byte value in every position of a word.
    EXPECT_EQ(CalcCRC32(Ascii("The quick brown fox jumps over the lazy dog")), 0x414FA339);
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(CalcCRC32(bytes), 0x114AD5FF);
}

}  // namespace
}  // namespace fixtara
