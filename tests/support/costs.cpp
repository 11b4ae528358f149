/*
 * Runs a call under a time limit and measures the memory and threads of this process. AnswerOf
 * leaves a late call running on its detached thread, while MemoryWatch samples on a thread that
 * its destructor joins. Threads gives the set that a caller keeps for NoThreadBeyond to compare
 * later.
 */
#include "support/costs.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "com/error.h"
#include "com/owners.h"

namespace fixtara {

HRESULT AnswerOf(const std::function<HRESULT()>& road) {
    // Shared with the thread, which may set its answer long after this function has returned;
    // `road` is copied for the same reason.
    auto answer = std::make_shared<std::promise<HRESULT>>();
    std::future<HRESULT> answered = answer->get_future();
    std::thread([road, answer] {
        Check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        answer->set_value(road());
        CoUninitialize();
    }).detach();
    return answered.wait_for(std::chrono::seconds(20)) == std::future_status::ready ? answered.get() : kNoAnswer;
}

std::uint64_t PeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    Require(K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters), E_FAIL);
    return counters.PeakWorkingSetSize;
}

std::set<DWORD> Threads() {
    const FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    Require(snapshot.Get() != INVALID_HANDLE_VALUE, E_FAIL);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    std::set<DWORD> threads;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        // The snapshot lists the threads of the whole system, whatever process id it is given.
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
    }
    return threads;
}

bool NoThreadBeyond(const std::set<DWORD>& before) { return std::ranges::includes(before, Threads()); }

// Sampled, as the peak of the working set is the process's whole life's.
MemoryWatch::MemoryWatch() : start_(Current()), most_(start_) {
    watcher_ = std::thread([this] {
        while (!done_) {
            const std::uint64_t now = Current();
            // Only the watcher writes most_ once it runs, so a separate read and write lose no
            // update.
            if (now > most_) most_ = now;
            Sleep(10);
        }
    });
}

MemoryWatch::~MemoryWatch() {
    // Must come before the join, which would otherwise wait for ever.
    done_ = true;
    watcher_.join();
}

std::uint64_t MemoryWatch::Current() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    Require(K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters), E_FAIL);
    return counters.WorkingSetSize;
}

}  // namespace fixtara
