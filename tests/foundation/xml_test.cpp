#include <gtest/gtest.h>

#include <cmath>

#include "foundation/arrays/counted_array.h"
#include "foundation/xml/start_tags.h"
#include "foundation/xml/xml_file.h"
#include "support/expect.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

TEST(XML, DoublesAreFixedPoint) {
    const std::pair<double, const wchar_t*> cases[] = {
        {1.5, L"1.500"}, {-0.25, L"-0.250"}, {1e-31, L"0.000"}, {2e30, L"0.000"}, {std::nan(""), L"0.000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatXMLDouble(value), text);
    EXPECT_EQ(FormatXMLDouble(2.4, 0), L"2");

    const XMLNode element = ParseXML(L"<a/>");
    element.SetAttribute(L"r", Variant(0.25), 2);
    element.SetAttribute(L"i", Variant(-7L), 2);
    element.SetAttribute(L"s", Variant(L"1.5"), 2);
    EXPECT_EQ(XMLOf(element), L"<a r='0.25' i='-7' s='1.5'/>");
}

TEST(XML, AttributesAreFoundInThreeSpellings) {
    const XMLNode element = ParseXML(L"<a ONE='12abc' two='-1' ThRee='3'/>");
    long value = 0;
    EXPECT_TRUE(element.GetAttributeInt(L"One", value) && value == 12);
    EXPECT_TRUE(element.GetAttributeBool(L"Two", value) && value == 1);
    EXPECT_FALSE(element.GetAttributeInt(L"Three", value));
    EXPECT_EQ(value, 1);
}

TEST(XML, AnArrayMustHaveTheValuesThatItsBoundsPromise) {
    CountedArray<double> table{0.5, 1};
    const XMLNode element = table.ExportXML(ParseXML(L"<a/>"), L"Drr");
    EXPECT_EQ(XMLOf(element), L"<Drr lBound='0' uBound='1'><Val>0.500</Val><Val>1.000</Val></Drr>");

    for (const wchar_t* bounds : {L"lBound='0' uBound='0'", L"lBound='-2000000000' uBound='2000000000'"}) {
        EXPECT_EQ(CODE_OF(table.ImportXML(ParseXML(L"<a " + std::wstring(bounds) + L"><Val/><Val/></a>"))),
                  DISP_E_BADINDEX);
    }
    EXPECT_EQ(table.size(), 2u);

    const Variant texts = ReadDrrArray(ParseXML(L"<a><Drr lBound='1' uBound='2'><Val>7</Val><!-- --><x/></Drr></a>"));
    EXPECT_EQ(VariantToDoubleArray(texts), (std::vector<double>{7, 0}));
    EXPECT_EQ(XMLOf(WriteSafeArrayXML(ParseXML(L"<a/>"), L"b", texts, 3)),
              L"<b lBound='1' uBound='2'><Val>7</Val><Val/></b>");
    EXPECT_EQ(CODE_OF(ReadDrrArray(ParseXML(L"<a><drr/></a>"))), E_FAIL);
}

TEST(XML, ABlobIsBase64) {
    const XMLNode parent = ParseXML(L"<a/>");
    WriteBlobAsBase64(parent, Ascii("Fixtara"));
    EXPECT_NE(XMLOf(parent).find(L"dt='bin.base64'>Rml4dGFyYQ==</SATVolume>"), std::wstring::npos);
    EXPECT_EQ(ReadBlobFromBase64(parent, L"SATVolume"), Ascii("Fixtara"));
}

// An ASCII text in characters of `width` bytes, behind a byte order mark when `marked`.
Record Encoded(std::string_view text, int width, bool bigEndian, bool marked) {
    Record bytes;
    const auto put = [&](char32_t c) {
        for (int k = 0; k < width; ++k)
            bytes.push_back(static_cast<std::uint8_t>(c >> 8 * (bigEndian ? width - 1 - k : k)));
    };
    if (marked) width == 1 ? bytes.Hex("EF BB BF") : (put(0xFEFF), bytes);
    for (const char c : text) put(static_cast<unsigned char>(c));
    return bytes;
}

// Quotes, comments, character data, instructions and declarations hold what only looks like attributes.
TEST(XML, StartTagsAreMeasuredInEveryEncoding) {
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"<?xml version='1.0' encoding='UTF-8'?><a b='1' c=\"x=>y\"/>", 2},
        {"<a>x=1 y=2</a><b c='='/>", 1},
        {"<!-- <a b=1 c=2> --><a/><![CDATA[<a b=1 c=2>]]><?p a=1 b=2?>", 0},
        {"<!DOCTYPE a [<!-- ' --><!ENTITY e \"x\">]><a b='1' c='2'/>", 2},
        {"<a\nb = '1'\tc='2'", 2}};
    for (const auto& [text, widest] : cases) {
        for (const int width : {1, 2, 4}) {
            for (const bool bigEndian : {false, true}) {
                for (const bool marked : {false, true}) {
                    EXPECT_EQ(WidestStartTag(Encoded(text, width, bigEndian, marked)), widest)
                        << text << ' ' << width << bigEndian << marked;
                }
            }
        }
    }
}

