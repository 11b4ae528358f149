/*
 * Sorts files into products, product XML and photometric text, with the cheap tests on name and
 * size ahead of reading a text. IsLoadableFile only answers the question, while ReadLoadableFile
 * runs the same tests and hands back the text it had to read.
 */
#include "photometry/import/file_kind.h"

#include <algorithm>

#include "foundation/archive/file_archive.h"
#include "foundation/storage/files.h"
#include "foundation/text/strings.h"
#include "photometry/import/import.h"
#include "photometry/import/parsing.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

bool HasExtension(const wchar_t* path, std::initializer_list<Text> extensions) {
    // PathFindExtensionW returns the extension with its dot, or an empty string when there is
    // none, so the entries carry the dot too.
    return std::ranges::any_of(extensions,
                               [&](Text extension) { return EqualsIgnoringCase(PathFindExtensionW(path), extension); });
}

bool IsProductXmlFile(const wchar_t* path) {
    constexpr std::uint32_t kLookedAt = 50;
    // The extra zero byte ends the text even when all 50 bytes are filled.
    char start[kLookedAt + 1] = {};
    try {
        CFileArchive(path).ReadBytes(start, kLookedAt);
    } catch (const CArchiveBaseException&) {
        return false;
    }
    const std::string_view text = start;
    return text.find("<?xml version") != text.npos && text.find("<Fixtara") != text.npos;
}

// A large file is read through only when its name promises photometry.
bool IsOversizedNonPhotometricFile(const wchar_t* path) {
    constexpr DWORD kLargest = 100'000;
    if (HasExtension(path, {L".ldt", L".ies", L".cib", L".ltl"})) return false;
    WIN32_FILE_ATTRIBUTE_DATA file;
    // A file whose attributes cannot be read counts as oversized, and so is not read as
    // photometry.
    return !GetFileAttributesExW(path, GetFileExInfoStandard, &file) || file.nFileSizeHigh != 0 ||
           file.nFileSizeLow > kLargest;
}

bool IsExcludedExtension(const wchar_t* path) {
    return HasExtension(path,
                        {L".bmp", L".jpg", L".gif", L".doc", L".xls", L".txt", L".exe", L".dll", L".htm", L".trx",
                         L".zip", L".mdb", L".ini", L".inf", L".nls", L".reg", L".ppt", L".sys", L".pdf", L".xsl"});
}

bool MayBePhotometricFile(const wchar_t* path) {
    return !IsOversizedNonPhotometricFile(path) && !IsExcludedExtension(path);
}

}  // namespace

bool IsProductFile(const wchar_t* path) { return HasExtension(path, {L".fxd"}) && IsCompoundFile(path); }

bool IsLoadableFile(const wchar_t* path) {
    // Products come first, so the limits on size and extension below do not apply to a product XML
    // file.
    if (IsProductFile(path) || IsProductXmlFile(path)) return true;
    return MayBePhotometricFile(path) && IsPhotometricFile(path);
}

std::optional<CTextFile> ReadLoadableFile(const wchar_t* path) {
    // An empty optional means a product here. Failure is reported by Require instead.
    if (IsProductFile(path) || IsProductXmlFile(path)) return std::nullopt;
    Require(MayBePhotometricFile(path), kInvalidData);
    CTextFile file(path);
    Require(DetectPhotometricFormat(file) != PhotometricFormat::Unrecognised, kInvalidData);
    return file;
}

}  // namespace fixtara::LuminairePutInGraphs
