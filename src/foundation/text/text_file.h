// A whole text file as one wide string, handed out line by line.
#pragma once

#include <string>
#include <string_view>

#include "com/owners.h"

namespace fixtara {

// The byte-order mark chooses UTF-16 or UTF-8; a file without one is in the thread's ANSI code page.
// The text ends at its first NUL, and a line feed is appended to it. A load that fails leaves the text as it was.
class CTextFile {
public:
    CTextFile() = default;
    explicit CTextFile(const wchar_t* path) { Open(path); }

    bool Open(const wchar_t* path);
    bool LoadFromStream(IStream* stream);
    void LoadFromBytes(Bytes bytes);

    // A line ends at LF or at a lone CR. The CR of a CR LF stays at the end of its line.
    bool ReadLine(std::wstring_view& line) noexcept;

    std::wstring_view GetText() const noexcept { return text_; }
    std::size_t GetPosition() const noexcept { return position_; }
    void SetPosition(std::size_t position) noexcept { position_ = position; }
    void Rewind() noexcept { position_ = 0; }

private:
    std::wstring text_;
    std::size_t position_ = 0;
};

}  // namespace fixtara
