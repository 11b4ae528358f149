// Taking lines apart. Every result is a view into the text it came from.
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "foundation/text/numbers.h"
#include "foundation/text/text_file.h"

namespace fixtara::LuminairePutInGraphs {

using Text = std::wstring_view;
using Tokens = std::vector<Text>;

constexpr Text kBlanks = L" \t";
constexpr Text kBlanksAndQuotes = L" \t\"";

inline bool Contains(Text text, Text part) noexcept { return text.find(part) != text.npos; }

// What follows the first `marker`; the whole text when there is none.
Text After(Text text, Text marker) noexcept;
inline Text Before(Text text, Text marker) noexcept { return text.substr(0, text.find(marker)); }

Text TrimString(Text text, Text characters) noexcept;
// As TrimString(text, L"\""), without a search of the set for each character.
inline Text StripQuotes(Text text) noexcept {
    while (text.starts_with(L'"')) text.remove_prefix(1);
    while (text.ends_with(L'"')) text.remove_suffix(1);
    return text;
}

// The first run between blanks, tabs, commas and line ends, taken off the front; empty when no run is left.
Text TakeToken(Text& text) noexcept;

// Appends the runs between blanks, tabs, commas and line ends.
void Tokenize(Text text, Tokens& tokens);

// Empty pieces count, except after the last separator.
Tokens SplitString(Text text, Text separator);

// Without "=", both are the whole text.
struct KeyValue {
    Text key, value;
};

inline KeyValue SplitKeyValue(Text text) noexcept { return {Before(text, L"="), After(text, L"=")}; }

// A value that has overflowed fails with kInvalidData. A text that is no number reads 0.
inline double Finite(double value) {
    Require(std::isfinite(value), kInvalidData);
    return value;
}

inline double Real(Text text) { return Finite(ParseDouble(text)); }

// The lines of a file from its start, the same whichever line ends it has.
class LineReader {
public:
    explicit LineReader(CTextFile& file) noexcept;

    bool TryNext(Text& line) noexcept;

    // These fail with E_FAIL when the text ends.
    Text Next();
    Text NextText() { return TrimString(Next(), kBlanksAndQuotes); }
    long NextInteger() { return ParseLong(Next()); }
    double NextReal() { return Real(Next()); }
    void Skip(int lines);

    // One number on each line.
    std::vector<double> NextColumn(std::size_t count);

    // A block takes as many lines as it needs; what is left on the last of them is dropped.
    Tokens NextTokens(std::size_t count);
    std::vector<double> NextBlock(std::size_t count);

private:
    std::vector<double> RoomFor(std::size_t count) const;

    CTextFile& file_;
    bool owesEmptyLine_;
};

}  // namespace fixtara::LuminairePutInGraphs
