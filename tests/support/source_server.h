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
#include <vector>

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
        std::optional<std::string> afterwards{};  // In place of `bytes` for every connection after the first.
    };

    // Leaves every connection to the system's backlog, unaccepted and unanswered.
    explicit SourceServer(std::chrono::seconds limit);
    // On ::1 if `ipv6`, else on 127.0.0.1.
    SourceServer(std::chrono::seconds limit, Answer answer, bool ipv6 = false);
    ~SourceServer();

    std::wstring Url() const { return (ipv6_ ? L"http://[::1]:" : L"http://127.0.0.1:") + std::to_wstring(port_); }

    // The head of each request that has come, in order.
    std::vector<std::string> Requests() const;

    // Whether it stopped because its time had run out.
    bool HasRunOut() const;

    std::uint64_t BytesSent() const { return sent_; }

    // Connections accepted that neither side has closed yet: a client that gave up has closed its own.
    int OpenConnections() const { return open_; }

private:
    void Listen(int backlog);
    void Record(std::string request);
    void Serve(Answer answer, std::chrono::seconds limit);
    void AnswerOne(std::uintptr_t connection, const Answer& answer, bool first);
    bool Stopping() const;
    // Until `span` has passed, the server stops or the client closes the connection; false for the last two.
    bool Pause(std::uintptr_t connection, std::chrono::milliseconds span) const;

    std::uintptr_t socket_;
    unsigned short port_ = 0;
    bool ipv6_ = false;
    std::atomic<std::uint64_t> sent_ = 0;
    std::atomic<int> open_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false, ranOut_ = false;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// HTTP's head of an answer, which claims `length` bytes if it is given one.
std::string AnswerHead(std::optional<std::uint64_t> length = std::nullopt, std::string_view status = "200 OK");

// HTTP's answer that brings `file` whole, and claims `extra` bytes more than it brings.
std::string AnswerWith(std::span<const std::uint8_t> file, std::uint64_t extra = 0, std::string_view status = "200 OK");

}  // namespace fixtara
