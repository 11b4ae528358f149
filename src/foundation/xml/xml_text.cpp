#include "foundation/xml/xml_text.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

#include "foundation/arrays/byte_order.h"
#include "foundation/text/strings.h"

namespace fixtara {
namespace {

// The platform's decoder and encoder take a length as an int, the encoder's in characters of UTF-16, each of which
// may take three bytes in UTF-8.
constexpr std::size_t kMostBytes = INT_MAX / 3;
constexpr std::size_t kLongestName = 40;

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

// Where the pseudo-attribute "encoding" of a declaration stands, from its name to its closing quote, and its value.
struct EncodingDeclaration {
    std::size_t from = 0, to = 0, valueFrom = 0, valueTo = 0;
};

// In the declaration that begins the text, if it names an encoding. Only ASCII is read, so that the bytes of any
// encoding that keeps ASCII as it is can be read before they are decoded.
std::optional<EncodingDeclaration> FindEncoding(std::string_view text) noexcept {
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    const auto isBlank = [&](std::size_t i) { return at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n'; };
    const auto afterBlanks = [&](std::size_t i) {
        while (isBlank(i)) ++i;
        return i;
    };
    constexpr std::string_view kOpening = "<?xml";
    if (!text.starts_with(kOpening)) return std::nullopt;
    for (std::size_t i = kOpening.size(); isBlank(i);) {
        const std::size_t name = i = afterBlanks(i);
        while ((at(i) | 0x20) >= 'a' && (at(i) | 0x20) <= 'z') ++i;
        const bool isEncoding = text.substr(name, i - name) == "encoding";
        i = afterBlanks(i);
        if (at(i) != '=') return std::nullopt;
        i = afterBlanks(i + 1);
        const char quote = at(i);
        const std::size_t close = text.find(quote, i + 1);
        if ((quote != '"' && quote != '\'') || close == text.npos) return std::nullopt;
        if (isEncoding) return EncodingDeclaration{name, close + 1, i + 1, close};
        i = close + 1;
    }
    return std::nullopt;
}

// No name that is known here is longer, so a longer one need not be read whole.
std::wstring NameIn(std::string_view text, const EncodingDeclaration& declared) {
    const auto name = text.substr(declared.valueFrom, std::min(declared.valueTo - declared.valueFrom, kLongestName));
    return {name.begin(), name.end()};
}

// The code page of an encoding's name, or 0 for one that is not known here.
UINT CodePageOf(std::wstring_view name) {
    constexpr std::pair<std::wstring_view, UINT> kNames[] = {
        {L"utf-8", CP_UTF8},     {L"utf8", CP_UTF8},      {L"us-ascii", 20127}, {L"ascii", 20127},
        {L"iso-latin-1", 28591}, {L"iso latin 1", 28591}, {L"gbk", 936}};
    for (const auto& [known, page] : kNames) {
        if (EqualsIgnoringCase(name, known)) return page;
    }
    // The numbered families, within the numbers that they have.
    constexpr struct {
        std::wstring_view prefix;
        UINT first, last, offset;
    } kFamilies[] = {{L"windows-", 874, 1258, 0}, {L"iso-8859-", 1, 16, 28590}};
    for (const auto& family : kFamilies) {
        if (!EqualsIgnoringCase(name.substr(0, family.prefix.size()), family.prefix)) continue;
        const std::wstring_view digits = name.substr(family.prefix.size());
        UINT number = 0;
        for (const wchar_t c : digits) number = c >= L'0' && c <= L'9' && number < 10000 ? number * 10 + c - L'0' : 0;
        if (!digits.empty() && number >= family.first && number <= family.last) return number + family.offset;
    }
    return 0;
}

bool IsUtf16Name(std::wstring_view name, bool bigEndian) {
    return EqualsIgnoringCase(name, L"utf-16") || EqualsIgnoringCase(name, L"utf16") ||
           EqualsIgnoringCase(name, bigEndian ? L"utf-16be" : L"utf-16le");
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
std::vector<std::uint8_t> AsUtf8(std::vector<std::uint8_t> bytes, const Start& start, UINT page) {
    const Bytes body = Bytes(bytes).subspan(start.mark);
    if (page == CP_UTF8) {
        DecodeCodePage(page, body);
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start.mark));
        return bytes;
    }
    std::wstring text;
    if (start.wide) {
        text = DecodeUtf16(body, start.bigEndian);
    } else {
        DecodeCodePage(page, body, &text);
    }
    return EncodeUtf8(text);
}

}  // namespace

std::vector<std::uint8_t> XMLFileAsUtf8(std::vector<std::uint8_t> bytes) {
    const Start start = StartOf(bytes);
    Require(bytes.size() - start.mark <= kMostBytes, kFileNotFound);
    const std::string_view undecoded = AsChars(Bytes(bytes).subspan(start.mark));
    const auto namedByBytes = start.wide ? std::nullopt : FindEncoding(undecoded);
    const UINT page = start.wide                    ? 0
                      : start.mark || !namedByBytes ? CP_UTF8
                                                    : CodePageOf(NameIn(undecoded, *namedByBytes));
    std::vector<std::uint8_t> text = AsUtf8(std::move(bytes), start, page);

    // No XML holds a NUL, and a parser may take one for the end.
    const std::string_view decoded = AsChars(text);
    Require(decoded.find('\0') == decoded.npos, kFileNotFound);
    const auto declared = FindEncoding(decoded);
    if (!declared) {
        Require(start.wide || page == CP_UTF8, kFileNotFound);
        return text;
    }
    const std::wstring name = NameIn(decoded, *declared);
    Require(start.wide ? IsUtf16Name(name, start.bigEndian) : CodePageOf(name) == page, kFileNotFound);
    std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(declared->from), declared->to - declared->from, ' ');
    // A parser would take a second name for the first, once the first is blanks.
    Require(!FindEncoding(decoded), kFileNotFound);
    return text;
}

}  // namespace fixtara
