// XML in the forms that the decoding before the DOM must read as the DOM would: marks, declarations and code pages.
#pragma once

#include "fuzz/mutator.h"

namespace fixtara::fuzz {

// The seed's text again behind no byte order mark, one or more, with a declaration that names an encoding or none, a
// DOCTYPE sometimes, in one or two bytes a character, and then changed as the mutator changes bytes.
Input ReencodedXML(Mutator& mutator, const Input& seed);

// Decodes the input as a file is decoded for the DOM, and scans the result. Decoding that again must change nothing:
// it is UTF-8, without a mark, and names no encoding. A text in which the scan finds no declaration has no DOCTYPE
// in the DOM either.
void FeedXMLText(const Input& input);

}  // namespace fixtara::fuzz
