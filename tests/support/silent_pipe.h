// A named pipe that takes a client and never writes to it, as a device that never answers.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "com/owners.h"

namespace fixtara {

class SilentPipe {
public:
    // It closes after `limit`, which ends a read that waits on it, or sooner when it goes out of scope.
    explicit SilentPipe(std::chrono::milliseconds limit);
    ~SilentPipe();

    const std::wstring& Path() const noexcept { return path_; }
    // Its name without the first backslash, which the device forms put before it.
    std::wstring Name() const { return path_.substr(path_.rfind(L'\\') + 1); }

    // Whether a client has opened it.
    bool HasClient() const;

private:
    std::wstring path_;
    FileHandle pipe_, stop_, connected_;
    OVERLAPPED waiting_{};
    std::thread clock_;
};

}  // namespace fixtara
