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

// What the library refuses beyond what the platform does, which reads bytes that an encoding leaves undefined.
enum class Check : std::uint8_t {
    kPlatform,    // the platform's code page, or the library's table, refuses what the encoding lacks
    kSevenBits,   // US-ASCII, whose code page reads a byte from 0x80 as that byte less 0x80: 0xBC as "<"
    kControls,    // C1 controls, which these code pages read from the bytes that they leave undefined
    kPrivateUse,  // C1 controls and characters for private use, which these read from areas that they leave undefined
};

// An encoding that keeps ASCII as it is, which a declaration may name: a code page of the platform's, with what the
// library checks besides, or a part of ISO 8859 that the library reads by its own table.
struct Encoding {
    UINT page = CP_UTF8;  // for a part of the library's, the number that a code page of it would have
    unsigned ownPart = 0;
    Check check = Check::kPlatform;
    bool japaneseUnixCode = false;   // EUC-JP, whose code page takes JIS X 0212 as two bytes, not three from 0x8F
    std::string_view readOtherwise;  // bytes that the platform reads as other characters than the encoding's
};

constexpr Encoding Page(UINT page, Check check = Check::kPlatform) { return {page, 0, check, false, {}}; }
constexpr Encoding OwnPart(unsigned part) { return {28590 + part, part, Check::kPlatform, false, {}}; }

// Each encoding under its registered names and aliases, and the names that the platform and writers give it beside.
struct NamedEncoding {
    std::string_view names;  // between blanks
    Encoding encoding;
};

constexpr NamedEncoding kEncodings[] = {
    {"utf-8 utf8 csutf8", Page(CP_UTF8)},
    {"us-ascii ascii iso-ir-6 ansi_x3.4-1968 ansi_x3.4-1986 iso646-us us ibm367 cp367 csascii",
     Page(20127, Check::kSevenBits)},
    {"iso-8859-1 iso_8859-1 iso-latin-1 iso-ir-100 latin1 l1 ibm819 cp819 csisolatin1", Page(28591)},
    {"iso-8859-2 iso_8859-2 iso-ir-101 latin2 l2 csisolatin2", Page(28592)},
    {"iso-8859-3 iso_8859-3 iso-ir-109 latin3 l3 csisolatin3", Page(28593)},
    {"iso-8859-4 iso_8859-4 iso-ir-110 latin4 l4 csisolatin4", Page(28594)},
    {"iso-8859-5 iso_8859-5 iso-ir-144 cyrillic csisolatincyrillic", Page(28595)},
    {"iso-8859-6 iso_8859-6 iso-ir-127 ecma-114 asmo-708 arabic csisolatinarabic", Page(28596)},
    {"iso-8859-7 iso_8859-7 iso-ir-126 elot_928 ecma-118 greek greek8 csisolatingreek", OwnPart(7)},
    {"iso-8859-8 iso_8859-8 iso-ir-138 hebrew csisolatinhebrew", OwnPart(8)},
    {"iso-8859-9 iso_8859-9 iso-ir-148 latin5 l5 csisolatin5", Page(28599)},
    {"iso-8859-10 iso-ir-157 latin6 l6 csisolatin6", OwnPart(10)},
    {"iso-8859-11", OwnPart(11)},
    {"iso-8859-13 csiso885913", Page(28603)},
    {"iso-8859-14 iso_8859-14 iso-ir-199 latin8 iso-celtic l8 csiso885914", OwnPart(14)},
    {"iso-8859-15 iso_8859-15 latin-9 csiso885915", Page(28605)},
    {"iso-8859-16 iso_8859-16 iso-ir-226 latin10 l10 csiso885916", OwnPart(16)},
    {"windows-874 cswindows874 cp874", Page(874, Check::kControls)},
    {"windows-1250 cswindows1250 cp1250", Page(1250, Check::kControls)},
    {"windows-1251 cswindows1251 cp1251", Page(1251, Check::kControls)},
    {"windows-1252 cswindows1252 cp1252", Page(1252, Check::kControls)},
    {"windows-1253 cswindows1253 cp1253", Page(1253, Check::kControls)},
    {"windows-1254 cswindows1254 cp1254", Page(1254, Check::kControls)},
    {"windows-1255 cswindows1255 cp1255", Page(1255, Check::kControls)},
    {"windows-1256 cswindows1256 cp1256", Page(1256, Check::kControls)},
    {"windows-1257 cswindows1257 cp1257", Page(1257, Check::kControls)},
    {"windows-1258 cswindows1258 cp1258", Page(1258, Check::kControls)},
    // Shift_JIS as the platform reads it, Windows-31J, which defines characters for private use in its last rows.
    {"shift_jis ms_kanji csshiftjis windows-31j cswindows31j windows-932 cp932", Page(932, Check::kControls)},
    {"gbk cp936 ms936 windows-936 csgbk gb2312 csgb2312", Page(936, Check::kPrivateUse)},
    {"euc-kr cseuckr ks_c_5601-1987 ks_c_5601-1989 ksc_5601 iso-ir-149 korean csksc56011987 windows-949 cp949",
     Page(949, Check::kPrivateUse)},
    {"big5 csbig5 windows-950 cp950", Page(950, Check::kPrivateUse)},
    // EUC-JP by the code page that holds its characters, JIS X 0208 and JIS X 0212.
    {"euc-jp extended_unix_code_packed_format_for_japanese cseucpkdfmtjapanese",
     {20932, 0, Check::kPrivateUse, true, {}}},
    {"koi8-r cskoi8r", Page(20866)},
    // The platform reads 0xAE and 0xBE as Belarusian letters, where KOI8-U has box drawings.
    {"koi8-u cskoi8u", {21866, 0, Check::kPlatform, false, "\xAE\xBE"}},
    // The platform reads 0xBD as the ohm sign, where the Mac's table now has the Greek capital omega, and reads nothing
    // in 0xF0, which the table gives to private use.
    {"macintosh mac csmacintosh", {10000, 0, Check::kPlatform, false, "\xBD"}},
    {"ibm437 cp437 cspc8codepage437", Page(437)},
    {"ibm775 cp775 cspc775baltic", Page(775)},
    {"ibm850 cp850 cspc850multilingual", Page(850)},
    {"ibm852 cp852 cspcp852", Page(852)},
    {"ibm855 cp855 csibm855", Page(855)},
    {"ibm857 cp857 csibm857", Page(857)},
    {"ibm860 cp860 csibm860", Page(860)},
    {"ibm861 cp861 cp-is csibm861", Page(861)},
    {"ibm862 cp862 cspc862latinhebrew", Page(862)},
    {"ibm863 cp863 csibm863", Page(863)},
    {"ibm865 cp865 csibm865", Page(865)},
    {"ibm866 cp866 csibm866", Page(866)},
    {"ibm869 cp869 cp-gr csibm869", Page(869, Check::kControls)},
};

