#include "photometry/import/parsing.h"

#include <algorithm>
#include <utility>

#include "foundation/text/strings.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

bool IsSeparator(wchar_t c) {
    return c <= L',' && (c == L' ' || c == L',' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0);
}

// Takes the next token off the front, read as Real reads it; false when no token is left. The number is read from
// the line itself, so that its characters are passed over once: that gives the token's own value unless the token
// begins with a vertical tab or a form feed, which the number's reading would skip as space, and maybe more after them.
bool TakeRealToken(Text& text, double& value) {
    const auto start = std::find_if_not(text.begin(), text.end(), IsSeparator);
    if (start == text.end()) return false;
    if (*start == L'\v' || *start == L'\f') {
        value = Real(TakeToken(text));
        return true;
    }
    Text rest(start, text.end());
    value = Finite(TakeDouble(rest));
    text = Text(std::find_if(rest.begin(), text.end(), IsSeparator), text.end());
    return true;
}

}  // namespace

Text After(Text text, Text marker) noexcept {
    const std::size_t at = text.find(marker);
    return at == text.npos ? text : text.substr(at + marker.size());
}

Text TrimString(Text text, Text characters) noexcept {
    text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

Text TakeToken(Text& text) noexcept {
    const auto start = std::find_if_not(text.begin(), text.end(), IsSeparator);
    const auto end = std::find_if(start, text.end(), IsSeparator);
    text = Text(end, text.end());
    return {start, end};
}

void Tokenize(Text text, Tokens& tokens) {
    for (Text token; !(token = TakeToken(text)).empty();) tokens.push_back(token);
}

Tokens SplitString(Text text, Text separator) {
    Tokens pieces;
    while (!text.empty()) {
        pieces.push_back(Before(text, separator));
        text.remove_prefix(std::min(pieces.back().size() + separator.size(), text.size()));
    }
    return pieces;
}

// After a last line end there is one more line, an empty one. If that line end is a lone CR, it has merged with the
// line feed that the text file appends.
LineReader::LineReader(CTextFile& file) noexcept : file_(file), owesEmptyLine_(file.GetText().ends_with(L"\r\n")) {
    file.Rewind();
}

bool LineReader::TryNext(Text& line) noexcept {
    if (!file_.ReadLine(line)) return std::exchange(owesEmptyLine_, false);
    if (line.ends_with(L'\r')) line.remove_suffix(1);
    return true;
}

Text LineReader::Next() {
    Text line;
    Require(TryNext(line), E_FAIL);
    return line;
}

void LineReader::Skip(int lines) {
    for (int i = 0; i < lines; ++i) Next();
}

std::vector<double> LineReader::NextColumn(std::size_t count) {
    std::vector<double> values = RoomFor(count);
    while (values.size() < count) values.push_back(NextReal());
    return values;
}

Tokens LineReader::NextTokens(std::size_t count) {
    Tokens tokens;
    while (tokens.size() < count) Tokenize(Next(), tokens);
    return tokens;
}

std::vector<double> LineReader::NextBlock(std::size_t count) {
    std::vector<double> values = RoomFor(count);
    while (values.size() < count) {
        Text line = Next();
        // Most lines of a table are one number alone, which gives the same value read from the whole line, since the
        // space that a number's reading skips is all trimmed, and no quote or separator is left around it.
        Text rest = line;
        if (const double value = TakeDouble(rest); rest.empty() && !line.empty()) {
            values.push_back(Finite(value));
            continue;
        }
        TrimLeftWhitespace(line);
        TrimRightWhitespace(line);
        // Each number is converted as it is found, since most lines of a table hold only one.
        rest = StripQuotes(line);
        for (double value = 0; values.size() < count && TakeRealToken(rest, value);) values.push_back(value);
    }
    return values;
}

// The count is the file's own word, and no more numbers can follow than characters.
std::vector<double> LineReader::RoomFor(std::size_t count) const {
    std::vector<double> values;
    values.reserve(std::min(count, file_.GetText().size() - file_.GetPosition()));
    return values;
}

}  // namespace fixtara::LuminairePutInGraphs
