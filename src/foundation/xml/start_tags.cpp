#include "foundation/xml/start_tags.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fixtara {
namespace {

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether an attribute's name that begins `text` is "xmlns" alone or with a prefix.
bool IsNamespaceDeclaration(std::string_view text) noexcept {
    constexpr std::string_view kName = "xmlns";
    const char next = text.size() > kName.size() ? text[kName.size()] : 0;
    return text.starts_with(kName) && (next == ':' || next == '=' || IsBlank(next));
}

struct StartTag {
    std::size_t end = 0, equals = 0, declarations = 0;
    bool closed = false;  // as an empty element's tag is, by "/>"
};

// From the "<" of a start tag to the ">" that ends it outside quotes.
StartTag ScanStartTag(std::string_view text, std::size_t i) noexcept {
    StartTag tag;
    for (char quote = 0; ++i < text.size();) {
        const char c = text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++tag.equals;
        } else if (c == '>') {
            return {i + 1, tag.equals, tag.declarations, text[i - 1] == '/'};
        } else if (IsBlank(c) && IsNamespaceDeclaration(text.substr(i + 1))) {
            ++tag.declarations;
        }
    }
    tag.end = i;
    return tag;
}

// The namespace declarations of the open elements that have any, with the depth of each.
class Scopes {
public:
    std::size_t InScope() const noexcept { return inScope_; }

    void Open(std::size_t declarations) {
        ++depth_;
        if (declarations == 0) return;
        declared_.emplace_back(depth_, declarations);
        inScope_ += declarations;
    }

    void Close() noexcept {
        if (!declared_.empty() && declared_.back().first == depth_) {
            inScope_ -= declared_.back().second;
            declared_.pop_back();
        }
        depth_ -= depth_ > 0;
    }

private:
    std::vector<std::pair<std::size_t, std::size_t>> declared_;
    std::size_t depth_ = 0, inScope_ = 0;
};

}  // namespace

TagShape MeasureTags(std::string_view text) {
    TagShape shape;
    Scopes scopes;
    const auto after = [&](std::size_t i, std::string_view end) {
        const std::size_t found = text.find(end, i);
        return found == text.npos ? text.size() : found + end.size();
    };
    for (std::size_t i = 0; (i = text.find('<', i)) != text.npos;) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            i = after(i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = after(i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = after(i + 2, "?>");
        } else if (rest.starts_with("</")) {
            scopes.Close();
            i += 2;
        } else if (rest.starts_with("<!")) {
            ++shape.declarations;
            i += 2;
        } else {
            const StartTag tag = ScanStartTag(text, i);
            shape.widestStartTag = std::max(shape.widestStartTag, tag.equals);
            shape.mostPrefixesInScope = std::max(shape.mostPrefixesInScope, scopes.InScope() + tag.declarations);
            if (!tag.closed) scopes.Open(tag.declarations);
            i = tag.end;
        }
    }
    return shape;
}

}  // namespace fixtara
