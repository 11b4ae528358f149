#include "support/silent_pipe.h"

#include <atomic>

namespace fixtara {

SilentPipe::SilentPipe(std::chrono::milliseconds limit) : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    static std::atomic<int> serial = 0;
    path_ = L"\\\\.\\pipe\\silent-" + std::to_wstring(GetCurrentProcessId()) + L'-' + std::to_wstring(serial++);
    pipe_.Reset(CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                 PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
    clock_ = std::thread([this, limit] {
        WaitForSingleObject(stop_.Get(), static_cast<DWORD>(limit.count()));
        pipe_.Reset();
    });
}

SilentPipe::~SilentPipe() {
    SetEvent(stop_.Get());
    clock_.join();
}

}  // namespace fixtara
