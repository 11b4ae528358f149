// The twelve ways to mount a luminaire. Each is one bit.
#pragma once

#include <map>
#include <string_view>

#include "typelib/interfaces.h"

namespace fixtara {

// A length in metres for each of some mounting types.
using MountingValues = std::map<long, double>;

constexpr long kAnyMountingType = MT_LAST | (MT_LAST - 1);

// "None" for anything but a single bit.
std::wstring_view MountingTypeToName(long type) noexcept;

// By the beginning of the name; 0 when that is none of them.
long MountingTypeFromName(std::wstring_view name) noexcept;

// That of the lowest bit.
long ReferencePlaneOf(long mountingTypes, long otherwise) noexcept;

}  // namespace fixtara
