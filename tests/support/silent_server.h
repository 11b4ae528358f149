// A server on 127.0.0.1 that takes a connection and never answers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace fixtara {

class SilentServer {
public:
    // It closes after `limit`, or sooner when it goes out of scope.
    explicit SilentServer(std::chrono::seconds limit);
    ~SilentServer();

    std::wstring Url() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }

    // Whether it closed because its time had run out.
    bool HasRunOut() const;

private:
    std::uintptr_t socket_;
    unsigned short port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false, ranOut_ = false;
    std::thread clock_;
};

}  // namespace fixtara
