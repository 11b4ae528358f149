// An object's EULUMDAT view as the text of an .ldt file, in the thread's ANSI code page and with CR LF line ends.
#pragma once

#include <string>

#include "typelib/interfaces.h"

namespace fixtara {

// A field that the object cannot answer is written empty or as 0. Without a whole table there is no file that could be
// read back, and it fails as the table's getter does.
std::string WriteEulumdat(IEulumdat& object);

void SaveEulumdatFile(IEulumdat& object, const wchar_t* path);

}  // namespace fixtara
