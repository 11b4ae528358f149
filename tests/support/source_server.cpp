/*
 * Serves scripted answers over loopback, or leaves clients hanging in the backlog, depending on
 * the constructor. With an answer, one thread accepts connections and gives each a thread of its
 * own, which reads the request, records its head and sends the bytes. The flags and requests are
 * shared under the mutex, the counters are atomic. Socket waits are cut into ticks so that a stop
 * or the end of the time is noticed soon.
 */
#include "support/source_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <vector>

namespace fixtara {
namespace {

constexpr std::size_t kMostConnections = 4;
constexpr auto kTick = std::chrono::milliseconds(50);

// Whether `socket` has something to read, or room to write, within a tick.
bool IsReady(std::uintptr_t socket, bool toWrite) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval tick{0, static_cast<long>(std::chrono::microseconds(kTick).count())};
    // One socket is in the set, so 1 means ready; a timeout (0) and an error (-1) both read as not
    // ready. A connection that the client has closed also counts as readable, and recv then tells.
    return select(0, toWrite ? nullptr : &set, toWrite ? &set : nullptr, nullptr, &tick) == 1;
}

}  // namespace

std::string AnswerHead(std::optional<std::uint64_t> length, std::string_view status) {
    std::string head = "HTTP/1.1 " + std::string(status) + "\r\nContent-Type: image/bmp\r\nConnection: close\r\n";
    if (length) head += "Content-Length: " + std::to_string(*length) + "\r\n";
    return head + "\r\n";
}

std::string AnswerWith(std::span<const std::uint8_t> file, std::uint64_t extra, std::string_view status) {
    // A file of 100 bytes with 20 extra claims 120, and the connection ends 20 short.
    return AnswerHead(file.size() + extra, status) + std::string(file.begin(), file.end());
}

SourceServer::SourceServer(std::chrono::seconds limit) {
    // The system completes the connections from its backlog; nobody accepts them.
    Listen(SOMAXCONN);
    thread_ = std::thread([this, limit] {
        std::unique_lock lock(mutex_);
        ranOut_ = !stop_.wait_for(lock, limit, [this] { return stopping_; });
        closesocket(socket_);
    });
}

// The address family must be set before Listen, which chooses the address by it.
SourceServer::SourceServer(std::chrono::seconds limit, Answer answer, bool ipv6) : ipv6_(ipv6) {
    Listen(kMostConnections);
    thread_ = std::thread([this, answer = std::move(answer), limit] { Serve(answer, limit); });
}

SourceServer::~SourceServer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Wakes the thread that only waits; Serve does not wait here but finds the flag by polling.
    stop_.notify_one();
    thread_.join();
    WSACleanup();
}

bool SourceServer::HasRunOut() const {
    const std::lock_guard lock(mutex_);
    return ranOut_;
}

std::vector<std::string> SourceServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void SourceServer::Record(std::string request) {
    const std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

bool SourceServer::Stopping() const {
    const std::lock_guard lock(mutex_);
    return stopping_ || ranOut_;
}

void SourceServer::Listen(int backlog) {
    WSADATA version;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &version), 0);
    sockaddr_in6 address{};
    int size = sizeof address;
    if (ipv6_) {
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
    } else {
        // The larger IPv6 structure holds either address. Family and port lie at the same offsets
        // in both, which is why the IPv6 names serve below for IPv4 too.
        auto& four = reinterpret_cast<sockaddr_in&>(address);
        four.sin_family = AF_INET;
        four.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        size = sizeof four;
    }
    socket_ = ::socket(address.sin6_family, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(socket_, backlog), 0);
    EXPECT_EQ(getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin6_port);
}

void SourceServer::Serve(Answer answer, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::vector<std::thread> connections;
    while (!Stopping()) {
        if (std::chrono::steady_clock::now() > end) {
            const std::lock_guard lock(mutex_);
            // This also makes Stopping true for the connection threads, so that the joins below do
            // not wait on an endless answer.
            ranOut_ = true;
            break;
        }
        // Finished connections stay in the list, so the limit of 4 is on all that are ever
        // accepted, not on those open at once.
        if (connections.size() == kMostConnections || !IsReady(socket_, false)) continue;
        const SOCKET connection = accept(socket_, nullptr, nullptr);
        if (connection == INVALID_SOCKET) break;
        const bool first = connections.empty();
        connections.emplace_back([this, connection, &answer, first] { AnswerOne(connection, answer, first); });
    }
    // The connection threads hold a reference to this call's own `answer`, so they must end before
    // it returns.
    for (std::thread& each : connections) each.join();
    closesocket(socket_);
}

bool SourceServer::Pause(std::uintptr_t connection, std::chrono::milliseconds span) const {
    for (const auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < span && !Stopping();) {
        char byte;
        // Peeking leaves the byte unread; zero or less means that the client has closed or reset
        // the connection.
        if (IsReady(connection, false) && recv(connection, &byte, 1, MSG_PEEK) <= 0) return false;
    }
    return !Stopping();
}

// The request is read first: a socket closed with bytes still unread resets the connection.
void SourceServer::AnswerOne(std::uintptr_t connection, const Answer& answer, bool first) {
    ++open_;
    std::string request(4096, '\0');
    std::size_t got = 0;
    while (got < request.size() && request.find("\r\n\r\n") == std::string::npos && !Stopping()) {
        if (!IsReady(connection, false)) continue;
        const int count = recv(connection, request.data() + got, static_cast<int>(request.size() - got), 0);
        if (count <= 0) break;
        got += count;
    }
    // Without a blank line find gives npos, the largest value, so the minimum is `got` and the
    // buffer's zero padding stays out. A client that sends nothing is recorded as an empty string.
    Record(request.substr(0, (std::min)(request.find("\r\n\r\n"), got)));
    const auto sendAll = [&](std::string_view piece) {
        for (std::size_t at = 0; at < piece.size();) {
            if (Stopping()) return false;
            // A client that has stopped reading leaves no room to write, and each tick leads back
            // to the check for a stop.
            if (!IsReady(connection, true)) continue;
            const int count = send(connection, piece.data() + at, static_cast<int>(piece.size() - at), 0);
            if (count <= 0) return false;
            at += count;
            sent_ += count;
        }
        return true;
    };
    // The choice yields a temporary string, which lives until the whole expression is done, so the
    // view in sendAll stays valid.
    bool going =
        Pause(connection, answer.delay) && sendAll(first ? answer.bytes : answer.afterwards.value_or(answer.bytes));
    while (going && answer.endless) going = Pause(connection, answer.pace) && sendAll(answer.filler);
    closesocket(connection);
    --open_;
}

}  // namespace fixtara
