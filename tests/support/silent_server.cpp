/*
 * Listens on a loopback port that the system picks and leaves its clients without an answer. A
 * thread sleeps on the condition variable and closes the socket at the limit or when the
 * destructor asks.
 */
#include "support/silent_server.h"

#include <winsock2.h>

#include <gtest/gtest.h>

namespace fixtara {

SilentServer::SilentServer(std::chrono::seconds limit) {
    WSADATA version;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &version), 0);
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    // The system completes the connection from its backlog; nobody accepts it.
    EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(socket_, 4), 0);
    EXPECT_EQ(getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin_port);
    clock_ = std::thread([this, limit] {
        std::unique_lock lock(mutex_);
        // The wait returns the predicate's last value, so false means that the limit passed with
        // no stop asked for.
        ranOut_ = !stop_.wait_for(lock, limit, [this] { return stopping_; });
        closesocket(socket_);
    });
}

SilentServer::~SilentServer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_one();
    // The thread closes the socket, so it must end before Winsock is released.
    clock_.join();
    WSACleanup();
}

bool SilentServer::HasRunOut() const {
    const std::lock_guard lock(mutex_);
    return ranOut_;
}

}  // namespace fixtara
