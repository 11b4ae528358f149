/*
 * Wraps DOM nodes so that other code can build and read XML without calling the DOM itself. A node
 * carries its document along: creating a child asks the document for the new node, and Append
 * hangs it under the parent and hands the document on. Names and texts are tested against XML's
 * character rules before the DOM sees them. Attribute readers all go through GetExactAttribute and
 * convert the text it finds. Reading children rests on CXMLChildIterator, whose nodes know no
 * document.
 */
#include "foundation/xml/xml_node.h"

#include <algorithm>
#include <cmath>

#include "foundation/text/numbers.h"

namespace fixtara {
namespace {

// Both ends belong to the range, so a single character has `first` equal to `last`.
struct CharacterRange {
    wchar_t first, last;
};

// XML's name characters within the basic plane, without the colon: we declare no namespace.
constexpr CharacterRange kNameStart[] = {{L'A', L'Z'},     {L'a', L'z'},     {L'_', L'_'},     {0xC0, 0xD6},
                                         {0xD8, 0xF6},     {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},
                                         {0x200C, 0x200D}, {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF},
                                         {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}};
constexpr CharacterRange kNameRest[] = {{L'0', L'9'}, {L'-', L'.'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}};

bool IsIn(std::span<const CharacterRange> ranges, wchar_t c) {
    return std::ranges::any_of(ranges, [c](CharacterRange range) { return c >= range.first && c <= range.last; });
}

}  // namespace

ComPtr<IXMLDOMDocument> CreateXMLDOMDocument() {
    CLSID classId;
    Check(CLSIDFromProgID(L"Microsoft.XMLDOM", &classId));
    auto document = CreateInstance<IXMLDOMDocument>(classId);
    // With asynchronous loading, load could return before the text is parsed, and its result would
    // tell nothing about errors.
    Check(document->put_async(VARIANT_FALSE));
    Check(document->put_resolveExternals(VARIANT_FALSE));
    Check(document->put_validateOnParse(VARIANT_FALSE));
    return document;
}

std::wstring FormatXMLDouble(double value, int decimals) {
    // A NaN fails both comparisons and infinity the second, so they too come out as 0. The sign
    // plays no part: -5 with 3 decimals gives "-5.000", while 1e31 gives "0.000".
    const bool writable = std::abs(value) >= 1e-30 && std::abs(value) <= 1e30;
    return FormatFixed(writable ? value : 0.0, decimals);
}

std::wstring FormatXML(const VARIANT& value, int decimals) {
    // Only VT_R8 heeds `decimals`; even a VT_R4 takes the conversion below.
    if (value.vt == VT_R8) return FormatXMLDouble(value.dblVal, decimals);
    return std::wstring(View(Variant::Converted(value, VT_BSTR).bstrVal));
}

// The first character must be a name start: "a-1" passes, "-a" and "1a" do not. Surrogates lie in
// no range, so a name beyond the basic plane is refused.
bool IsXMLName(std::wstring_view name) noexcept {
    return !name.empty() && IsIn(kNameStart, name[0]) &&
           std::ranges::all_of(name, [](wchar_t c) { return IsIn(kNameStart, c) || IsIn(kNameRest, c); });
}

bool IsXMLText(std::wstring_view text) noexcept {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IS_HIGH_SURROGATE(c) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
            // Steps over the low half, which the next turn would otherwise refuse as a lone
            // surrogate.
            ++i;
        } else if (c < L' ' ? c != L'\t' && c != L'\n' && c != L'\r' : (c >= 0xD800 && c <= 0xDFFF) || c > 0xFFFD) {
            return false;
        }
    }
    return true;
}

std::wstring XMLNode::Name() const {
    Bstr name;
    Check(node_->get_nodeName(name.Receive()));
    return std::wstring(name.View());
}

Bstr XMLNode::Text() const {
    ComPtr<IXMLDOMNode> child;
    Variant value;
    // Without a child the DOM answers S_FALSE, which is no failure, and there is no node to ask.
    // An element as first child has a null value, which also gives an empty text.
    if (Check(node_->get_firstChild(&child)) == S_OK) Check(child->get_nodeValue(&value));
    Bstr text;
    if (value.vt == VT_BSTR) text.Reset(value.Detach().bstrVal);
    return text;
}

std::vector<XMLNode> XMLNode::ChildElements() const {
    std::vector<XMLNode> elements;
    for (CXMLChildIterator children(*this); auto element = children.NextElement();) {
        // The iterator's node is wrapped anew with this node's document, so that children can be
        // added to it.
        elements.emplace_back(element->node_, document_);
    }
    return elements;
}

// The first match in document order wins, and case counts. The result carries no document, so
// CreateChildElement and CreateTextNode on it fail with E_INVALIDARG.
std::optional<XMLNode> XMLNode::FindChildElement(std::wstring_view name) const {
    for (CXMLChildIterator children(*this); auto element = children.NextElement();) {
        if (element->Name() == name) return element;
    }
    return std::nullopt;
}

