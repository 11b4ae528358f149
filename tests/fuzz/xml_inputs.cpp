#include "fuzz/xml_inputs.h"

#include <stdexcept>
#include <string>

#include "com/error.h"
#include "foundation/xml/start_tags.h"
#include "foundation/xml/xml_text.h"

namespace fixtara::fuzz {

Input ReencodedXML(Mutator& mutator, const Input& seed) {
    constexpr std::string_view kEncodings[] = {"",           "utf-8",    "UTF-16",       "utf-16le",
                                               "utf-16be",   "gbk",      "windows-1252", "windows-1250",
                                               "ISO-8859-2", "us-ascii", "iso-latin-1",  "shift_jis"};
    constexpr std::string_view kMarks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    std::string text(seed.begin(), seed.end());
    if (text.starts_with("<?xml")) text.erase(0, text.find("?>") + 2);
    const std::string_view encoding = kEncodings[mutator.Below(std::size(kEncodings))];
    if (!encoding.empty()) text = "<?xml version='1.0' encoding='" + std::string(encoding) + "'?>" + text;

    const std::string_view mark = kMarks[mutator.Below(std::size(kMarks))];
    Input bytes(mark.begin(), mark.end());
    const std::size_t width = 1 + mutator.Below(2);
    const bool bigEndian = mutator.Below(2) == 1;
    for (const char c : text) {
        if (width == 2 && bigEndian) bytes.push_back(0);
        bytes.push_back(static_cast<std::uint8_t>(c));
        if (width == 2 && !bigEndian) bytes.push_back(0);
    }
    return mutator.Below(4) == 0 ? bytes : mutator.Mutate(bytes);
}

void FeedXMLText(const Input& input) {
    std::vector<std::uint8_t> text;
    if (FAILED(Guard([&] { text = XMLFileAsUtf8(input); }))) return;
    MeasureTags(AsChars(text));
    if (XMLFileAsUtf8(text) != text) throw std::logic_error("a decoded text that decodes otherwise again");
}

}  // namespace fixtara::fuzz
