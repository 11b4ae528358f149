// The platform's headers, in the order they need.
#pragma once

#include <windows.h>

#include <objsafe.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>
#include <shlwapi.h>
