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

// Each took the DOM seconds, or minutes at a few times the size, and the scan before it saw no start tag wider than
// 1,000 attributes: it read other characters than the DOM did, or no tag was too wide.
TEST(XMLFiles, AFileThatTheDOMWouldReadOtherwiseThanTheScanDoesNotLoad) {
    const std::string wide = Attributes(40000) + "/></Fixtara>";
    const Record declaration = Utf16("<?xml version='1.0' encoding='windows-1252'?>");
    const std::pair<const char*, Record> cases[] = {
        // The DOM read 0x81 0x22 as one character, the scan 0x22 as a quote.
        {"a quote that GBK reads as part of a character",
         Ascii("<?xml version='1.0' encoding='gbk'?>" + std::string(kProduct) + " a=\"\x81\"\"" + wide)},
        // The scan read it all in UTF-16, the DOM turned to the code page after the declaration.
        {"a code page after a declaration in UTF-16 behind a mark",
         Hex("FF FE").Add(declaration).Add(Ascii(std::string(kProduct) + wide))},
        {"a code page after a declaration in UTF-16", Record(declaration).Add(Ascii(std::string(kProduct) + wide))},
        {"60,000 namespace prefixes in scope", NestedPrefixes()},
        {"a quote that holds \">\"", Ascii(std::string(kProduct) + " x='>'" + wide)}};
    for (const auto& [what, file] : cases) EXPECT_EQ(AnswerOf([&] { return LoadXML(file); }), kFileNotFound) << what;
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
