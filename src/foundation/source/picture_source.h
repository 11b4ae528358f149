// The file behind a picture's source, a path or a URL, which may lie behind a network that never answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/owners.h"

namespace fixtara {

class XMLNode;
struct SourcesOfOneLoad;

// The XML element of a picture, its attribute that names the picture's source, and its child that holds the
// picture's own bytes, which go first. The bytes are a stream of that name in storage too.
constexpr wchar_t kPictureElement[] = L"Image";
constexpr wchar_t kPictureSourceAttribute[] = L"PictureSource";
constexpr wchar_t kPictureData[] = L"PictureData";

// Milliseconds that a load waits for the sources of its pictures, all of them together; and that a source read on its
// own is waited for.
constexpr DWORD kPictureSourceWait = 10'000;

// Readings under way at once. One given up on gives its place back at once, as it then ends within a second. Each
// holds a thread, which under Wine costs the 64-bit host 65 MB of address space (the C library's heap of its own), the
// 32-bit one 2 MB.
constexpr long kMostSourceReadings = 3;

// Bytes that a source may bring. The largest picture that the library takes, 2^26 pixels of 4 bytes without
// compression, fits with its headers.
constexpr std::size_t kLongestSource = (std::size_t{1} << 28) + (std::size_t{1} << 20);

// Bytes that all the readings under way hold together, as they come and once joined, until each is taken. One source
// at its bound fits alone, joined, with the room that its last pieces leave; a 32-bit host then keeps three quarters
// of its 2 GiB for itself, for the picture made of those bytes (about as much again, and its pixels) and for the
// document that named it.
constexpr std::size_t kMostSourceBytes = 2 * kLongestSource + (std::size_t{4} << 20);

// The bytes at a path, a file URL or an HTTP or HTTPS URL, with the platform's picture loader's result codes. A path
// is read as a file on disk and nothing else (what is not one is a file that does not exist); a URL of HTTP or HTTPS is
// read by the library, past the platform's cache, with TLS by the platform's provider; any other URL
// INET_E_UNKNOWN_PROTOCOL. An answer that is not a success is a file that does not exist, and one that ends before
// the length it claims fails (INET_E_DOWNLOAD_FAILURE). A source that has not been read within the wait is answered
// as a file that does not exist (INET_E_RESOURCE_NOT_FOUND), as is one for which no reading place came free within
// it; its reading stops then. One longer than `longest`, or one for which the readings under way hold no more room,
// is no picture (CTL_E_INVALIDPICTURE).
std::vector<std::uint8_t> ReadPictureSource(const std::wstring& source, std::size_t longest = kLongestSource);

// While one lives on a thread, the sources read there share one wait. The outermost begins it, opens at once the
// sources that the picture elements inside `element` name (those with no picture data of their own), so that they
// are read together, and gives up on those that no one asked for when it ends.
class PictureSourceWait {
public:
    explicit PictureSourceWait(const XMLNode& element);
    ~PictureSourceWait();
    PictureSourceWait(const PictureSourceWait&) = delete;
    PictureSourceWait& operator=(const PictureSourceWait&) = delete;

private:
    std::unique_ptr<SourcesOfOneLoad> load_;  // Only in the outermost.
};

}  // namespace fixtara
