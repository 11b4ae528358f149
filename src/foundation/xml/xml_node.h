// The platform's XML DOM, as much of it as the classes need.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/owners.h"
#include "com/query.h"

namespace fixtara {

constexpr int kXMLDecimals = 3;

// It loads synchronously, and fetches nothing that a document refers to.
ComPtr<IXMLDOMDocument> CreateXMLDOMDocument();

// As "%.*f"; a magnitude above 1e30 or below 1e-30 is written as 0.
std::wstring FormatXMLDouble(double value, int decimals = kXMLDecimals);

inline std::wstring FormatXML(double value) { return FormatXMLDouble(value); }
inline std::wstring FormatXML(long value) { return std::to_wstring(value); }
std::wstring FormatXML(const VARIANT& value, int decimals);

bool IsXMLName(std::wstring_view name) noexcept;
bool IsXMLText(std::wstring_view text) noexcept;

// A name or text that XML cannot hold fails with kInvalidData. Only a node that knows its document can get children.
class XMLNode {
public:
    explicit XMLNode(ComPtr<IXMLDOMNode> node, ComPtr<IXMLDOMDocument> document = nullptr) noexcept
        : node_(std::move(node)), document_(std::move(document)) {}

    IXMLDOMNode* Get() const noexcept { return node_; }
    std::wstring Name() const;

    // The value of the first child; empty without one.
    Bstr Text() const;

    std::vector<XMLNode> ChildElements() const;
    std::optional<XMLNode> FindChildElement(std::wstring_view name) const;

    XMLNode CreateChildElement(std::wstring_view name) const;
    XMLNode CreateTextNode(std::wstring_view text) const;
    XMLNode CreateTextElement(std::wstring_view name, std::wstring_view text) const;
    void SetNodeValue(const VARIANT& value, int decimals) const;

    void SetAttribute(const wchar_t* name, std::wstring_view text) const;
    void SetAttribute(const wchar_t* name, long value) const { SetAttribute(name, FormatXML(value)); }
    void SetAttribute(const wchar_t* name, double value, int decimals = kXMLDecimals) const {
        SetAttribute(name, FormatXMLDouble(value, decimals));
    }
    // A double with `decimals`, anything else in the text that the automation conversion gives it.
    void SetAttribute(const wchar_t* name, const VARIANT& value, int decimals) const {
        SetAttribute(name, FormatXML(value, decimals));
    }

    std::optional<std::wstring> GetExactAttribute(const wchar_t* name) const;

    // These try the name as it is, in capitals, and in small letters. A missing attribute leaves `value` alone.
    std::optional<std::wstring> GetAttribute(const wchar_t* name) const;
    bool GetAttributeInt(const wchar_t* name, long& value) const;
    bool GetAttributeBool(const wchar_t* name, long& value) const;
    bool GetAttributeDouble(const wchar_t* name, double& value) const;
    bool GetAttributeString(const wchar_t* name, std::wstring& value) const;
    bool GetUseAdvancedJointMode(bool& value) const;

    // Lets an object append its own element to this one.
    template <class I>
    XMLNode ExportChild(I* object) const {
        ComPtr<IDispatch> element;
        Check(object->ExportXML(document_, node_, &element));
        return XMLNode(TryAs<IXMLDOMNode>(element), document_);
    }

    // A new object of the class, which has read this element.
    template <class Coclass, class I>
    ComPtr<I> ImportChild() const {
        auto object = CreateInstance<Coclass, I>();
        Check(object->ImportXML(node_));
        return object;
    }

private:
    XMLNode Append(ComPtr<IXMLDOMNode> child) const;

    ComPtr<IXMLDOMNode> node_;
    ComPtr<IXMLDOMDocument> document_;
};

// Goes from sibling to sibling, because a node list takes longer for each item than for the one before.
class CXMLChildIterator {
public:
    explicit CXMLChildIterator(const XMLNode& parent);

    std::optional<XMLNode> NextNode();
    std::optional<XMLNode> NextElement();

private:
    ComPtr<IXMLDOMNode> next_;
};

}  // namespace fixtara
