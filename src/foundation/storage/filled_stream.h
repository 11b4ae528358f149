// A stream in front of another that gives every byte it grows by a value.
#pragma once

#include "com/com_ptr.h"

namespace fixtara {

// The same stream, but a write past its end, or a larger size, first fills what lies between with zeros. A stream on
// a memory block leaves there whatever the block held before, and an encoder that seeks past the end (TIFF aligns its
// directories so) would write out what the heap had.
ComPtr<IStream> ZeroFilling(ComPtr<IStream> stream);

}  // namespace fixtara
