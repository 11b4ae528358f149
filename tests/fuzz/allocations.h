// The program's own operator new, which counts what is held, can refuse the n-th request, and stops at a limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fixtara::fuzz {

struct AllocationCounts {
    std::size_t held, peak;
    std::uint64_t requests;
};
AllocationCounts Allocations() noexcept;
void ResetPeak() noexcept;

// The n-th request from now (1 is the next) throws std::bad_alloc; 0 refuses none. Answers whether one was refused.
void RefuseRequest(std::uint64_t n) noexcept;
bool RefusedOne() noexcept;

// A request that would hold more than `bytes` is reported through `onExcess` and refused.
void LimitHeldBytes(std::size_t bytes, void (*onExcess)(std::size_t requested)) noexcept;

}  // namespace fixtara::fuzz
