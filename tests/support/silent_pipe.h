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

private:
    std::wstring path_;
    FileHandle pipe_, stop_;
    std::thread clock_;
};

}  // namespace fixtara