XMLNode XMLNode::CreateChildElement(std::wstring_view name) const {
    Require(document_ != nullptr, E_INVALIDARG);
    Require(IsXMLName(name), kInvalidData);
    ComPtr<IXMLDOMElement> element;
    Check(document_->createElement(Bstr(name).Get(), &element));
    return Append(std::move(element));
}

XMLNode XMLNode::CreateTextNode(std::wstring_view text) const {
    Require(document_ != nullptr, E_INVALIDARG);
    Require(IsXMLText(text), kInvalidData);
    ComPtr<IXMLDOMText> node;
    Check(document_->createTextNode(Bstr(text).Get(), &node));
    return Append(std::move(node));
}

XMLNode XMLNode::CreateTextElement(std::wstring_view name, std::wstring_view text) const {
    XMLNode element = CreateChildElement(name);
    // An empty text node would be gone after loading, and the content hash with it.
    if (!text.empty()) element.CreateTextNode(text);
    return element;
}

void XMLNode::SetNodeValue(const VARIANT& value, int decimals) const {
    const std::wstring text = FormatXML(value, decimals);
    Require(IsXMLText(text), kInvalidData);
    Check(node_->put_nodeValue(Variant(text)));
}

void XMLNode::SetAttribute(const wchar_t* name, std::wstring_view text) const {
    Require(IsXMLText(text), kInvalidData);
    Check(As<IXMLDOMElement>(node_)->setAttribute(Bstr(name).Get(), Variant(text)));
}

std::optional<std::wstring> XMLNode::GetExactAttribute(const wchar_t* name) const {
    Variant value;
    Check(As<IXMLDOMElement>(node_)->getAttribute(Bstr(name).Get(), &value));
    // For a missing attribute the DOM gives a null variant instead of a string; an attribute that
    // is present but empty still counts as found.
    if (value.vt != VT_BSTR) return std::nullopt;
    return std::wstring(View(value.bstrVal));
}

std::optional<std::wstring> XMLNode::GetAttribute(const wchar_t* name) const {
    if (auto value = GetExactAttribute(name)) return value;
    std::wstring spelling = name;
    // CharUpperW changes `spelling` in place, and the line after lowers that same buffer.
    // "Version" is thus tried as "Version", "VERSION" and "version", but "vERSION" is never found.
    if (auto value = GetExactAttribute(CharUpperW(spelling.data()))) return value;
    return GetExactAttribute(CharLowerW(spelling.data()));
}

bool XMLNode::GetAttributeInt(const wchar_t* name, long& value) const {
    const auto text = GetAttribute(name);
    if (text) value = ParseLong(*text);
    return text.has_value();
}

bool XMLNode::GetAttributeBool(const wchar_t* name, long& value) const {
    const bool found = GetAttributeInt(name, value);
    // Any number but 0 becomes 1, so -1 reads as 1.
    if (found) value = value != 0 ? 1 : 0;
    return found;
}

bool XMLNode::GetAttributeDouble(const wchar_t* name, double& value) const {
    const auto text = GetAttribute(name);
    if (text) value = ParseDouble(*text);
    return text.has_value();
}

bool XMLNode::GetAttributeString(const wchar_t* name, std::wstring& value) const {
    auto text = GetAttribute(name);
    if (text) value = std::move(*text);
    return text.has_value();
}

bool XMLNode::GetUseAdvancedJointMode(bool& value) const {
    long number = 0;
    const bool found = GetAttributeBool(L"UseAdvancedJointMode", number);
    if (found) value = number != 0;
    return found;
}

XMLNode XMLNode::Append(ComPtr<IXMLDOMNode> child) const {
    // Without a node of its own, this returns the child unattached.
    if (node_) Check(node_->appendChild(child, nullptr));
    return XMLNode(std::move(child), document_);
}

CXMLChildIterator::CXMLChildIterator(const XMLNode& parent) { Check(parent.Get()->get_firstChild(&next_)); }

std::optional<XMLNode> CXMLChildIterator::NextNode() {
    if (!next_) return std::nullopt;
    XMLNode node(std::move(next_));
    // The sibling is fetched before the node is handed out, so the caller may remove that node
    // from its parent without ending the walk.
    Check(node.Get()->get_nextSibling(&next_));
    return node;
}

std::optional<XMLNode> CXMLChildIterator::NextElement() {
    // Texts, comments and other nodes passed on the way are used up, and a later NextNode does not
    // return them.
    while (auto node = NextNode()) {
        DOMNodeType type = NODE_INVALID;
        Check(node->Get()->get_nodeType(&type));
        if (type == NODE_ELEMENT) return node;
    }
    return std::nullopt;
}

}  // namespace fixtara
