#include "foundation/xml/xml_text.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

#include "foundation/arrays/byte_order.h"
#include "foundation/xml/latin_tables.h"

namespace fixtara {
namespace {

// The platform's decoder and encoder take a length as an int, the encoder's in characters of UTF-16, each of which
// may take three bytes in UTF-8.
constexpr std::size_t kMostBytes = INT_MAX / 3;

constexpr std::string_view kMarkInUtf8 = "\xEF\xBB\xBF";

// What the first bytes tell: a mark, and whether the characters are two bytes each.
struct Start {
    std::size_t mark = 0;
    bool wide = false, bigEndian = false;
};

Start StartOf(Bytes bytes) {
    const auto startsWith = [&](std::initializer_list<std::uint8_t> prefix) {
        return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
    };
    if (startsWith({0xEF, 0xBB, 0xBF})) return {3};
    if (startsWith({0xFF, 0xFE})) return {2, true};
    if (startsWith({0xFE, 0xFF})) return {2, true, true};
    if (startsWith({'<', 0, '?', 0})) return {0, true};
    if (startsWith({0, '<', 0, '?'})) return {0, true, true};
    return {};
}

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsLetter(char c) noexcept { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return std::ranges::equal(
        a, b, [](char x, char y) { return (IsLetter(x) ? x | 0x20 : x) == (IsLetter(y) ? y | 0x20 : y); });
}

// "1." and digits.
bool IsVersionNumber(std::string_view text) noexcept {
    return text.size() > 2 && text.starts_with("1.") && std::ranges::all_of(text.substr(2), IsDigit);
}

// A letter, then letters, digits, ".", "_" and "-".
bool IsEncodingName(std::string_view text) noexcept {
    return !text.empty() && IsLetter(text[0]) && std::ranges::all_of(text, [](char c) {
        return IsLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '-';
    });
}

// The declaration that begins a text, read by XML's grammar: the pseudo-attributes version, encoding and standalone,
// in this order, the first alone required.
struct Declaration {
    std::size_t end = 0;                 // past its "?>"
    std::string_view version, encoding;  // the encoding empty when it names none
};

// None when the text does not begin with "<?xml" and a blank. A text that does and then breaks the grammar is no XML.
// Only ASCII is read, so that the bytes of any encoding that keeps ASCII as it is can be read before they are decoded.
std::optional<Declaration> ReadDeclaration(std::string_view text) {
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    const auto afterBlanks = [&](std::size_t i) {
        while (IsBlank(at(i))) ++i;
        return i;
    };
    constexpr std::string_view kOpening = "<?xml";
    if (!text.starts_with(kOpening) || !IsBlank(at(kOpening.size()))) return std::nullopt;

    std::size_t i = kOpening.size();
    // Blanks, the name, "=" between blanks or none, and the value in quotes; none when the name is not next.
    const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
        std::size_t j = afterBlanks(i);
        if (j == i || !text.substr(j).starts_with(name)) return std::nullopt;
        j = afterBlanks(j + name.size());
        Require(at(j) == '=', kFileNotFound);
        j = afterBlanks(j + 1);
        const char quote = at(j);
        const std::size_t close = quote == '"' || quote == '\'' ? text.find(quote, j + 1) : text.npos;
        Require(close != text.npos, kFileNotFound);
        i = close + 1;
        return text.substr(j + 1, close - j - 1);
    };
    Declaration declaration;
    const auto version = value("version");
    Require(version && IsVersionNumber(*version), kFileNotFound);
    declaration.version = *version;
    if (const auto encoding = value("encoding")) {
        Require(IsEncodingName(*encoding), kFileNotFound);
        declaration.encoding = *encoding;
    }
    if (const auto standalone = value("standalone"))
        Require(*standalone == "yes" || *standalone == "no", kFileNotFound);
    i = afterBlanks(i);
    Require(text.substr(i).starts_with("?>"), kFileNotFound);
    declaration.end = i + 2;
    return declaration;
}

// An encoding of one byte a character, or of one or two, that a declaration may name: a code page of the platform's,
// or a table of the library's where the platform has none.
struct Encoding {
    UINT page = CP_UTF8;
    const UpperHalf* upperHalf = nullptr;
};

// By its name exactly, but for the case of its letters. Anything else fails the text.
Encoding EncodingNamed(std::string_view name) {
    constexpr std::pair<std::string_view, UINT> kPages[] = {
        {"utf-8", CP_UTF8},     {"utf8", CP_UTF8},      {"us-ascii", 20127},    {"ascii", 20127},
        {"gbk", 936},           {"iso-latin-1", 28591}, {"iso-8859-1", 28591},  {"iso-8859-2", 28592},
        {"iso-8859-3", 28593},  {"iso-8859-4", 28594},  {"iso-8859-5", 28595},  {"iso-8859-6", 28596},
        {"iso-8859-7", 28597},  {"iso-8859-8", 28598},  {"iso-8859-9", 28599},  {"iso-8859-13", 28603},
        {"iso-8859-15", 28605}, {"windows-874", 874},   {"windows-932", 932},   {"windows-936", 936},
        {"windows-949", 949},   {"windows-950", 950},   {"windows-1250", 1250}, {"windows-1251", 1251},
        {"windows-1252", 1252}, {"windows-1253", 1253}, {"windows-1254", 1254}, {"windows-1255", 1255},
        {"windows-1256", 1256}, {"windows-1257", 1257}, {"windows-1258", 1258}};
    for (const auto& [known, page] : kPages) {
        if (EqualsIgnoringCase(name, known)) return {page};
    }
    // The parts that neither Windows nor Wine has; their numbers follow those of the others.
    constexpr std::pair<std::string_view, unsigned> kOwnParts[] = {
        {"iso-8859-10", 10}, {"iso-8859-11", 11}, {"iso-8859-14", 14}, {"iso-8859-16", 16}};
    for (const auto& [known, part] : kOwnParts) {
        if (EqualsIgnoringCase(name, known)) return {28590 + part, UpperHalfOf(part)};
    }
    Throw(kFileNotFound);
}

bool IsUtf16Name(std::string_view name, bool bigEndian) noexcept {
    return EqualsIgnoringCase(name, "utf-16") || EqualsIgnoringCase(name, "utf16") ||
           EqualsIgnoringCase(name, bigEndian ? "utf-16be" : "utf-16le");
}

std::wstring DecodeUtf16(Bytes bytes, bool bigEndian) {
    Require(bytes.size() % 2 == 0, kFileNotFound);
    std::wstring text(bytes.size() / 2, L'\0');
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        text[i / 2] = static_cast<wchar_t>(bigEndian ? BigEndian16(bytes, i) : LittleEndian16(bytes, i));
    }
    return text;
}

