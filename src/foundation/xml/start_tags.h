// A look at the text of an XML file before the platform's DOM reads it.
#pragma once

#include <cstddef>
#include <string_view>

namespace fixtara {

// The platform's DOM takes time in the square of the attributes on one start tag (40,000 cost it 5 s), and no element
// that we write has more than 31.
constexpr std::size_t kMostAttributes = 1000;

// It looks every element's namespace up among all the prefixes in scope: 1,000 make an element cost it eight times what
// it costs with none, 100 less than twice. We declare one at a time.
constexpr std::size_t kMostPrefixesInScope = 100;

struct TagShape {
    // The most attributes on any one start tag, counted by their "=".
    std::size_t widestStartTag = 0;
    // The most namespace declarations in scope at any one element, counted by the attributes named "xmlns" or
    // beginning "xmlns:" of the open elements.
    std::size_t mostPrefixesInScope = 0;
    // The "<!" that begin neither a comment nor character data: a DOCTYPE, whose entities the DOM would parse where
    // they are used, or what is no XML at all.
    std::size_t declarations = 0;
};

// Of a text in UTF-8, or any encoding that keeps ASCII as it is. Comments, character data and processing instructions
// hold no tags; quotes hide what they hold. A declaration is read on as text. A text that ends inside a tag is counted
// as far as it goes.
TagShape MeasureTags(std::string_view text);

}  // namespace fixtara