// By one of its names exactly, but for the case of its letters. Anything else fails the text.
const Encoding& EncodingNamed(std::string_view name) {
    for (const auto& [names, encoding] : kEncodings) {
        for (std::size_t from = 0; from < names.size();) {
            const std::size_t to = std::min(names.find(' ', from), names.size());
            if (EqualsIgnoringCase(name, names.substr(from, to - from))) return encoding;
            from = to + 1;
        }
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

// EUC-JP as its code page takes it: a character of JIS X 0212, three bytes from 0x8F, becomes its last two with the
// high bit of the second cleared. Every byte after the first of a character is from 0xA1, so that none takes in an
// ASCII byte; the code page checks the rest.
std::vector<std::uint8_t> AsJapanesePage(Bytes bytes) {
    const auto isLater = [](std::uint8_t byte) { return byte >= 0xA1 && byte != 0xFF; };
    std::vector<std::uint8_t> paged;
    paged.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t first = bytes[i];
        const std::size_t length = first < 0x80 ? 1 : first == 0x8F ? 3 : 2;
        Require((length == 1 || first == 0x8E || first == 0x8F || isLater(first)) && length <= bytes.size() - i,
                kFileNotFound);
        const Bytes character = bytes.subspan(i, length);
        Require(std::ranges::all_of(character.subspan(1), isLater), kFileNotFound);
        if (first == 0x8F) {
            paged.insert(paged.end(), {character[1], static_cast<std::uint8_t>(character[2] & 0x7F)});
        } else {
            paged.insert(paged.end(), character.begin(), character.end());
        }
        i += length;
    }
    return paged;
}

bool IsRefused(Check check, wchar_t c) noexcept {
    const bool control = c >= 0x80 && c <= 0x9F, privateUse = c >= 0xE000 && c <= 0xF8FF;
    return (check == Check::kControls && control) || (check == Check::kPrivateUse && (control || privateUse));
}

std::wstring Decode(const Encoding& encoding, Bytes bytes) {
    if (encoding.ownPart) return DecodeWithUpperHalf(*UpperHalfOf(encoding.ownPart), bytes);
    Require(std::ranges::none_of(bytes,
                                 [&](std::uint8_t byte) {
                                     return (encoding.check == Check::kSevenBits && byte >= 0x80) ||
                                            encoding.readOtherwise.find(static_cast<char>(byte)) !=
                                                std::string_view::npos;
                                 }),
            kFileNotFound);
    std::wstring text;
    DecodeCodePage(encoding.page, encoding.japaneseUnixCode ? Bytes(AsJapanesePage(bytes)) : bytes, &text);
    Require(std::ranges::none_of(text, [&](wchar_t c) { return IsRefused(encoding.check, c); }), kFileNotFound);
    return text;
}

// In UTF-8 already, the bytes stay as they are, without their mark.
std::vector<std::uint8_t> AsUtf8(std::vector<std::uint8_t> bytes, const Start& start, const Encoding& encoding) {
    const Bytes body = Bytes(bytes).subspan(start.mark);
    if (!start.wide && encoding.page == CP_UTF8) {
        DecodeCodePage(CP_UTF8, body);
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start.mark));
        return bytes;
    }
    return EncodeUtf8(start.wide ? DecodeUtf16(body, start.bigEndian) : Decode(encoding, body));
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
    // A text in bytes gives the declaration that was read before it was decoded: each byte of a declaration is ASCII,
    // which every encoding here keeps as it is.
    if (start.wide) {
        Require(declared->encoding.empty() || IsUtf16Name(declared->encoding, start.bigEndian), kFileNotFound);
    }
    ReplaceDeclaration(text, *declared);
    return text;
}

}  // namespace fixtara
