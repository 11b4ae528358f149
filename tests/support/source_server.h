// Servers on 127.0.0.1 that stand for a picture's source. Each stops when its time runs out or it goes out of scope,
// whichever comes first, and answers a few connections at most, at the same time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

namespace fixtara {

class SourceServer {
public:
    // What a connection is answered with, once its request has come.
    struct Answer {
        std::string bytes;     // First, after the delay.
        bool endless = false;  // Then `filler` again and again for as long as the client reads it,
        std::chrono::milliseconds delay{0};
        std::chrono::milliseconds pace{0};  // this far apart.
        std::string filler = std::string(64 * 1024, '\0');
    };

    // Leaves every connection to the system's backlog, unaccepted and unanswered.
    explicit SourceServer(std::chrono::seconds limit);
    SourceServer(std::chrono::seconds limit, Answer answer);
    ~SourceServer();

    std::wstring Url() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }

    // Whether it stopped because its time had run out.
    bool HasRunOut() const;

    std::uint64_t BytesSent() const { return sent_; }

    // Connections accepted that neither side has closed yet: a client that gave up has closed its own.
    int OpenConnections() const { return open_; }

private:
    void Listen(int backlog);
    void Serve(Answer answer, std::chrono::seconds limit);
    void AnswerOne(std::uintptr_t connection, const Answer& answer);
    bool Stopping() const;
    // Until `span` has passed, the server stops or the client closes the connection; false for the last two.
    bool Pause(std::uintptr_t connection, std::chrono::milliseconds span) const;

    std::uintptr_t socket_;
    unsigned short port_ = 0;
    std::atomic<std::uint64_t> sent_ = 0;
    std::atomic<int> open_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false, ranOut_ = false;
    std::thread thread_;
};

// HTTP's head of an answer, which claims `length` bytes if it is given one.
std::string AnswerHead(std::optional<std::uint64_t> length = std::nullopt, std::string_view status = "200 OK");

// HTTP's answer that brings `file` whole, and claims `extra` bytes more than it brings.
std::string AnswerWith(std::span<const std::uint8_t> file, std::uint64_t extra = 0, std::string_view status = "200 OK");

}  // namespace fixtara
