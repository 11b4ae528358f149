#include "support/scratch.h"

#include <atomic>
#include <fstream>

namespace fixtara {

ScratchFolder::ScratchFolder() {
    static std::atomic<int> serial;
    folder_ = std::filesystem::temp_directory_path() /
              (L"fixtara-" + std::to_wstring(GetCurrentProcessId()) + L'-' + std::to_wstring(++serial));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directory(folder_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

Bstr ScratchFolder::Write(const std::wstring& name, const Record& content) const {
    std::filesystem::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), content.size());
    return Path(name);
}

std::string ScratchFolder::ReadText(const std::wstring& name) const {
    std::string text(std::filesystem::file_size(folder_ / name), '\0');
    std::ifstream(folder_ / name, std::ios::binary).read(text.data(), text.size());
    return text;
}

Record ScratchFolder::Read(const std::wstring& name) const { return Ascii(ReadText(name)); }

std::wstring ScratchFolder::Names() const {
    std::wstring names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        names += entry.path().filename().wstring() + L' ';
    return names;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    return text.replace(text.find(from), from.size(), to);
}

}  // namespace fixtara
