#include "foundation/text/text_file.h"

#include "foundation/archive/file_archive.h"
#include "foundation/archive/stream_archive.h"
#include "foundation/text/strings.h"

namespace fixtara {
namespace {

enum class Encoding { Ansi, Utf16LittleEndian, Utf16BigEndian, Utf8 };

std::uint8_t At(Bytes bytes, std::size_t index) { return index < bytes.size() ? bytes[index] : 0; }

Encoding DetectByteOrderMark(Bytes bytes) {
    if (At(bytes, 0) == 0xFF && At(bytes, 1) == 0xFE) return Encoding::Utf16LittleEndian;
    if (At(bytes, 0) == 0xFE && At(bytes, 1) == 0xFF) return Encoding::Utf16BigEndian;
    // A mark whose second byte is wrong has always counted as one.
    if (At(bytes, 0) == 0xEF && (At(bytes, 1) != 0xBB || At(bytes, 2) == 0xBF)) return Encoding::Utf8;
    return Encoding::Ansi;
}

std::wstring DecodeUtf16(Bytes bytes, bool bigEndian) {
    std::wstring text;
    text.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const int first = bytes[i], second = At(bytes, i + 1);
        text += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return text;
}

// Takes the sequence that starts at `at`, or only its first byte when it is malformed.
char32_t TakeUtf8(Bytes bytes, std::size_t& at) {
    constexpr char32_t kReplacement = 0xFFFD;
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    const std::uint8_t lead = bytes[at++];
    if (lead < 0x80) return lead;
    if (lead < 0xC0 || lead > 0xF4) return kReplacement;

    const std::size_t more = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t code = lead & (0x3F >> more);
    for (std::size_t i = 0; i < more; ++i) {
        if ((At(bytes, at + i) & 0xC0) != 0x80) return kReplacement;
        code = code << 6 | (bytes[at + i] & 0x3F);
    }
    if (code < kSmallest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
    at += more;
    return code;
}

std::wstring DecodeUtf8(Bytes bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t at = 3; at < bytes.size();) {
        const char32_t code = TakeUtf8(bytes, at);
        if (code > 0xFFFF) text += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
        text += static_cast<wchar_t>(code > 0xFFFF ? 0xDC00 + (code & 0x3FF) : code);
    }
    return text;
}

std::wstring Decode(Bytes bytes) {
    const Encoding encoding = DetectByteOrderMark(bytes);
    if (encoding == Encoding::Ansi) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return FromAnsi(text.substr(0, text.find('\0')));
    }
    std::wstring text =
        encoding == Encoding::Utf8 ? DecodeUtf8(bytes) : DecodeUtf16(bytes, encoding == Encoding::Utf16BigEndian);
    text.resize(std::min(text.find(L'\0'), text.size()));
    return text;
}

template <class Archive, class... Medium>
bool ReadAll(CTextFile& file, Medium... medium) {
    try {
        file.LoadFromBytes(Archive(medium...).ReadAllBytes());
        return true;
    } catch (const CArchiveBaseException&) {
        return false;
    }
}

}  // namespace

bool CTextFile::Open(const wchar_t* path) { return ReadAll<CFileArchive>(*this, path); }

bool CTextFile::LoadFromStream(IStream* stream) { return ReadAll<CStreamArchive>(*this, stream, ArchiveMode::Load); }

void CTextFile::LoadFromBytes(Bytes bytes) {
    text_ = Decode(bytes) + L'\n';
    position_ = 0;
}

bool CTextFile::ReadLine(std::wstring_view& line) noexcept {
    line = {};
    if (position_ >= text_.size()) return false;
    // The line feed at the end of the text stops the search.
    std::size_t end = position_;
    while (text_[end] != L'\n' && text_[end] != L'\r') ++end;
    if (text_[end] == L'\r' && text_[end + 1] == L'\n') ++end;
    line = GetText().substr(position_, end - position_);
    position_ = end + 1;
    return true;
}

}  // namespace fixtara
