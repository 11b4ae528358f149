// The one door through which a photometric text comes in.
#pragma once

#include <initializer_list>

#include "photometry/import/parser.h"

namespace fixtara::LuminairePutInGraphs {

// By markers anywhere in the text; EULUMDAT, which has none, by whether its lines are plausible.
PhotometricFormat DetectPhotometricFormat(CTextFile& file);
bool IsPhotometricFile(const wchar_t* path);

// Writes the file into each target through its IEulumdat, and then the light output ratio, the downward fraction and
// the direct ratios as we compute them, over those that the file states. E_INVALIDARG for a text of no known format.
// A text that its parser refuses, or that ends early, writes nothing into any target.
void ReadPhotometricFile(CTextFile& file, std::initializer_list<IUnknown*> targets);

// The text in a caller's byte array, which must hold at least two bytes.
CTextFile TextFromSafeArray(const VARIANT* bytes);

}  // namespace fixtara::LuminairePutInGraphs