class XMLFile : public testing::Test {
protected:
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
    Bstr path_ = folder_.Path(L"a #%20.xml");
};

TEST_F(XMLFile, WhatIsSavedLoadsAgain) {
    for (const std::wstring text :
         {L"", L" ", L" a ", L"a\nb", L"a\r\nb\rc\td", L"\n", L"<&>\"']]>", L"\u00E4\u4E2D\U0001F4A1", L"\x85\x2028"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(Save(text), S_OK);
        std::optional<XMLNode> element;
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
    const FileHandle held(
        CreateFileW(path_.Get(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(held.Get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CODE_OF(ReadXMLFile(path_.Get(), __uuidof(DataItem))), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
}

TEST_F(XMLFile, TheHashIsThatOfTheElementsTextInUTF16) {
    ASSERT_EQ(CODE_OF(WriteXMLFile(path_.Get(), __uuidof(DataItem),
                                   [](const XMLNode& root) {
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
    for (const wchar_t* text : {L"\x01", L"\xD800", L"\xFFFF"}) EXPECT_EQ(Save(text), kInvalidData);
    for (const wchar_t* name : {L"Max Weight", L"1st", L"a:b", L""}) EXPECT_EQ(Save(L"x", name), kInvalidData);
    EXPECT_EQ(folder_.Read(L"a #%20.xml"), before);
}

TEST_F(XMLFile, RootClassAndHashAreChecked) {
    ASSERT_EQ(Save(L"lamp"), S_OK);
    const std::string saved = folder_.ReadText(L"a #%20.xml");
    EXPECT_TRUE(saved.starts_with("<?xml version=")) << saved;
    EXPECT_NE(saved.find("<Fixtara Version=\"00010000\" GUID=\"{"), std::string::npos);
    EXPECT_EQ(Load(saved), S_OK);
    EXPECT_EQ(Load(Replaced(saved, "lamp", "lump")), E_FAIL);
    EXPECT_EQ(Load(Replaced(Replaced(saved, "lamp", "lump"), "GUID", "Other")), S_OK);
    EXPECT_EQ(Load(Replaced(saved, "{1CB11144", "{1cb11144")), kBadFormat);
    EXPECT_EQ(Load("<fixtara><a/></fixtara>"), E_FAIL);
    EXPECT_EQ(Load("<Fixtara/>"), E_FAIL);
    EXPECT_EQ(Load("<Fixtara>"), kFileNotFound);
    EXPECT_EQ(Load("<!DOCTYPE Fixtara [<!ENTITY e SYSTEM 'a.txt'>]><Fixtara><a>&e;</a></Fixtara>"), kFileNotFound);
}

// The platform's DOM would take minutes over a start tag of 150,000 attributes; the widest of ours has 31.
TEST_F(XMLFile, AStartTagOfMoreAttributesThanAnyFileHoldsIsRefused) {
    ASSERT_EQ(Save(L"lamp"), S_OK);
    const std::string saved = Replaced(folder_.ReadText(L"a #%20.xml"), "GUID", "Other");
    const auto widened = [&](std::size_t count) {
        std::string attributes;
        for (std::size_t i = 1; i < count; ++i) attributes += " a" + std::to_string(i) + "='1'";
        return Replaced(saved, "<DataItem", "<DataItem" + attributes);  // And its Name.
    };
    for (const auto& [width, marked] : {std::pair(1, false), std::pair(2, true), std::pair(2, false)}) {
        const auto load = [&](std::size_t count) { return Load(Encoded(widened(count), width, false, marked)); };
        EXPECT_EQ(load(kMostAttributes), S_OK) << width << marked;
        EXPECT_EQ(load(kMostAttributes + 1), kFileNotFound) << width << marked;
    }
}

}  // namespace
}  // namespace fixtara
