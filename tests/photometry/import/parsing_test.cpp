/*
 * Checks the text side of photometric import: cutting text into pieces, reading numbers line by
 * line, and filling gamma tables from zero up. Lenient input is the point: odd numbers and stray
 * separators must give fixed results, not errors.
 */
#include "photometry/import/parsing.h"

#include <gtest/gtest.h>

#include "photometry/import/expansion.h"
#include "support/records.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

using Numbers = std::vector<double>;

// A leading or doubled separator gives an empty piece, while the one that ends the text adds none.
TEST(Parsing, PiecesAndTokens) {
    const std::pair<Text, Tokens> pieces[] = {
        {L"a;;b;", {L"a", L"", L"b"}}, {L"", {}}, {L";a", {L"", L"a"}}, {L"a", {L"a"}}};
    for (const auto& [text, expected] : pieces) EXPECT_EQ(SplitString(text, L";"), expected);

    // Both calls append to the same list, and quotes stay on the token.
    Tokens tokens;
    Tokenize(L",, 12\t,3 ,,", tokens);
    Tokenize(L"\"4\"\r\n", tokens);
    EXPECT_EQ(tokens, (Tokens{L"12", L"3", L"\"4\""}));

    EXPECT_EQ(TrimString(L"\"\"a \"b\"\"", L"\""), L"a \"b");
    EXPECT_EQ(TrimString(L" \t ", kBlanks), L"");
    EXPECT_EQ(SplitKeyValue(L"LMAN=x=y").value, L"x=y");
    // Without an equals sign the whole text is the value.
    EXPECT_EQ(SplitKeyValue(L"LMAN").value, L"LMAN");
}

// A line that is one number alone is read at once; the others are trimmed, unquoted and split first.
TEST(Parsing, BlocksReadEveryLineAsItsTokensWouldRead) {
    CTextFile file;
    file.LoadFromBytes(Ascii("1\n 2.5\r\n\"3\",4 5\n6 \v 7\n-\n8x 9\n1.5.5\n\n10 11\n12"));
    LineReader lines(file);
    // The vertical tab and "-" read as 0, "8x" as 8, "1.5.5" as 1.5, and the empty line as
    // nothing. The thirteenth number is 10; the 11 left on its line is dropped, so the next read
    // gives 12.
    EXPECT_EQ(lines.NextBlock(13), (Numbers{1, 2.5, 3, 4, 5, 6, 0, 7, 0, 8, 9, 1.5, 10}));
    EXPECT_EQ(lines.NextReal(), 12);
}

TEST(Parsing, GammaAnglesAreExtendedDownToZero) {
    // Steps are added from 0 while a full step still fits below the first angle: 25 with step 10
    // gains 0 and 10, not 20. A step of 0 gives fifths of the first angle, here 4.
    const std::tuple<Numbers, double, Numbers> cases[] = {{{30, 40, 50}, 10, {0, 10, 20, 30, 40, 50}},
                                                          {{25, 35}, 10, {0, 10, 25, 35}},
                                                          {{20, 35, 90}, 0, {0, 4, 8, 12, 16, 20, 35, 90}},
                                                          {{0, 5, 10}, 5, {0, 5, 10}},
                                                          {{0.5, 10}, 10, {0.5, 10}}};
    for (const auto& [angles, step, expected] : cases) EXPECT_EQ(GammaExtension().ExtendAngles(angles, step), expected);

    // ExtendValues relies on the preceding ExtendAngles: 0 and 5 were added below 10, so both
    // planes of three values start with two zeros.
    GammaExtension extension;
    extension.ExtendAngles(Numbers{10, 15, 20}, 5);
    EXPECT_EQ(extension.ExtendValues(2, {1, 2, 3, 4, 5, 6}), (Numbers{0, 0, 1, 2, 3, 0, 0, 4, 5, 6}));
}

}  // namespace
}  // namespace fixtara::LuminairePutInGraphs
