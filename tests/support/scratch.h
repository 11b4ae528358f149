// Files that live as long as a test.
#pragma once

#include <filesystem>
#include <string>

#include "support/records.h"

namespace fixtara {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();

    Bstr Path(const std::wstring& name) const { return Bstr((folder_ / name).wstring()); }
    Bstr Write(const std::wstring& name, const Record& content) const;
    Record Read(const std::wstring& name) const;
    std::string ReadText(const std::wstring& name) const;

    // The names of the files, each followed by a blank.
    std::wstring Names() const;

private:
    std::filesystem::path folder_;
};

// The first occurrence, which must be there.
std::string Replaced(std::string text, std::string_view from, std::string_view to);

}  // namespace fixtara
