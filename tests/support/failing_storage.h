// A storage whose elements of one name cannot be made, at any depth.
#pragma once

#include <string>

#include "com/com_ptr.h"

namespace fixtara {

// Creating an element of the name `failing` makes it, as a disk that fills up halfway would, and then fails.
ComPtr<IStorage> FailingStorage(IStorage* storage, std::wstring failing);

}  // namespace fixtara
