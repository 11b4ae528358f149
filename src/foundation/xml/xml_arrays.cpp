#include "foundation/xml/xml_arrays.h"

#include "foundation/arrays/variant_arrays.h"
#include "foundation/text/base64.h"

namespace fixtara {
namespace {

constexpr wchar_t kBase64[] = L"bin.base64";

XMLNode RequireChild(const XMLNode& parent, const wchar_t* name) {
    auto child = parent.FindChildElement(name);
    if (!child) Throw(E_FAIL);
    return std::move(*child);
}

long Bound(const XMLNode& element, const wchar_t* name) {
    const auto text = element.GetExactAttribute(name);
    if (!text) Throw(DISP_E_TYPEMISMATCH);
    return ParseLong(*text);
}

// The texts of the element's children, which are what the DOM's typed value decodes.
std::wstring JoinedText(const XMLNode& element) {
    std::wstring text;
    for (CXMLChildIterator children(element); const auto child = children.NextNode();) {
        DOMNodeType type = NODE_INVALID;
        Check(child->Get()->get_nodeType(&type));
        if (type != NODE_TEXT && type != NODE_CDATA_SECTION) continue;
        Variant value;
        Check(child->Get()->get_nodeValue(&value));
        if (value.vt == VT_BSTR) text += View(value.bstrVal);
    }
    return text;
}

}  // namespace

XMLNode WriteArrayXML(const XMLNode& parent, const wchar_t* name, long lowerBound, std::size_t count,
                      const std::function<std::wstring(std::size_t)>& textAt) {
    XMLNode element = parent.CreateChildElement(name);
    element.SetAttribute(L"lBound", lowerBound);
    element.SetAttribute(L"uBound", static_cast<long>(lowerBound + count - 1));
    for (std::size_t i = 0; i < count; ++i) element.CreateTextElement(L"Val", textAt(i));
    return element;
}

long ReadArrayXML(const XMLNode& element, const std::function<void(std::wstring_view)>& take) {
    const long lowerBound = Bound(element, L"lBound");
    std::int64_t missing = std::int64_t{Bound(element, L"uBound")} - lowerBound + 1;
    for (CXMLChildIterator values(element); const auto value = values.NextElement(); --missing) {
        take(value->Text().View());
    }
    Require(missing == 0, DISP_E_BADINDEX);
    return lowerBound;
}

XMLNode WriteSafeArrayXML(const XMLNode& parent, const wchar_t* name, const VARIANT& array, int decimals) {
    long lowerBound = 0;
    Check(SafeArrayGetLBound(ArrayOf(array), 1, &lowerBound));
    const std::vector<Variant> values = VariantToVariantArray(array);
    return WriteArrayXML(parent, name, lowerBound, values.size(),
                         [&](std::size_t i) { return FormatXML(values[i], decimals); });
}

Variant ReadSafeArrayXML(const XMLNode& element) {
    std::vector<Variant> texts;
    const long lowerBound = ReadArrayXML(element, [&](std::wstring_view text) { texts.emplace_back(text); });
    return VariantArrayToVariant(std::move(texts), lowerBound);
}

Variant ReadDrrArray(const XMLNode& parent) { return ReadSafeArrayXML(RequireChild(parent, L"Drr")); }

void WriteBlobAsBase64(const XMLNode& parent, Bytes bytes) {
    const XMLNode element = parent.CreateChildElement(L"SATVolume");
    Check(element.Get()->put_dataType(Bstr(kBase64).Get()));
    if (!bytes.empty()) Check(element.Get()->put_nodeTypedValue(BytesToVariant(bytes)));
}

// Base64 is decoded here: the DOM would size its bytes by the text's length alone, which "==" makes about 4 GiB.
std::vector<std::uint8_t> ReadBlobFromBase64(const XMLNode& element) {
    Variant type;
    Check(element.Get()->get_dataType(&type));
    if (type.vt == VT_BSTR && View(type.bstrVal) == kBase64) return DecodeBase64(JoinedText(element));
    Variant value;
    Check(element.Get()->get_nodeTypedValue(&value));
    const SafeArrayAccessor access = AccessBytes(&value);
    const Bytes bytes = access.Elements<std::uint8_t>();
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> ReadBlobFromBase64(const XMLNode& parent, const wchar_t* name) {
    return ReadBlobFromBase64(RequireChild(parent, name));
}

}  // namespace fixtara
