#include "foundation/xml/start_tags.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace fixtara {
namespace {

// The characters of a text of one, two or four bytes each, in either order. Only their ASCII values matter here.
class Units {
public:
    // By the byte order mark, or else by the zeros around the first character, which is "<" or a blank. A mark stays
    // in place: it is no character that matters.
    explicit Units(Bytes bytes) noexcept : bytes_(bytes) {
        const auto byte = [&](std::size_t i) { return i < bytes.size() ? bytes[i] : std::uint8_t{1}; };
        const bool littleMark = byte(0) == 0xFF && byte(1) == 0xFE, bigMark = byte(0) == 0xFE && byte(1) == 0xFF;
        if (littleMark || (byte(0) != 0 && byte(1) == 0)) {
            width_ = byte(2) == 0 && byte(3) == 0 ? 4 : 2;
        } else if (bigMark || byte(0) == 0) {
            width_ = byte(0) == 0 && byte(1) == 0 ? 4 : 2;
            bigEndian_ = true;
        }
    }

    std::size_t size() const noexcept { return bytes_.size() / width_; }

    char32_t operator[](std::size_t i) const noexcept {
        char32_t unit = 0;
        for (std::size_t k = 0; k < width_; ++k) {
            const std::size_t at = i * width_ + (bigEndian_ ? k : width_ - 1 - k);
            unit = unit << 8 | bytes_[at];
        }
        return unit;
    }

    bool HasAt(std::size_t i, std::string_view text) const noexcept {
        if (i + text.size() > size()) return false;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if ((*this)[i + k] != static_cast<unsigned char>(text[k])) return false;
        }
        return true;
    }

    // Where `text` ends, from `i` on; the end of the text when it never comes.
    std::size_t After(std::size_t i, std::string_view text) const noexcept {
        for (; i < size(); ++i) {
            if (HasAt(i, text)) return i + text.size();
        }
        return size();
    }

private:
    Bytes bytes_;
    std::size_t width_ = 1;
    bool bigEndian_ = false;
};

// From the "<" of a start tag to the ">" that ends it outside quotes: where it ends, and how many "=" it holds.
std::pair<std::size_t, std::size_t> ScanStartTag(const Units& text, std::size_t i) noexcept {
    std::size_t equals = 0;
    for (char32_t quote = 0; ++i < text.size();) {
        const char32_t c = text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == U'"' || c == U'\'') {
            quote = c;
        } else if (c == U'=') {
            ++equals;
        } else if (c == U'>') {
            return {i + 1, equals};
        }
    }
    return {i, equals};
}

}  // namespace

std::size_t WidestStartTag(Bytes bytes) noexcept {
    const Units text(bytes);
    std::size_t widest = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != U'<') {
            ++i;
        } else if (text.HasAt(i, "<!--")) {
            i = text.After(i + 4, "-->");
        } else if (text.HasAt(i, "<![CDATA[")) {
            i = text.After(i + 9, "]]>");
        } else if (text.HasAt(i, "<?")) {
            i = text.After(i + 2, "?>");
        } else if (text.HasAt(i, "<!") || text.HasAt(i, "</")) {
            // Read on as text: what a declaration quotes then counts, which errs only towards refusing its file.
            i += 2;
        } else {
            const auto [end, equals] = ScanStartTag(text, i);
            widest = std::max(widest, equals);
            i = end;
        }
    }
    return widest;
}

}  // namespace fixtara
