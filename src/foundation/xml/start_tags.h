// A look at the bytes of an XML file before the platform's DOM reads them.
#pragma once

#include <cstddef>

#include "com/owners.h"

namespace fixtara {

// The platform's DOM takes time in the square of the attributes on one start tag (40,000 cost it 5 s), and no element
// that we write has more than 31.
constexpr std::size_t kMostAttributes = 1000;

// The most attributes on any one start tag, counted by their "=". The bytes may be UTF-8 or a code page, or UTF-16 or
// UTF-32 in either byte order, with or without a byte order mark. Comments, character data, processing instructions
// and declarations hold none; quotes hide what they hold. A text that ends inside a tag is counted as far as it goes.
std::size_t WidestStartTag(Bytes bytes) noexcept;

}  // namespace fixtara
