// The indices of a picture's pixels as the platform's own decoder reads them, before any of its conversions.
#pragma once

#include <guiddef.h>

#include "com/owners.h"

namespace fixtara {

// Whether a frame of `file`, read by the decoder `decoder`, has a pixel whose index lies past the colours of that
// frame. The decoders keep a table of every index on the stack and fill only the file's colours, so such a pixel
// shows stack words. False when the decoder cannot read the file: the loader then refuses it too.
bool NamesColorsPastItsTable(Bytes file, const CLSID& decoder);

}  // namespace fixtara
