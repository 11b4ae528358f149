/*
 * Checks the XML layer from its smallest parts up to whole files: numbers, attributes, arrays and
 * Base64 as text, the measuring of start tags, the decoding of a file's bytes to UTF-8, and saving
 * and loading on disk. The decoding tests compare the output of XMLFileAsUtf8 byte for byte, with
 * Redeclared building the declaration expected in front. The tests on the XMLFile fixture save a
 * small file, and several alter its text before loading it again. Outcomes are told apart by
 * HRESULT, and a file that cannot be decoded or parsed answers kFileNotFound, just as a missing
 * one does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/arrays/counted_array.h"
#include "foundation/text/base64.h"
#include "foundation/xml/start_tags.h"
#include "foundation/xml/xml_file.h"
#include "foundation/xml/xml_text.h"
#include "support/expect.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

TEST(XML, DoublesAreFixedPoint) {
    // Three decimals are the default. A value too large for the format, such as 2e30, and NaN are
    // written as zero, so the text stays a plain short number.
    const std::pair<double, const wchar_t*> cases[] = {
        {1.5, L"1.500"}, {-0.25, L"-0.250"}, {1e-31, L"0.000"}, {2e30, L"0.000"}, {std::nan(""), L"0.000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatXMLDouble(value), text);
    EXPECT_EQ(FormatXMLDouble(2.4, 0), L"2");

    const XMLNode element = ParseXML(L"<a/>");
    // The last argument is the number of decimals and touches only doubles: 0.25 keeps two places,
    // while the long and the string go out as they are.
    element.SetAttribute(L"r", Variant(0.25), 2);
    element.SetAttribute(L"i", Variant(-7L), 2);
    element.SetAttribute(L"s", Variant(L"1.5"), 2);
    EXPECT_EQ(XMLOf(element), L"<a r='0.25' i='-7' s='1.5'/>");
}

TEST(XML, AttributesAreFoundInThreeSpellings) {
    // A name is tried as given, in capitals and in small letters. ONE and two are therefore found,
    // but the mixed ThRee is not.
    const XMLNode element = ParseXML(L"<a ONE='12abc' two='-1' ThRee='3'/>");
    long value = 0;
    EXPECT_TRUE(element.GetAttributeInt(L"One", value) && value == 12);
    // Any number but zero counts as true and comes back as 1, so -1 does not reach the caller.
    EXPECT_TRUE(element.GetAttributeBool(L"Two", value) && value == 1);
    EXPECT_FALSE(element.GetAttributeInt(L"Three", value));
    // A failed lookup leaves the caller's value alone, so the 1 from the line before last is still
    // there.
    EXPECT_EQ(value, 1);
}

TEST(XML, AnArrayMustHaveTheValuesThatItsBoundsPromise) {
    CountedArray<double> table{0.5, 1};
    const XMLNode element = table.ExportXML(ParseXML(L"<a/>"), L"Drr");
    EXPECT_EQ(XMLOf(element), L"<Drr lBound='0' uBound='1'><Val>0.500</Val><Val>1.000</Val></Drr>");

    // The first bounds promise one value where two follow. The second promise 4,000,000,001, which
    // does not fit a signed 32-bit count and would wrap to a negative one if it were computed in
    // 32 bits.
    for (const wchar_t* bounds : {L"lBound='0' uBound='0'", L"lBound='-2000000000' uBound='2000000000'"}) {
        EXPECT_EQ(CODE_OF(table.ImportXML(ParseXML(L"<a " + std::wstring(bounds) + L"><Val/><Val/></a>"))),
                  DISP_E_BADINDEX);
    }
    // A refused import must leave the table as it was.
    EXPECT_EQ(table.size(), 2u);

    // Values are taken from the child elements in order, whatever their names. The comment is
    // passed over and the empty x becomes the second value, which reads as 0.
    const Variant texts = ReadDrrArray(ParseXML(L"<a><Drr lBound='1' uBound='2'><Val>7</Val><!-- --><x/></Drr></a>"));
    EXPECT_EQ(VariantToDoubleArray(texts), (std::vector<double>{7, 0}));
    // The array holds strings, so the three decimals do not apply and 7 stays "7". The lower bound
    // 1 is carried over from the array instead of starting again at 0.
    EXPECT_EQ(XMLOf(WriteSafeArrayXML(ParseXML(L"<a/>"), L"b", texts, 3)),
              L"<b lBound='1' uBound='2'><Val>7</Val><Val/></b>");
    EXPECT_EQ(CODE_OF(ReadDrrArray(ParseXML(L"<a><drr/></a>"))), E_FAIL);
}

TEST(XML, ABlobIsBase64) {
    const XMLNode parent = ParseXML(L"<a/>");
    // Seven bytes are two groups of three and one byte over, so the text is twelve characters
    // ending in two padding signs.
    WriteBlobAsBase64(parent, Ascii("Fixtara"));
    EXPECT_NE(XMLOf(parent).find(L"dt='bin.base64'>Rml4dGFyYQ==</SATVolume>"), std::wstring::npos);
    EXPECT_EQ(ReadBlobFromBase64(parent, L"SATVolume"), Ascii("Fixtara"));
}

// The DOM would size the bytes of "==" as -2, about 4 GiB.
TEST(XML, Base64YieldsTheBytesThatItEncodesAndNoMore) {
    // Blanks and line ends may stand anywhere, even between the two padding signs.
    const std::pair<std::wstring_view, std::string_view> cases[] = {
        {L"", ""}, {L"TWFu", "Man"}, {L"TWE=", "Ma"}, {L"TQ==", "M"}, {L" Rml4\r\ndGFy\tYQ =\n= ", "Fixtara"}};
    for (const auto& [text, bytes] : cases) EXPECT_EQ(DecodeBase64(text), Ascii(bytes)) << bytes;
    // What is refused: padding with no data or too much of it, a single character left over (six
    // bits make no byte), data after padding, and characters outside the alphabet.
    for (const wchar_t* text : {L"==", L"A=", L"A", L"TWFuA", L"TW=u", L"TQ==TQ==", L"TQ===", L"TW!u", L"TWF\u00FC"}) {
        EXPECT_EQ(CODE_OF(DecodeBase64(text)), kInvalidData) << testing::PrintToString(std::wstring(text));
    }
    // The encoded text may be split by a comment and a CDATA section. The pieces TW, F and u are
    // joined before decoding and give "Man".
    const XMLNode parent = ParseXML(
        L"<a xmlns:dt='urn:schemas-microsoft-com:datatypes'>"
        L"<b dt:dt='bin.base64'>==</b><c dt:dt='bin.base64'>TW<!-- -->F<![CDATA[u]]></c></a>");
    EXPECT_EQ(CODE_OF(ReadBlobFromBase64(parent, L"b")), kInvalidData);
    EXPECT_EQ(ReadBlobFromBase64(parent, L"c"), Ascii("Man"));
}

// Quotes, comments, character data and instructions hold what only looks like attributes or a declaration, and a
// namespace prefix is in scope from the start tag that declares it to the end tag of its element.
TEST(XML, StartTagsAndDeclarationsAreMeasured) {
    // The numbers are the attributes of the widest start tag, the most prefixes in scope at once,
    // and the declarations. A plain xmlns counts as a prefix: in the row with p, q and r, the
    // default and p stay open while q and then r come and go, so the most is 3. The XML
    // declaration is not counted, but a DOCTYPE and an ENTITY inside it are two. A start tag cut
    // off by the end of the text is still measured.
    const std::tuple<std::string_view, std::size_t, std::size_t, std::size_t> cases[] = {
        {"<?xml version='1.0' encoding='UTF-8'?><a b='1' c=\"x=>y\"/>", 2, 0, 0},
        {"<a x='>' b='1' c='1'/>", 3, 0, 0},
        {"<a>x=1 y=2</a><b c='='/>", 1, 0, 0},
        {"<!-- <a b=1 c=2> <!DOCTYPE a> --><a/><![CDATA[<a b=1 c=2><!DOCTYPE a>]]><?p a=1 b=2 <!DOCTYPE a>?>", 0, 0, 0},
        {"<a b='<!DOCTYPE a>'/>", 1, 0, 0},
        {"<!DOCTYPE a [<!-- ' --><!ENTITY e \"x\">]><a b='1' c='2'/>", 2, 0, 2},
        {" \r\n<!-- --><?p?>\t<!doctype a><a/>", 0, 0, 1},
        {"<a><!ELEMENT a ANY></a>", 0, 0, 1},
        {"<a\nb = '1'\tc='2'", 2, 0, 0},
        {"<a xmlns='u' xmlns:p='v'><b\txmlns:q='w'/><c xmlns:r='x'><d/></c><e/></a>", 2, 3, 0},
        {"<a xmlns:p='1'><b xmlns:q='1'></b><c xmlns:r='1'/><d xmlns:s='1'></d></a>", 1, 2, 0},
        {"<a b='xmlns:p' xmlnsx='1' axmlns:q='1' xmlns\n= '2'/>", 4, 1, 0}};
    for (const auto& [text, widest, prefixes, declarations] : cases) {
        const TagShape shape = MeasureTags(text);
        EXPECT_EQ(shape.widestStartTag, widest) << text;
        EXPECT_EQ(shape.mostPrefixesInScope, prefixes) << text;
        EXPECT_EQ(shape.declarations, declarations) << text;
    }
}

// Two bytes a character in either order, behind a byte order mark when `marked`.
Record Utf16(std::wstring_view text, bool bigEndian, bool marked) {
    Record bytes;
    // The mark is put in front as an ordinary character, so it takes the byte order of the rest:
    // FF FE or FE FF. A character past U+FFFF is two wchar_t here and goes out as its two
    // surrogates.
    for (const wchar_t c : marked ? L"\uFEFF" + std::wstring(text) : std::wstring(text)) {
        bigEndian ? bytes.U8(c >> 8, c & 0xFF) : bytes.U16(c);
    }
    return bytes;
}

// What stands in the room of a declaration of `length` bytes: the library's, which names no encoding, and blanks.
std::string Redeclared(std::size_t length, std::string_view version = "1.0") {
    // For version 1.0 this is 21 bytes, so a length of 45 leaves 24 blanks. The length must not be
    // less than the declaration, as the unsigned subtraction below would wrap.
    const std::string own = "<?xml version=\"" + std::string(version) + "\"?>";
    return own + std::string(length - own.size(), ' ');
}

std::string Utf8(std::wstring_view text) {
    // Three bytes for each wchar_t are always enough: a single unit needs at most three, and a
    // surrogate pair needs four for its two units. The resize then cuts the string to what was
    // written.
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    return bytes;
}

TEST(XML, AFileIsDecodedOnceAsItsMarkAndDeclarationSay) {
    const std::wstring wide = L"<?xml version='1.0'?><a>\u00E4\u4E2D\U0001F4A1</a>";
    const std::string utf8 = "<?xml version='1.0'?><a>\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x92\xA1</a>";
    // The declaration is 21 ASCII characters, so the same index cuts the wide text right behind
    // it. Its quotes change from single to double, but its length does not.
    const std::string redeclared = Redeclared(21) + Utf8(wide.substr(21));
    const std::string utf16 = "<?xml version='1.0' encoding='UTF-16'?><a/>";
    std::vector<std::pair<Record, std::string>> cases = {
        {Ascii(utf8), redeclared},
        {Ascii("<a>\xC3\xA4</a>"), "<a>\xC3\xA4</a>"},
        {Hex("EF BB BF").Add(Ascii("<a/>")), "<a/>"},
        {Utf16(L"<a/>", false, true), "<a/>"},
        {Ascii("<?xml version='1.0' encoding='windows-1252'?><a>\x80</a>"), Redeclared(45) + "<a>\xE2\x82\xAC</a>"},
        {Ascii("<?xml version=\"1.0\"\nencoding = \"GBK\" standalone='yes'?><a>\xC4\xE3</a>"),
         Redeclared(55) + "<a>\xE4\xBD\xA0</a>"},
        {Ascii("<?xml\tversion='1.10' standalone=\"no\" ?>\r\n<a/>"), Redeclared(39, "1.10") + "\r\n<a/>"},
        {Hex("EF BB BF").Add(Ascii("<?xml version='1.0' encoding='utf-8'?><a/>")), Redeclared(38) + "<a/>"},
        // Read as an instruction, which the DOM refuses, not as the declaration that says how to decode the text.
        {Ascii("<?xml version='1.0'?><?xml version='1.0' encoding='gbk'?><a/>"),
         Redeclared(21) + "<?xml version='1.0' encoding='gbk'?><a/>"},
        {Ascii("<?xml-stylesheet href='a'?><a/>"), "<?xml-stylesheet href='a'?><a/>"}};
    // The same document in both byte orders, with and without a mark, must give the same UTF-8.
    // Without a mark the order has to be found from the bytes themselves. The room of the
    // declaration is counted in decoded characters, so the one naming UTF-16 takes 39, not 78.
    for (const bool bigEndian : {false, true}) {
        for (const bool marked : {false, true}) cases.emplace_back(Utf16(wide, bigEndian, marked), redeclared);
        cases.emplace_back(Utf16(std::wstring(utf16.begin(), utf16.end()), bigEndian, false), Redeclared(39) + "<a/>");
    }
    for (const auto& [bytes, text] : cases) {
        Record decoded;
        EXPECT_EQ(CODE_OF(decoded = XMLFileAsUtf8(bytes)), S_OK) << text;
        EXPECT_EQ(std::string(AsChars(decoded)), text);
    }
}

// A byte of each, which no other of them reads as the same character, but where two are one in these bytes. The parts
// 7, 8, 10, 11, 14 and 16 the library decodes by its own tables, the others the platform.
TEST(XML, EveryEncodingThatADeclarationMayNameIsDecoded) {
    // The bytes are chosen to tell near relatives apart: A4 is the currency sign in iso-8859-1 but
    // the euro sign in iso-8859-15, and D0 differs between iso-8859-1 and iso-8859-9. The names in
    // mixed case show that case does not matter.
    const std::tuple<std::string_view, std::string_view, std::wstring_view> cases[] = {
        {"utf-8", "\xC3\xA9", L"\u00E9"},
        {"UTF8", "\xC3\xA9", L"\u00E9"},
        {"us-ascii", "A", L"A"},
        {"ascii", "A", L"A"},
        {"gbk", "\xC4\xE3", L"\u4F60"},
        {"iso-latin-1", "\xA4\xD0", L"\u00A4\u00D0"},
        {"iso-8859-1", "\xA4\xD0", L"\u00A4\u00D0"},
        {"iso-8859-2", "\xA5", L"\u013D"},
        {"iso-8859-3", "\xA1", L"\u0126"},
        {"iso-8859-4", "\xA2", L"\u0138"},
        {"iso-8859-5", "\xA1", L"\u0401"},
        {"iso-8859-6", "\xAC", L"\u060C"},
        {"iso-8859-7", "\xB6", L"\u0386"},
        {"iso-8859-8", "\xDF", L"\u2017"},
        {"iso-8859-9", "\xD0", L"\u011E"},
        {"ISO-8859-10", "\xA2\xBD\xFF", L"\u0112\u2015\u0138"},
        {"iso-8859-11", "\x80\xA1\xFB", L"\u0080\u0E01\u0E5B"},
        {"iso-8859-13", "\xA1", L"\u201D"},
        {"iso-8859-14", "\xA1\xD0\xFF", L"\u1E02\u0174\u00FF"},
        {"iso-8859-15", "\xA4", L"\u20AC"},
        {"Iso-8859-16", "\x9F\xA0\xA2\xA4\xFF", L"\u009F\u00A0\u0105\u20AC\u00FF"},
        {"windows-874", "\x80\xA1", L"\u20AC\u0E01"},
        {"windows-932", "\x82\xA0", L"\u3042"},
        {"windows-936", "\xC4\xE3", L"\u4F60"},
        {"windows-949", "\xB0\xA1", L"\uAC00"},
        {"windows-950", "\xA4\x40", L"\u4E00"},
        {"windows-1250", "\xA1", L"\u02C7"},
        {"windows-1251", "\xA1", L"\u040E"},
        {"windows-1252", "\x80\x8E", L"\u20AC\u017D"},
        {"windows-1253", "\xA1", L"\u0385"},
        {"windows-1254", "\xD0", L"\u011E"},
        {"windows-1255", "\xA4", L"\u20AA"},
        {"windows-1256", "\xA1", L"\u060C"},
        {"windows-1257", "\x8D", L"\u00A8"},
        {"WINDOWS-1258", "\xCC", L"\u0300"}};
    for (const auto& [name, bytes, characters] : cases) {
        const std::string declaration = "<?xml version='1.0' encoding='" + std::string(name) + "'?>";
        Record decoded;
        EXPECT_EQ(CODE_OF(decoded = XMLFileAsUtf8(Ascii(declaration + "<a>" + std::string(bytes) + "</a>"))), S_OK)
            << name;
        EXPECT_EQ(std::string(AsChars(decoded)), Redeclared(declaration.size()) + "<a>" + Utf8(characters) + "</a>")
            << name;
    }
}

// Every byte, and every byte after one that begins a longer character, of every encoding that a declaration may name,
// read as Python's codecs read them; and under each name, the encoding's characters as Python writes them under that
// name. code_pages.py writes the cases beside the test programs before they run, with the few where the library reads
// otherwise and why. No case may yield a character that Python does not read there: 0xBC in US-ASCII yields no "<".
TEST(XML, EveryEncodingReadsItsBytesAsPythonsCodecsDo) {
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // The position of the last backslash plus one is a count that includes it, so the file name
    // can be appended directly. Without any backslash, npos + 1 wraps to 0 and the file is looked
    // for in the working directory.
    const std::wstring folder(program, std::wstring_view(program, length).rfind(L'\\') + 1);
    std::ifstream cases(std::filesystem::path(folder + L"code_pages.txt"));
    ASSERT_TRUE(cases) << "code_pages.py writes the cases: run the test through ctest";

    std::map<std::string, std::size_t> casesOfName, failuresOfName;
    // Each case is three words: the encoding's name, the bytes in hex, and the expected element in
    // hex with its tags. A "-" in the last place means that the bytes must be refused, and keeps
    // the row at three words.
    for (std::string name, bytes, element; cases >> name >> bytes >> element;) {
        ++casesOfName[name];
        const std::string declaration = "<?xml version='1.0' encoding='" + name + "'?>";
        Record decoded;
        const HRESULT code =
            CODE_OF(decoded = XMLFileAsUtf8(Ascii(declaration + "<a>").Add(Hex(bytes)).Add(Ascii("</a>"))));
        const bool agrees =
            element == "-" ? code == kFileNotFound
                           : code == S_OK && Record(Ascii(Redeclared(declaration.size()))).Add(Hex(element)) == decoded;
        // The count goes up only when a case disagrees. The first three failures of a name are
        // printed one by one, and the loop at the end gives the totals, so a broken encoding does
        // not flood the log.
        if (!agrees && ++failuresOfName[name] <= 3) ADD_FAILURE() << name << " " << bytes << ": expected " << element;
    }
    // An empty or cut-off case file would otherwise pass without a single failure. The number of
    // names is checked first because looking a name up with [] adds it when it is not there.
    EXPECT_GT(casesOfName.size(), 190u);
    EXPECT_GT(casesOfName["Shift_JIS"], 15000u);
    EXPECT_GT(casesOfName["EUC-JP"], 40000u);
    for (const auto& [name, failures] : failuresOfName)
        ADD_FAILURE() << name << ": " << failures << " of " << casesOfName[name];
}

TEST(XML, AFileThatItsEncodingCannotDecodeIsNoFile) {
    const auto declared = [](std::string_view declaration) {
        return Ascii("<?xml " + std::string(declaration) + "?><a/>");
    };
    // Several rows are bytes that a lenient decoder would turn into markup or swallow it with. In
    // US-ASCII, BC less 0x80 is 3C, the "<" sign; in GBK, the 81 before the quote would take the
    // end of the attribute with it. F4 90 80 80 would be U+110000 and ED A0 80 would be U+D800.
    // The row with the NUL gives its length of 8, since a plain literal would end at the NUL.
    const std::pair<const char*, Record> cases[] = {
        {"a byte that is no UTF-8", Ascii("<a>\xC3\x28</a>")},
        {"a character past the last", Ascii("<a>\xF4\x90\x80\x80</a>")},
        {"a surrogate in UTF-8", Ascii("<a>\xED\xA0\x80</a>")},
        {"a pair of bytes that is no character of GBK", Ascii("<?xml version='1.0' encoding='gbk'?><a b='\x81\"'/>")},
        {"a byte that is no character of a part of the library's",
         Ascii("<?xml version='1.0' encoding='iso-8859-11'?><a>\xDB</a>")},
        {"the first byte past the last character of a part of the library's",
         Ascii("<?xml version='1.0' encoding='iso-8859-11'?><a>\xFC</a>")},
        {"a byte from 0x80 in US-ASCII, which its code page reads as that byte less 0x80",
         Ascii("<?xml version='1.0' encoding='us-ascii'?><a>\xBCx/\xBE</a>")},
        {"a first byte of EUC-JP before an ASCII one, which its code page reads as one character",
         Ascii("<?xml version='1.0' encoding='EUC-JP'?><a>\xB0<b/></a>")},
        {"an encoding that is not known", declared("version='1.0' encoding='klingon'")},
        {"an encoding without a name", declared("version='1.0' encoding=''")},
        {"a second encoding", declared("version='1.0' encoding='utf-8' encoding='gbk'")},
        {"a NUL", Ascii(std::string_view("<a>\0</a>", 8))},
        {"a code page out of its family", declared("version='1.0' encoding='windows-3'")},
        {"UTF-16 named in bytes", declared("version='1.0' encoding='utf-16'")},
        {"another encoding than the mark's", Hex("EF BB BF").Add(declared("version='1.0' encoding='gbk'"))},
        {"a code page after a mark of UTF-16",
         Utf16(L"<?xml version='1.0' encoding='windows-1252'?>", false, true).Add(Ascii("<a/>"))},
        {"the other byte order", Utf16(L"<?xml version='1.0' encoding='utf-16be'?><a/>", false, false)},
        {"half a character", Utf16(L"<a/>", false, true).U8(0)},
        {"half a surrogate pair", Utf16(L"<a>\xD800</a>", true, true)},
        {"nothing", Record()},
        // The DOM would take each further mark off, and decode the text again as the declaration after them says.
        {"two marks of UTF-8", Hex("EF BB BF EF BB BF").Add(declared("version='1.0' encoding='gbk'"))},
        {"three marks of UTF-8", Hex("EF BB BF EF BB BF EF BB BF").Add(declared("version='1.0'"))},
        {"a mark of UTF-16 and U+FEFF", Utf16(L"\uFEFF<?xml version='1.0' encoding='windows-1252'?><a/>", false, true)},
        {"a mark of UTF-16 big-endian and U+FEFF", Utf16(L"\uFEFF<a/>", true, true)}};
    for (const auto& [what, bytes] : cases) EXPECT_EQ(CODE_OF(XMLFileAsUtf8(bytes)), kFileNotFound) << what;
}

// Only the names of the encodings read here, each whole: no digits read past what is not one.
TEST(XML, ADeclarationIsReadByXMLsGrammar) {
    // Version must come first, then encoding, then standalone, each set off by a blank, in small
    // letters and with a closed quote. The names near the end of the list sit just beside known
    // ones: windows-1249 is one below the first of its run, and 01252 differs from a known number
    // only by its leading zero.
    for (const char* declaration : {"encoding='utf-8'",
                                    "version='2.0'",
                                    "version='1.'",
                                    "version='1.0",
                                    "version=1.0",
                                    "version='1.0'?",
                                    "version='1.0' standalone='maybe'",
                                    "version='1.0' standalone='yes' encoding='utf-8'",
                                    "version='1.0'encoding='utf-8'",
                                    "version='1.0' encoding='windows-x1252'",
                                    "version='1.0' encoding='iso-8859-x1'",
                                    "version='1.0' encoding='windows-01252'",
                                    "version='1.0' encoding='iso-8859-1x'",
                                    "version='1.0' encoding='iso-8859-12'",
                                    "version='1.0' encoding='iso-8859-17'",
                                    "version='1.0' encoding='windows-1249'",
                                    "version='1.0' encoding='windows-1252 '",
                                    "version='1.0' encoding='utf-8x'",
                                    "version='1.0' encoding='iso latin 1'",
                                    "version='1.0' Encoding='utf-8'"}) {
        EXPECT_EQ(CODE_OF(XMLFileAsUtf8(Ascii("<?xml " + std::string(declaration) + "?><a/>"))), kFileNotFound)
            << declaration;
    }
}

// Gives each test a folder of its own and a way to save and load small DataItem files in it. Save
// writes to path_ and Load to a separate b.xml, so loading altered text leaves the saved file as
// it was.
class XMLFile : public testing::Test {
protected:
    // Puts the text in an attribute and in a child element, so one call tries both places, while
    // the name tries the element name. A text longer than two characters also brings a blob of 200
    // zero bytes, which makes the file carry Base64 as well.
    HRESULT Save(std::wstring_view text, const wchar_t* name = L"Child") {
        return CODE_OF(WriteXMLFile(path_.Get(), __uuidof(DataItem), [&](const XMLNode& root) {
            XMLNode element = root.CreateChildElement(L"DataItem");
            element.SetAttribute(L"Name", text);
            element.CreateTextElement(name, text);
            if (text.size() > 2) WriteBlobAsBase64(element, Record().Zeros(200));
            return element;
        }));
    }

    HRESULT Load(const Record& bytes) {
        return CODE_OF(ReadXMLFile(folder_.Write(L"b.xml", bytes).Get(), __uuidof(DataItem)));
    }
    HRESULT Load(const std::string& text) { return Load(Ascii(text)); }

    ScratchFolder folder_;
    // The folder must be declared before this member, as it is used to initialise it. The "#" and
    // "%20" in the name would be read as a fragment and an escaped blank if the path were ever
    // treated as a URL.
    Bstr path_ = folder_.Path(L"a #%20.xml");
};

TEST_F(XMLFile, WhatIsSavedLoadsAgain) {
    // XML parsers turn a raw line end or tab in an attribute into a blank, so these texts come
    // back unchanged only if they are written as character references. U+0085 and U+2028 are line
    // ends in XML 1.1 but ordinary characters in 1.0.
    for (const std::wstring text :
         {L"", L" ", L" a ", L"a\nb", L"a\r\nb\rc\td", L"\n", L"<&>\"']]>", L"\u00E4\u4E2D\U0001F4A1", L"\x85\x2028"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(Save(text), S_OK);
        std::optional<XMLNode> element;
        // Only the attribute is compared below, but loading also checks the hash, so S_OK covers
        // the child element and the blob too.
        EXPECT_EQ(CODE_OF(element = ReadXMLFile(path_.Get(), __uuidof(DataItem))), S_OK);
        if (element) {
            EXPECT_EQ(element->GetAttribute(L"Name"), text);
        }
    }
}

// A file that another holds alone is answered as such, not as one that is not there.
TEST_F(XMLFile, AFileThatCannotBeReadIsAnsweredForWhatKeepsItSo) {
    ASSERT_EQ(Save(L"a"), S_OK);
    EXPECT_EQ(CODE_OF(ReadXMLFile(folder_.Path(L"none.xml").Get(), __uuidof(DataItem))), kFileNotFound);
    // A share mode of 0 keeps every other open of the file out while the handle lives. The handle
    // is closed at the end of the test, before the fixture's folder goes.
    const FileHandle held(
        CreateFileW(path_.Get(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // If the file were not really held, the next check would fail for the wrong reason.
    ASSERT_NE(held.Get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CODE_OF(ReadXMLFile(path_.Get(), __uuidof(DataItem))), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
}

TEST_F(XMLFile, TheHashIsThatOfTheElementsTextInUTF16) {
    ASSERT_EQ(CODE_OF(WriteXMLFile(path_.Get(), __uuidof(DataItem),
                                   [](const XMLNode& root) {
                                       // The element is built by hand because Save would add a
                                       // child and a blob, and the digest covers the whole
                                       // element. If its text comes out differently in any way,
                                       // the digest changes.
                                       XMLNode element = root.CreateChildElement(L"DataItem");
                                       element.SetAttribute(L"Name", L"lamp");
                                       return element;
                                   })),
              S_OK);
    // The digest of <DataItem Name="lamp"/> in UTF-16LE, two bytes a character.
    EXPECT_NE(folder_.ReadText(L"a #%20.xml")
                  .find("<Fixtara Version=\"00010000\" GUID=\"{aba1d476-43c9-5842-cf27-a91754038eb0}\" "
                        "CLSID=\"{1CB11144-62C6-11D4-A254-0060086E6D73}\"><DataItem Name=\"lamp\"/></Fixtara>"),
              std::string::npos)
        << folder_.ReadText(L"a #%20.xml");
}

TEST_F(XMLFile, WhatXMLCannotHoldFailsTheSaveAndLeavesTheFile) {
    ASSERT_EQ(Save(L"good"), S_OK);
    const Record before = folder_.Read(L"a #%20.xml");
    // A control character, half a surrogate pair and U+FFFF are outside the characters that XML
    // allows. In the next line the text is valid, so only the element name can fail the save.
    for (const wchar_t* text : {L"\x01", L"\xD800", L"\xFFFF"}) EXPECT_EQ(Save(text), kInvalidData);
    for (const wchar_t* name : {L"Max Weight", L"1st", L"a:b", L""}) EXPECT_EQ(Save(L"x", name), kInvalidData);
    // Comparing the bytes shows that a failing save does not empty or cut the file that was there.
    EXPECT_EQ(folder_.Read(L"a #%20.xml"), before);
}

TEST_F(XMLFile, RootClassAndHashAreChecked) {
    ASSERT_EQ(Save(L"lamp"), S_OK);
    const std::string saved = folder_.ReadText(L"a #%20.xml");
    EXPECT_TRUE(saved.starts_with("<?xml version=")) << saved;
    EXPECT_NE(saved.find("<Fixtara Version=\"00010000\" GUID=\"{"), std::string::npos);
    EXPECT_EQ(Load(saved), S_OK);
    // The changed name no longer matches the stored hash. In the next line the GUID attribute is
    // renamed, and without a hash to check the same change loads.
    EXPECT_EQ(Load(Replaced(saved, "lamp", "lump")), E_FAIL);
    EXPECT_EQ(Load(Replaced(Replaced(saved, "lamp", "lump"), "GUID", "Other")), S_OK);
    // The class is compared letter by letter, so a small "c" in the CLSID is already another
    // class.
    EXPECT_EQ(Load(Replaced(saved, "{1CB11144", "{1cb11144")), kBadFormat);
    EXPECT_EQ(Load("<fixtara><a/></fixtara>"), E_FAIL);
    EXPECT_EQ(Load("<Fixtara/>"), E_FAIL);
    // Text that is not well formed and a file with a DOCTYPE both answer kFileNotFound, whereas a
    // wrong root or a root without an element, as above, gives E_FAIL.
    EXPECT_EQ(Load("<Fixtara>"), kFileNotFound);
    EXPECT_EQ(Load("<!DOCTYPE Fixtara [<!ENTITY e SYSTEM 'a.txt'>]><Fixtara><a>&e;</a></Fixtara>"), kFileNotFound);
}

// The platform's DOM would take minutes over a start tag of 150,000 attributes; the widest of ours has 31.
TEST_F(XMLFile, AStartTagOfMoreAttributesThanAnyFileHoldsIsRefused) {
    ASSERT_EQ(Save(L"lamp"), S_OK);
    // Without its GUID the file is not checked against a hash, so the attributes added below can
    // fail only by their number.
    const std::string saved = Replaced(folder_.ReadText(L"a #%20.xml"), "GUID", "Other");
    const auto widened = [&](std::size_t count) {
        std::string attributes;
        // The count starts at 1 because the element already has its Name: for 3, a1 and a2 are
        // added.
        for (std::size_t i = 1; i < count; ++i) attributes += " a" + std::to_string(i) + "='1'";
        return Replaced(saved, "<DataItem", "<DataItem" + attributes);  // And its Name.
    };
    // The same text goes in as single bytes, as UTF-16 with a mark and as UTF-16 without one, so
    // the limit is shown to hold for each. The saved text is ASCII, so its characters can be
    // widened one by one.
    for (const int form : {0, 1, 2}) {
        const auto load = [&](std::size_t count) {
            const std::string text = widened(count);
            return Load(form == 0 ? Ascii(text) : Utf16(std::wstring(text.begin(), text.end()), false, form == 1));
        };
        EXPECT_EQ(load(kMostAttributes), S_OK) << form;
        EXPECT_EQ(load(kMostAttributes + 1), kFileNotFound) << form;
    }
}

// The prefixes of nested elements are in scope together, those of siblings one after the other.
TEST_F(XMLFile, NamespacePrefixesInScopeAreBoundedTogether) {
    ASSERT_EQ(Save(L"lamp"), S_OK);
    const std::string saved = Replaced(folder_.ReadText(L"a #%20.xml"), "GUID", "Other");
    const auto nested = [&](std::size_t count, const char* close) {
        std::string elements;
        // With ">" the elements open inside one another and the next loop closes them all. With
        // "/>" each is closed at once, so they become siblings and need no end tags.
        for (std::size_t i = 0; i < count; ++i) elements += "<n xmlns:p" + std::to_string(i) + "='u'" + close;
        for (std::size_t i = 0; *close == '>' && i < count; ++i) elements += "</n>";
        return Load(Replaced(saved, "</DataItem>", elements + "</DataItem>"));
    };
    EXPECT_EQ(nested(kMostPrefixesInScope, ">"), S_OK);
    EXPECT_EQ(nested(kMostPrefixesInScope + 1, ">"), kFileNotFound);
    // Ten times the limit is accepted here, as each sibling's prefix goes out of scope before the
    // next one is declared.
    EXPECT_EQ(nested(kMostPrefixesInScope * 10, "/>"), S_OK);
}

}  // namespace
}  // namespace fixtara
