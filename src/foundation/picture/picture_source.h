// The file behind a picture's source, a path or a URL, which may lie behind a network that never answers.
#pragma once

#include <string>
#include <vector>

#include "com/owners.h"

namespace fixtara {

// Milliseconds that a load waits for the source of one picture.
constexpr DWORD kPictureSourceWait = 10'000;

// The bytes at an absolute path or a URL, opened as the platform's picture loader opens them, and with its result
// codes. A source that has not been read within the wait is answered as a file that does not exist
// (INET_E_RESOURCE_NOT_FOUND); it goes on being read on a thread of its own until it answers, and what it answers
// then is dropped.
std::vector<std::uint8_t> ReadPictureSource(const std::wstring& location);

}  // namespace fixtara
