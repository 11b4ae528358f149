#pragma once

#include "com/error.h"

// The code that an expression throws, or S_OK.
#define CODE_OF(...) ::fixtara::Guard([&] { static_cast<void>(__VA_ARGS__); })
