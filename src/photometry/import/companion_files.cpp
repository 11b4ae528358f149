/*
 * Finds the texts and paths that a key's value refers to. ReadCompanionTexts makes a wildcard
 * pattern from the stem, walks the matches with CFileFinder, takes the language from each file
 * name and cuts the section out of each text. A value without both parts gives an empty map.
 * MakeCompanionPath only composes a path and does not look at the disk.
 */
#include "photometry/import/companion_files.h"

#include "foundation/text/language_table.h"
#include "foundation/text/strings.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

std::wstring InFolder(const std::wstring& folder, Text name) {
    return (folder + (folder.ends_with(L'\\') ? L"" : L"\\")).append(name);
}

// The files, but not the folders, that match a pattern.
class CFileFinder {
public:
    CFileFinder(const std::wstring& folder, Text pattern) {
        HANDLE search = FindFirstFileW(InFolder(folder, pattern).c_str(), &entry_);
        // A failed search returns INVALID_HANDLE_VALUE, which is not null, so it is kept out of
        // the owner. FindNext then sees an empty owner and ends at once.
        if (search != INVALID_HANDLE_VALUE) search_.Reset(search);
    }

    bool NextFile(std::wstring& name) {
        while (FindNext()) {
            name = entry_.cFileName;
            if (!(entry_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
        }
        return false;
    }

private:
    // FindFirstFileW has already filled `entry_`, so the first call hands out that entry instead
    // of stepping past it.
    bool FindNext() { return search_ && (std::exchange(first_, false) || FindNextFileW(search_.Get(), &entry_)); }

    WIN32_FIND_DATAW entry_{};
    Owner<HANDLE, FindClose> search_;
    bool first_ = true;
};

LANGID LanguageFromCode(Text code) {
    constexpr std::pair<Text, LANGID> kCodes[] = {{L"D", 0x0407}, {L"F", 0x040C}, {L"NL", 0x0413}};
    for (const auto& [name, language] : kCodes) {
        if (EqualsIgnoringCase(code, name)) return language;
    }
    return kBritishEnglish;
}

LANGID LanguageOfFile(Text name) {
    const std::size_t underscore = name.find(L'_'), dot = name.find(L'.');
    if (underscore == name.npos || dot == name.npos) return kBritishEnglish;
    // In stem_GB.DTX the underscore is at 4 and the dot at 7, which gives the two characters from
    // 5, GB. When the dot comes before the underscore, the rest of the name is the code.
    return LanguageFromCode(name.substr(underscore + 1, dot < underscore ? name.npos : dot - underscore - 1));
}

// A section is its key and its text, which goes on over the lines that are indented.
std::wstring ReadCompanionText(const std::wstring& path, Text section) {
    CTextFile file(path.c_str());
    LineReader lines(file);
    file.SetPosition(file.GetText().find(section));
    std::wstring text;
    for (Text line; lines.TryNext(line);) {
        if (Contains(line, section)) line.remove_prefix(section.size());
        // Once the key is removed, its line must go on with a blank too, so a longer key that
        // merely starts with this one ends the loop with no text.
        if (line.empty() || kBlanks.find(line[0]) == kBlanks.npos) break;
        text.append(TrimString(line, kBlanks)) += L' ';
    }
    return text;
}

}  // namespace

std::map<LANGID, std::wstring> ReadCompanionTexts(Text defaultExtension, const std::wstring& folder, Text value) {
    const Tokens pieces = SplitString(value, L"/");
    // The stem comes from a file, and must not lead out of the folder.
    if (pieces.size() < 2 || pieces[1].empty() || pieces[0].find_first_of(L"\\:") != Text::npos) return {};

    const Text stem = pieces[0], extension = Contains(stem, L".") ? After(stem, L".") : defaultExtension;
    CFileFinder files(folder, std::wstring(Before(stem, L".")).append(L"*.").append(extension));
    std::map<LANGID, std::wstring> texts;
    // Names with an unlisted code count as British English, and of two files for one language the
    // later one found replaces the earlier.
    for (std::wstring name; files.NextFile(name);)
        texts[LanguageOfFile(name)] = ReadCompanionText(InFolder(folder, name), pieces[1]);
    return texts;
}

std::wstring MakeCompanionPath(Text value, const std::wstring& folder) {
    if (folder.empty()) return std::wstring(value);
    if (Contains(value, L".")) return InFolder(folder, value);
    return folder.substr(0, PathFindExtensionW(folder.c_str()) - folder.c_str()).append(value);
}

}  // namespace fixtara::LuminairePutInGraphs
