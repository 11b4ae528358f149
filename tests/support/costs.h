// What a call costs the process: whether it answers within a wait, and the most memory that the process has held.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <thread>

#include "com/platform.h"

namespace fixtara {

constexpr HRESULT kNoAnswer = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

// The answer of `road`, made in an apartment of its own; kNoAnswer when it has not come within 20 s, and then the
// thread is left to it.
HRESULT AnswerOf(const std::function<HRESULT()>& road);

// The peak of the working set, in bytes.
std::uint64_t PeakMemory();

// The threads of this process, by their ids.
std::set<DWORD> Threads();

// Whether every thread that this process runs now ran already among `before`: those begun since have ended, whatever
// has become of the others.
bool NoThreadBeyond(const std::set<DWORD>& before);

// The most that the working set grew past what it was as the watch began, while it lives.
class MemoryWatch {
public:
    MemoryWatch();
    ~MemoryWatch();
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;

    std::uint64_t Growth() const { return most_ - start_; }

private:
    static std::uint64_t Current();

    std::uint64_t start_;
    std::atomic<std::uint64_t> most_;
    std::atomic<bool> done_ = false;
    std::thread watcher_;
};

}  // namespace fixtara
