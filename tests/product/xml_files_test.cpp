#include <gtest/gtest.h>

#include "support/costs.h"
#include "support/products.h"

namespace fixtara {
namespace {

constexpr std::string_view kProduct = "<Fixtara><Product SavePictures='1'";

// Attributes b0 to b(count - 1), each with a value of its own.
std::string Attributes(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += " b" + std::to_string(i) + "='1'";
    return text;
}

Record Utf16(std::string_view ascii) {
    Record bytes;
    for (const char c : ascii) bytes.U16(static_cast<std::uint16_t>(c));
    return bytes;
}

HRESULT LoadXML(const Record& file, const ComPtr<IProduct6>& product = NewProduct()) {
    const ScratchFolder folder;
    return product->LoadXMLFile(folder.Write(L"a.xml", file).Get());
}

// 60 elements nested, each declaring 1,000 prefixes, around 30,000 empty elements that use the first.
Record NestedPrefixes() {
    std::string text(kProduct);
    text += "/><n>";
    for (int depth = 0; depth < 60; ++depth) {
        text += "<n";
        for (int i = 0; i < 1000; ++i) text += " xmlns:p" + std::to_string(depth) + "_" + std::to_string(i) + "='u'";
        text += '>';
    }
    for (int i = 0; i < 30000; ++i) text += "<p0_0:e/>";
    for (int depth = 0; depth <= 60; ++depth) text += "</n>";
    return Ascii(text + "</Fixtara>");
}

// In UTF-8, U+2001 ends in 0x81, which GBK reads with the "<" after it as one character: the DOM, told that the text
// is in GBK, would see a start tag where the scan sees a comment.
std::string HiddenFromTheScan(std::size_t attributes) {
    return "<?xml version='1.0' encoding='gbk'?><Fixtara>\xE2\x80\x81<!-- " + std::string(kProduct).substr(9) +
           Attributes(attributes) + "/> --></Fixtara>";
}

// Each took the DOM seconds, or minutes at a few times the size, and the scan before it saw no start tag wider than
// 1,000 attributes: it read other characters than the DOM did, or no tag was too wide.
TEST(XMLFiles, AFileThatTheDOMWouldReadOtherwiseThanTheScanDoesNotLoad) {
    const std::string wide = Attributes(40000) + "/></Fixtara>";
    const Record declaration = Utf16("<?xml version='1.0' encoding='windows-1252'?>");
    const std::string hidden = HiddenFromTheScan(40000);
    const std::pair<const char*, Record> cases[] = {
        // The DOM read 0x81 0x22 as one character, the scan 0x22 as a quote.
        {"a quote that GBK reads as part of a character",
         Ascii("<?xml version='1.0' encoding='gbk'?>" + std::string(kProduct) + " a=\"\x81\"\"" + wide)},
        // The scan read it all in UTF-16, the DOM turned to the code page after the declaration.
        {"a code page after a declaration in UTF-16 behind a mark",
         Hex("FF FE").Add(declaration).Add(Ascii(std::string(kProduct) + wide))},
        {"a code page after a declaration in UTF-16", Record(declaration).Add(Ascii(std::string(kProduct) + wide))},
        // The DOM took the marks after the first off, and decoded the text again in GBK.
        {"two marks", Hex("EF BB BF EF BB BF").Add(Ascii(hidden))},
        {"three marks", Hex("EF BB BF EF BB BF EF BB BF").Add(Ascii(hidden))},
        {"a mark of UTF-16 and U+FEFF", Hex("FF FE FF FE").Add(Utf16(hidden))},
        {"60,000 namespace prefixes in scope", NestedPrefixes()},
        {"a quote that holds \">\"", Ascii(std::string(kProduct) + " x='>'" + wide)}};
    for (const auto& [what, file] : cases) EXPECT_EQ(AnswerOf([&] { return LoadXML(file); }), kFileNotFound) << what;
}

// The DOM parses an entity where it is used, attributes and all, and refuses a DTD only once it has read the whole
// document: with 150,000 attributes written as character references, after some 100 s.
TEST(XMLFiles, ADocumentTypeIsRefusedBeforeTheDOMReadsIt) {
    std::string entity = "&#60;Product SavePictures=&#39;1&#39;";
    for (int i = 0; i < 150000; ++i) entity += " b" + std::to_string(i) + "=&#39;1&#39;";
    const std::string document =
        "<!DOCTYPE Fixtara [<!ENTITY e \"" + entity + "/&#62;\">]>" + std::string(kProduct) + "/>&e;</Fixtara>";
    for (const std::string_view before : {"", "\xEF\xBB\xBF", " \r\n<!-- a -->\t<?p b?>"}) {
        EXPECT_EQ(AnswerOf([&] { return LoadXML(Ascii(std::string(before) + document)); }), kFileNotFound)
            << testing::PrintToString(std::string(before));
    }
}

// The characters of the file, whatever its encoding, and saved in UTF-8; those that its bytes in UTF-8 would be in
// another encoding, nowhere.
TEST(XMLFiles, TextsAreReadAsTheirEncodingWritesThem) {
    const auto file = [](std::string_view declaration, std::string_view manufacturer) {
        return std::string(declaration) + std::string(kProduct) + " Manufacturer='" + std::string(manufacturer) +
               "'/></Fixtara>";
    };
    Record utf16 = Hex("FF FE");
    for (const char c : file("<?xml version='1.0' encoding='UTF-16'?>", "\x01")) {
        c == '\x01' ? utf16.U16(0xE9).U16(0x20AC) : utf16.U16(static_cast<std::uint16_t>(c));
    }
    const std::pair<const char*, Record> cases[] = {
        {"UTF-8", Ascii(file("", "\xC3\xA9\xE2\x82\xAC"))},
        {"UTF-8 behind a mark",
         Hex("EF BB BF").Add(Ascii(file("<?xml version='1.0' encoding='UTF-8'?>", "\xC3\xA9\xE2\x82\xAC")))},
        {"UTF-16", utf16},
        {"windows-1252", Ascii(file("<?xml version='1.0' encoding='windows-1252'?>", "\xE9\x80"))},
        {"iso-8859-15", Ascii(file("<?xml version='1.0' encoding='iso-8859-15'?>", "\xE9\xA4"))},
        {"iso-8859-16", Ascii(file("<?xml version='1.0' encoding='iso-8859-16'?>", "\xE9\xA4"))}};
    for (const auto& [what, bytes] : cases) {
        const auto product = NewProduct();
        ASSERT_EQ(LoadXML(bytes, product), S_OK) << what;
        Bstr manufacturer;
        ASSERT_EQ(product->get_Manufacturer(manufacturer.Receive()), S_OK);
        EXPECT_EQ(manufacturer.View(), L"\u00E9\u20AC") << what;
        const ScratchFolder folder;
        ASSERT_EQ(product->SaveXMLFile(folder.Path(L"saved.xml").Get()), S_OK);
        EXPECT_NE(folder.ReadText(L"saved.xml").find("Manufacturer=\"\xC3\xA9\xE2\x82\xAC\""), std::string::npos)
            << what;
    }
    // The DOM took the second mark off and decoded the text again as the declaration after it said.
    for (const Record& twice :
         {Hex("EF BB BF EF BB BF")
              .Add(Ascii(file("<?xml version='1.0' encoding='windows-1252'?>", "\xC3\xA9\xE2\x82\xAC"))),
          Record(Hex("FF FE FF FE").Add(Utf16(file("<?xml version='1.0' encoding='windows-1252'?>", "x"))))}) {
        EXPECT_EQ(LoadXML(twice), kFileNotFound);
    }
}

// The DOM copied a stream that it was handed in pieces of 4 KiB into a block that grew at each: 50 MB took 35 s.
TEST(XMLFiles, BlanksBetweenElementsCostWhatTheirBytesDo) {
    const ScratchFolder folder;
    const Bstr path =
        folder.Write(L"a.xml", Ascii(std::string(kProduct) + "/>" + std::string(48 << 20, ' ') + "<a/></Fixtara>"));
    EXPECT_EQ(AnswerOf([&] { return NewProduct()->LoadXMLFile(path.Get()); }), S_OK);
}

// The DOM sizes the bytes of base64 as its length / 4 x 3 less the padding: "==" and "A=" give -2, about 4 GiB.
TEST(XMLFiles, Base64ThatEncodesNoBytesIsDamage) {
    const std::string typed = " xmlns:dt='urn:schemas-microsoft-com:datatypes' dt:dt='bin.base64'>";
    const auto image = [&](const char* text) {
        return std::string(kProduct) + "><Image Size='0' PictureSource=''><PictureData" + typed + text +
               "</PictureData></Image></Product></Fixtara>";
    };
    const std::uint64_t peak = PeakMemory();
    for (const char* text : {"==", "A="}) EXPECT_EQ(LoadXML(Ascii(image(text))), S_OK) << text;
    const auto product = NewProduct();
    EXPECT_EQ(LoadXML(Ascii(std::string(kProduct) + "><DataItem><Model3D><SATVolume" + typed +
                            "==</SATVolume></Model3D></DataItem></Product></Fixtara>"),
                      product),
              S_OK);
    EXPECT_EQ(XMLOf(ElementOf(ItemOf(product))).find(L"SATVolume"), std::wstring::npos);
    EXPECT_LT(PeakMemory(), peak + (64 << 20));
}

}  // namespace
}  // namespace fixtara
