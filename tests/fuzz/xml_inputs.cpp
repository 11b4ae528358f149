/*
 * Turns a seed into XML bytes with varying encodings, marks and DOCTYPEs, and holds the decoder
 * and the tag scan against the DOM. ReencodedXML builds its text from back to front, since each
 * part goes before what is already there, and only then writes it as bytes. FeedXMLText takes any
 * bytes and reports a broken rule by throwing.
 */
#include "fuzz/xml_inputs.h"

#include <stdexcept>
#include <string>

#include "com/error.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/xml/start_tags.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_text.h"

namespace fixtara::fuzz {
namespace {

// Stands for U+FEFF in the text, written as the text's encoding writes it.
constexpr char kFeff = '\x01';

// Where the DOM would take a DOCTYPE: after the declaration, blanks, comments and instructions.
std::string WithDoctype(Mutator& mutator, std::string text) {
    constexpr std::string_view kBefore[] = {"", " \r\n", "<!-- a -->\t<?p b?>"};
    constexpr std::string_view kDoctypes[] = {
        "<!DOCTYPE Fixtara>", "<!DOCTYPE Fixtara SYSTEM 'a.dtd'>", "<!doctype Fixtara>",
        "<!DOCTYPE Fixtara [<!ATTLIST Fixtara a CDATA '1'>]>",
        "<!DOCTYPE Fixtara [<!ENTITY e \"&#60;a b=&#39;1&#39; c=&#39;2&#39;/&#62;\">]>"};
    const std::string_view doctype = kDoctypes[mutator.Below(std::size(kDoctypes))];
    if (doctype.find("ENTITY") != doctype.npos) {
        // The entity holds an element with two attributes, which appears only where a reference is
        // expanded. Before the last end tag, the reference falls within element content; a text
        // without an end tag gets none.
        const std::size_t end = text.rfind("</");
        if (end != text.npos) text.insert(end, "&e;");
    }
    return std::string(kBefore[mutator.Below(std::size(kBefore))]) + std::string(doctype) + text;
}

}  // namespace

Input ReencodedXML(Mutator& mutator, const Input& seed) {
    constexpr std::string_view kEncodings[] = {"",           "utf-8",       "UTF-16",       "utf-16le",
                                               "utf-16be",   "gbk",         "windows-1252", "windows-1250",
                                               "ISO-8859-2", "iso-8859-10", "iso-8859-11",  "ISO-8859-16",
                                               "us-ascii",   "iso-latin-1", "shift_jis",    "windows-x1252",
                                               "EUC-JP",     "koi8-u",      "iso-8859-7",   "Big5"};
    constexpr std::string_view kMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    std::string text(seed.begin(), seed.end());
    // Without a closing ?>, npos + 2 wraps round to 1, and only the first character goes.
    if (text.starts_with("<?xml")) text.erase(0, text.find("?>") + 2);
    if (mutator.Below(4) == 0) text = WithDoctype(mutator, text);
    const std::string_view encoding = kEncodings[mutator.Below(std::size(kEncodings))];
    if (!encoding.empty()) text = "<?xml version='1.0' encoding='" + std::string(encoding) + "'?>" + text;
    // Further marks, which only the first of the file's is.
    for (std::size_t more = mutator.Below(8) == 0 ? 1 + mutator.Below(2) : 0; more > 0; --more)
        text.insert(0, 1, kFeff);

    Input bytes;
    for (std::size_t marks = mutator.Below(3); marks > 0; --marks) {
        // Marks are drawn before the width and byte order, so they may contradict the bytes that
        // follow, or each other.
        const std::string_view mark = kMarks[mutator.Below(std::size(kMarks))];
        bytes.insert(bytes.end(), mark.begin(), mark.end());
    }
    const bool wide = mutator.Below(2) == 1, bigEndian = mutator.Below(2) == 1;
    const auto put = [&](std::uint16_t unit) {
        if (wide && bigEndian) bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        bytes.push_back(static_cast<std::uint8_t>(unit));
        if (wide && !bigEndian) bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    for (const char c : text) {
        if (c != kFeff) {
            // The cast prevents sign extension: byte 0xE9 becomes the unit 0x00E9, not 0xFFE9.
            // Bytes are not joined into characters, so a two-byte UTF-8 sequence makes two units
            // when wide.
            put(static_cast<std::uint8_t>(c));
        } else if (wide) {
            put(0xFEFF);
        } else {
            // A narrow put keeps just the low byte, so U+FEFF has to go in as its three UTF-8
            // bytes.
            for (const std::uint8_t byte : {0xEF, 0xBB, 0xBF}) put(byte);
        }
    }
    return mutator.Below(4) == 0 ? bytes : mutator.Mutate(bytes);
}

void FeedXMLText(const Input& input) {
    std::vector<std::uint8_t> text;
    // A refused input is a valid outcome and ends the run quietly; the throws below lie outside
    // Guard and reach the caller.
    if (FAILED(Guard([&] { text = XMLFileAsUtf8(input); }))) return;
    const TagShape shape = MeasureTags(AsChars(text));
    if (XMLFileAsUtf8(text) != text) throw std::logic_error("a decoded text that decodes otherwise again");
    if (shape.declarations > 0) return;

    const auto document = CreateXMLDOMDocument();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ComPtr<IXMLDOMDocumentType> doctype;
    // A text that the DOM does not load proves nothing about the scan.
    if (SUCCEEDED(document->load(BytesToVariant(text), &loaded)) && loaded && document->get_doctype(&doctype) == S_OK &&
        doctype) {
        throw std::logic_error("a DOCTYPE that the scan did not see");
    }
}

}  // namespace fixtara::fuzz
