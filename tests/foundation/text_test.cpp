/*
 * Checks how text is read and kept: numbers whatever the locale, trimming, text files cut into
 * lines, and user property texts looked up by language. The number and file tests run tables of
 * inputs through one function and compare exact results. The property tests build up one container
 * call by call, so each check rests on the state that the calls before it left.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "foundation/storage/primitives.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/text/text_file.h"
#include "foundation/text/user_properties.h"
#include "support/expect.h"
#include "support/records.h"

namespace fixtara {
namespace {

using Texts = UserPropertyTextContainer;

TEST(Numbers, AreReadAsFarAsTheyGoWhateverTheLocale) {
    // This locale has a decimal comma, so "1,5" must still stop at the comma and give 1.
    // FormatFixed is checked before the locale is put back for the same reason.
    std::setlocale(LC_ALL, "German");
    // An exponent without digits is left unread, so "1e" gives 1. Text without a number gives 0,
    // and a value too large gives infinity.
    const std::pair<const wchar_t*, double> cases[] = {{L" \t+1.5x", 1.5},
                                                       {L"-.5", -0.5},
                                                       {L"5.", 5},
                                                       {L"1.5.5", 1.5},
                                                       {L"1,5", 1},
                                                       {L"1e3", 1000},
                                                       {L"1e", 1},
                                                       {L"2E-2", 0.02},
                                                       {L"0.1234567890123456789", 0.1234567890123456789},
                                                       {L"123456789.012345", 123456789.012345},
                                                       {L"nan", 0},
                                                       {L"inf", 0},
                                                       {L".", 0},
                                                       {L"", 0},
                                                       {L"1e999", INFINITY},
                                                       {L"1e-999", 0}};
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseDouble(text), value) << text;
    EXPECT_EQ(FormatFixed(1234.5, 2), L"1234.50");
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(ParseLong(L" -12abc"), -12);
    EXPECT_EQ(ParseLong(L"99999999999999999999999"), LONG_MAX);
    EXPECT_EQ(ParseLong(L"-99999999999"), LONG_MIN);
    EXPECT_EQ(ParseHex(L" 0x0002aF0g"), 0x2AF0u);
}

TEST(Strings, WhitespaceIsTrimmedAsWideCharactersKnowIt) {
    // The middle dot U+00B7 is no blank, so it stops the trim from the right and stays, while the
    // ideographic, no-break and em spaces go.
    std::wstring_view text = L"\u3000\u00A0\v x\u00B7 \r\t\u2003", empty;
    TrimLeftWhitespace(text);
    TrimRightWhitespace(text);
    EXPECT_EQ(text, L"x\u00B7");
    TrimLeftWhitespace(empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(TrimText(L"  '\"a\u00A0b\"'\r\n\t"), L"a\u00A0b");
}

TEST(TextFile, DecodesByTheMarkAndSplitsAtEveryKindOfLineEnd) {
    // A bar closes each line, so an empty file still has one. CR LF splits at the LF and leaves
    // the CR on the line. A NUL ends the text. A leading EF is taken with the two bytes after it
    // even when they are not BB BF, so EF 41 42 43 44 gives CD. Behind a UTF-8 mark each
    // undecodable byte becomes one U+FFFD.
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"", L"|"},
        {"61 0D 0A 62", L"a\r|b|"},
        {"61 0D 62 0A", L"a|b||"},
        {"41 00 42", L"A|"},
        {"E4", L"\u00E4|"},
        {"FE FF 00 41", L"A|"},
        {"FF FE 41 00 00 00 42 00", L"A|"},
        {"FF FE 41", L"A|"},
        {"EF 41 42 43 44", L"CD|"},
        {"EF BB BF C3 A4 E2 82 AC F0 9F 92 A1", L"\u00E4\u20AC\U0001F4A1|"},
        {"EF BB BF E4 0A 80 41 C0 80 E2 82", L"\uFFFD|\uFFFDA\uFFFD\uFFFD\uFFFD\uFFFD|"}};
    for (const auto& [bytes, expected] : cases) {
        CTextFile file;
        ASSERT_TRUE(file.LoadFromStream(CreateMemoryStream(Hex(bytes))));
        std::wstring lines;
        for (std::wstring_view line; file.ReadLine(line);) (lines += line) += L'|';
        EXPECT_EQ(lines, expected) << bytes;
    }
    EXPECT_FALSE(CTextFile().Open(L"no such file"));
}

TEST(LanguageTexts, FallBackToNeutralThenEnglishThenTheFirst) {
    CUserProperty texts;
    const auto read = [&] {
        Bstr text;
        const HRESULT result = texts.GetTextField(&Texts::value, 0x0410, text.Receive());
        return std::pair(result, std::wstring(text.View()));
    };
    EXPECT_EQ(read(), std::pair(0x490L, std::wstring()));
    // The order matters, as each language added outranks those before it for a reader of 0x0410.
    // 0x0407 displaces 0x040C because the first is the lowest identifier, not the earliest added.
    // Only the exact match at the end gives S_OK.
    for (const LANGID language : {0x040C, 0x0407, 0x0809, 0, 0x0410}) {
        const std::wstring name = std::to_wstring(language);
        texts.SetTextField(&Texts::value, language, (L"  '" + name + L"'\r\n").c_str());
        EXPECT_EQ(read(), std::pair(language == 0x0410 ? S_OK : S_FALSE, name));
    }
    Variant languages;
    texts.GetAvailableLanguages(&languages);
    EXPECT_EQ(VariantToLongArray(languages), (std::vector<long>{0, 0x0407, 0x040C, 0x0410, 0x0809}));
}

TEST(LanguageTexts, TheTrueEnglishEntryIsTheOneThatComesBackFromXML) {
    CUserProperty texts, copy;
    texts.SetTextField(&Texts::value, 0, L"neutral");
    texts.SetTextField(&Texts::value, 0x0407, L"deutsch");
    texts.SetTextField(&Texts::value, 0x0809, L"english");
    // The neutral text is exported as en-gb too, but after the English one, although 0 is the
    // lower identifier. The import keeps the first of the two.
    const XMLNode element = texts.ExportEntriesXML(ParseXML(L"<a/>"));
    EXPECT_EQ(XMLOf(element),
              L"<Text><en-gb DisplayName='' Value='english'/><en-gb DisplayName='' Value='neutral'/>"
              L"<de DisplayName='' Value='deutsch'/></Text>");
    copy.ImportEntriesXML(element);
    EXPECT_EQ(copy.Text(&Texts::value, 0x0809), L"english");
    EXPECT_EQ(FindLanguageByCode(L"NN-no"), 0x0814);
    EXPECT_EQ(FindLanguageByCode(L"en"), std::nullopt);
}

TEST(UserProperties, KeepTheFirstOfTwoWithOneNameAndRemoveOnlyWhatIsAsked) {
    const Record first = Record().Str(L"B").I32(1).U16(0x0407).Str(L"Gewicht", L"3 kg");
    // A count comes first, then for each property its name, its number of languages, and for each
    // language the identifier, display name and value. Names differ by case and are stored in code
    // order, B (0x42) before b (0x62).
    CMemoryArchive archive(Record().I32(3).Str(L"b").I32(0).Add(first).Str(L"B").I32(1).U16(0x0809).Str(L"x", L"y"));
    CUserPropertyContainer properties;
    properties.SerializeEntries(archive);
    EXPECT_EQ(Stored([&](auto& out) { properties.SerializeEntries(out); }),
              Record().I32(2).Add(first).Str(L"b").I32(0));

    const XMLNode parent = ParseXML(L"<a/>");
    properties.ExportEntriesXML(parent);
    EXPECT_EQ(XMLOf(parent),
              L"<a><UserProperties><B><de DisplayName='Gewicht' Value='3 kg'/></B><b/></UserProperties></a>");

    Bstr displayName, value;
    // Reading falls back to another language and says so with S_FALSE. Removing does not fall
    // back, so the 0x0407 entry outlives the request for 0x0809.
    EXPECT_EQ(properties.GetUserProperty(L"B", 0x0809, displayName.Receive(), value.Receive()), S_FALSE);
    EXPECT_EQ(value.View(), L"3 kg");
    EXPECT_EQ(properties.RemoveUserProperty(L"B", 0x0809), S_FALSE);
    EXPECT_EQ(properties.RemoveUserProperty(L"B", 0x0407), S_OK);
    EXPECT_EQ(properties.GetUserProperty(L"B", 0x0407, displayName.Receive(), value.Receive()), 0x490);
    // Removing the last language leaves the property itself, so 0xFFFF, which removes it whole,
    // still succeeds once.
    EXPECT_EQ(properties.RemoveUserProperty(L"B", 0xFFFF), S_OK);
    EXPECT_EQ(properties.RemoveUserProperty(L"B", 0xFFFF), 0x490);

    // The name becomes an element name on export, where a blank is not allowed.
    properties.AddUserProperty(L"Max Weight", 0, L"a", L"b");
    EXPECT_EQ(CODE_OF(properties.ExportEntriesXML(parent)), kInvalidData);
}

}  // namespace
}  // namespace fixtara
