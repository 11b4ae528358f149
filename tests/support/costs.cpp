#include "support/costs.h"

#include <psapi.h>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "com/error.h"

namespace fixtara {

HRESULT AnswerOf(const std::function<HRESULT()>& road) {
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

}  // namespace fixtara