// Strictly: a byte that is no character of the code page fails the text. Without `out`, only checks.
void DecodeCodePage(UINT page, Bytes bytes, std::wstring* out = nullptr) {
    const auto convert = [&](wchar_t* into, int room) {
        return MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, AsChars(bytes).data(), static_cast<int>(bytes.size()),
                                   into, room);
    };
    const int length = page && !bytes.empty() ? convert(nullptr, 0) : 0;
    Require(length > 0, kFileNotFound);
    if (out) {
        out->resize(static_cast<std::size_t>(length));
        Require(convert(out->data(), length) == length, kFileNotFound);
    }
}

// A lone surrogate fails the text.
std::vector<std::uint8_t> EncodeUtf8(std::wstring_view text) {
    const auto convert = [&](char* into, int room) {
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), into,
                                   room, nullptr, nullptr);
    };
    const int length = text.empty() ? 0 : convert(nullptr, 0);
    Require(length > 0, kFileNotFound);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    Require(convert(reinterpret_cast<char*>(bytes.data()), length) == length, kFileNotFound);
    return bytes;
}

// In UTF-8 already, the bytes stay as they are, without their mark.
std::vector<std::uint8_t> AsUtf8(std::vector<std::uint8_t> bytes, const Start& start, const Encoding& encoding) {
    const Bytes body = Bytes(bytes).subspan(start.mark);
    if (!start.wide && encoding.page == CP_UTF8) {
        DecodeCodePage(CP_UTF8, body);
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start.mark));
        return bytes;
    }
    std::wstring text;
    if (start.wide) {
        text = DecodeUtf16(body, start.bigEndian);
    } else if (encoding.upperHalf) {
        text = DecodeWithUpperHalf(*encoding.upperHalf, body);
    } else {
        DecodeCodePage(encoding.page, body, &text);
    }
    return EncodeUtf8(text);
}

// The library's own declaration, which names no encoding, in the room of the file's, and blanks after it. Both are
// "<?xml version=", the version in quotes and "?>" at the least.
void ReplaceDeclaration(std::vector<std::uint8_t>& text, const Declaration& declared) {
    const std::string own = "<?xml version=\"" + std::string(declared.version) + "\"?>";
    std::fill_n(text.begin(), declared.end, ' ');
    std::ranges::copy(own, text.begin());
}

}  // namespace

std::vector<std::uint8_t> XMLFileAsUtf8(std::vector<std::uint8_t> bytes) {
    const Start start = StartOf(bytes);
    Require(bytes.size() - start.mark <= kMostBytes, kFileNotFound);
    Encoding encoding;
    if (!start.wide) {
        const auto declared = ReadDeclaration(AsChars(Bytes(bytes).subspan(start.mark)));
        if (declared && !declared->encoding.empty()) encoding = EncodingNamed(declared->encoding);
        Require(!start.mark || encoding.page == CP_UTF8, kFileNotFound);
    }
    std::vector<std::uint8_t> text = AsUtf8(std::move(bytes), start, encoding);

    // No XML holds a NUL, and a parser may take one for the end. A second mark is no XML either, and the DOM would
    // read the declaration after it as the one that says how to decode the text.
    const std::string_view decoded = AsChars(text);
    Require(decoded.find('\0') == decoded.npos && !decoded.starts_with(kMarkInUtf8), kFileNotFound);
    const auto declared = ReadDeclaration(decoded);
    if (!declared) return text;
    if (start.wide) {
        Require(declared->encoding.empty() || IsUtf16Name(declared->encoding, start.bigEndian), kFileNotFound);
    } else {
        Require(declared->encoding.empty() ? encoding.page == CP_UTF8
                                           : EncodingNamed(declared->encoding).page == encoding.page,
                kFileNotFound);
    }
    ReplaceDeclaration(text, *declared);
    return text;
}

}  // namespace fixtara
