// A storage whose elements of one name cannot be made, at any depth.
#pragma once

#include <string>

#include "com/com_ptr.h"

namespace fixtara {

// Creating an element of the name `failing` is refused, and leaves nothing behind.
ComPtr<IStorage> FailingStorage(IStorage* storage, std::wstring failing);

// A storage and a stream in memory whose `failing`-th write fails, and every one after it, as on a disk that is full.
// Making an element, setting a class and writing or sizing a stream each count as a write; `writes` counts those
// that were tried. (The platform's own compound file cannot survive a failure of the bytes beneath it.)
struct WriteCount {
    unsigned failing = 0, writes = 0;
    unsigned firstCreation = 0;  // the number of the first write that made an element
};
ComPtr<IStorage> FailingStorage(IStorage* storage, WriteCount& count);
ComPtr<IStream> FailingStream(WriteCount& count);

}  // namespace fixtara
