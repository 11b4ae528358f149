// What a call costs the process: whether it answers within a wait, and the most memory that the process has held.
#pragma once

#include <cstdint>
#include <functional>

#include "com/platform.h"

namespace fixtara {

constexpr HRESULT kNoAnswer = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

// The answer of `road`, made in an apartment of its own; kNoAnswer when it has not come within 20 s, and then the
// thread is left to it.
HRESULT AnswerOf(const std::function<HRESULT()>& road);

// The peak of the working set, in bytes.
std::uint64_t PeakMemory();

}  // namespace fixtara
