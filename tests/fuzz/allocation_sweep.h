// Every allocation of an import, a load and a save refused in turn: each answer is a failure code or success, and
// nothing that was refused is left held afterwards.
#pragma once

#include <string>

namespace fixtara::fuzz {

// Answers the number of faults found, each of which it prints.
int SweepAllocations(const std::wstring& folder);

}  // namespace fixtara::fuzz
