#include "foundation/xml/xml_file.h"

#include "foundation/arrays/variant_arrays.h"
#include "foundation/checksum/md5.h"
#include "foundation/storage/files.h"
#include "foundation/storage/primitives.h"
#include "foundation/text/strings.h"
#include "foundation/xml/start_tags.h"
#include "foundation/xml/xml_text.h"

namespace fixtara {
namespace {

constexpr wchar_t kRoot[] = L"Fixtara";

Bstr Serialized(const XMLNode& element) {
    Bstr xml;
    Check(element.Get()->get_xml(xml.Receive()));
    return xml;
}

std::wstring ContentHash(const Bstr& xml) { return FormatMD5AsGuid(CalcMD5Hex(AsBytes(std::span(xml.View())))); }

// Goes in last, because some DOMs drop it when an element is serialised.
void InsertDeclaration(IXMLDOMDocument* document, const XMLNode& root) {
    ComPtr<IXMLDOMProcessingInstruction> declaration;
    Check(document->createProcessingInstruction(Bstr(L"xml").Get(), Bstr(L"version='1.0'").Get(), &declaration));
    Check(document->insertBefore(declaration, Variant(root.Get()), nullptr));
}

// The file's text in UTF-8, which the DOM parses as it is, once the scan has found no tag that would cost the DOM
// more than its bytes, and no DOCTYPE, which not every DOM can be told to refuse. Handed over whole: the DOM would copy
// a stream in small pieces, in time that grows faster than the stream, and its parser looks no further ahead than 10 MB
// in a text that it converts itself.
Variant ScannedText(std::vector<std::uint8_t> bytes) {
    const std::vector<std::uint8_t> text = XMLFileAsUtf8(std::move(bytes));
    const TagShape shape = MeasureTags(AsChars(text));
    Require(shape.widestStartTag <= kMostAttributes && shape.mostPrefixesInScope <= kMostPrefixesInScope &&
                shape.declarations == 0,
            kFileNotFound);
    return BytesToVariant(text);
}

// Whatever keeps a document from loading is reported as a missing file. We write no DTD, and accept none.
ComPtr<IXMLDOMDocument> LoadDocument(std::vector<std::uint8_t> bytes) {
    const Variant text = ScannedText(std::move(bytes));
    auto document = CreateXMLDOMDocument();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Require(Tolerate(document->load(text, &loaded)) && loaded, kFileNotFound);
    ComPtr<IXMLDOMDocumentType> dtd;
    document->get_doctype(&dtd);
    Require(!dtd, kFileNotFound);
    return document;
}

// Whether every text between tags is a number, or the indentation between two elements. Those load as they were saved.
bool HasOnlyPlainTexts(std::wstring_view xml) {
    for (std::size_t tag = 0, next = 0; (next = xml.find(L'<', tag + 1)) != xml.npos; tag = next) {
        const std::size_t tagEnd = std::min(xml.find(L'>', tag), next - 1);
        const std::wstring_view text = xml.substr(tagEnd + 1, next - tagEnd - 1);
        const bool isContent = xml[tag + 1] != L'/' && xml[tagEnd - 1] != L'/' && xml.substr(next).starts_with(L"</");
        const auto isPlain = [&](wchar_t c) { return isContent ? c >= L'-' && c <= L'9' : c <= L' '; };
        if ((isContent && text.empty()) || !std::ranges::all_of(text, isPlain)) return false;
    }
    return true;
}

// By way of memory, where no write fails without our knowing.
std::vector<std::uint8_t> SavedBytes(IXMLDOMDocument* document) {
    const auto stream = CreateMemoryStream();
    Check(document->save(Variant(stream)));
    Rewind(stream);
    return ReadAllBytes(stream);
}

// The hash that the reader will find. A parser drops blank texts and changes line ends, so where there may be any,
// only loading the document tells.
std::wstring HashAfterLoading(IXMLDOMDocument* document, const XMLNode& element) {
    const Bstr xml = Serialized(element);
    Require(IsXMLText(xml.View()), kInvalidData);  // An object of the host's may have written anything.
    if (HasOnlyPlainTexts(xml.View())) return ContentHash(xml);

    ComPtr<IXMLDOMDocument> loaded;
    Require(Attempt([&] { loaded = LoadDocument(SavedBytes(document)); }), kInvalidData);
    return ContentHash(Serialized(XMLNode(loaded).ChildElements().at(0).ChildElements().at(0)));
}

}  // namespace

void WriteXMLFile(const wchar_t* path, REFCLSID classId, const std::function<XMLNode(const XMLNode&)>& exportNode) {
    Require(path != nullptr, E_INVALIDARG);
    const auto document = CreateXMLDOMDocument();
    const XMLNode root = XMLNode(document, document).CreateChildElement(kRoot);
    const std::wstring hash = HashAfterLoading(document, exportNode(root));
    root.SetAttribute(L"Version", L"00010000");
    root.SetAttribute(L"GUID", hash);
    root.SetAttribute(L"CLSID", FormatGuid(classId));
    InsertDeclaration(document, root);
    SaveBytesToFile(path, SavedBytes(document));
}

XMLNode ReadXMLFile(const wchar_t* path, REFCLSID classId) {
    Require(path != nullptr, E_INVALIDARG);
    const auto document = LoadDocument(ReadWholeFile(path));

    const auto root = XMLNode(document).FindChildElement(kRoot);
    const auto element = root ? CXMLChildIterator(*root).NextElement() : std::nullopt;
    if (!element) Throw(E_FAIL);
    if (const auto text = root->GetExactAttribute(L"CLSID")) Require(*text == FormatGuid(classId), kBadFormat);
    if (const auto hash = root->GetExactAttribute(L"GUID")) Require(*hash == ContentHash(Serialized(*element)), E_FAIL);
    return XMLNode(element->Get(), document);
}

}  // namespace fixtara
