/*
 * Opens a byte pipe for one client and sends nothing, so a read on it waits until the pipe closes.
 * A thread closes it at the limit, or earlier once the destructor sets the stop event.
 */
#include "support/silent_pipe.h"

#include <atomic>

namespace fixtara {

SilentPipe::SilentPipe(std::chrono::milliseconds limit)
    : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), connected_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    static std::atomic<int> serial = 0;
    path_ = L"\\\\.\\pipe\\silent-" + std::to_wstring(GetCurrentProcessId()) + L'-' + std::to_wstring(serial++);
    pipe_.Reset(CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE | PIPE_WAIT,
                                 1, 4096, 4096, 0, nullptr));
    // A client that comes before the wait begins finds it connected at once.
    waiting_.hEvent = connected_.Get();
    // When the client has come first, no wait is pending and the system sets no event, so
    // HasClient would stay false without this.
    if (!ConnectNamedPipe(pipe_.Get(), &waiting_) && GetLastError() == ERROR_PIPE_CONNECTED) SetEvent(connected_.Get());
    clock_ = std::thread([this, limit] {
        WaitForSingleObject(stop_.Get(), static_cast<DWORD>(limit.count()));
        CancelIoEx(pipe_.Get(), &waiting_);
        pipe_.Reset();
    });
}

SilentPipe::~SilentPipe() {
    SetEvent(stop_.Get());
    clock_.join();
}

bool SilentPipe::HasClient() const { return WaitForSingleObject(connected_.Get(), 0) == WAIT_OBJECT_0; }

}  // namespace fixtara
