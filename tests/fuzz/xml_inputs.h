// XML in the forms that the decoding before the DOM must read as the DOM would: marks, declarations and code pages.
#pragma once

#include "fuzz/mutator.h"

namespace fixtara::fuzz {

// The seed's text again behind a byte order mark or none, with a declaration that names an encoding or none, in one
// or two bytes a character, and then changed as the mutator changes bytes.
Input ReencodedXML(Mutator& mutator, const Input& seed);

// Decodes the input as a file is decoded for the DOM, and scans the result. Decoding that again must change nothing:
// it is UTF-8, without a mark, and names no encoding.
void FeedXMLText(const Input& input);

}  // namespace fixtara::fuzz
