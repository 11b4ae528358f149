#include "support/records.h"

#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"

namespace fixtara {

Record& Record::Hex(std::string_view digits) {
    std::string packed(digits);
    std::erase(packed, ' ');
    for (std::size_t i = 0; i < packed.size(); i += 2) push_back(std::stoi(packed.substr(i, 2), nullptr, 16));
    return *this;
}

Record& Record::Add(const Record& other) {
    insert(end(), other.begin(), other.end());
    return *this;
}

Record& Record::Zeros(std::size_t count) {
    resize(size() + count);
    return *this;
}

Record& Record::Number(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) push_back(value >> 8 * i);
    return *this;
}

Record& Record::OneString(std::wstring_view text) {
    I32(text.size());
    for (const wchar_t unit : text) U16(unit);
    return *this;
}

ComPtr<IStorage> NewStorage() { return CreateMemoryDocfile(nullptr, true); }

ComPtr<IStorage> EditDocfile(HGLOBAL block) {
    ComPtr<ILockBytes> bytes;
    Check(CreateILockBytesOnHGlobal(block, FALSE, &bytes));
    ComPtr<IStorage> storage;
    Check(StgOpenStorageOnILockBytes(bytes, nullptr, kOpenToWrite, nullptr, 0, &storage));
    return storage;
}

Record StreamIn(IStorage* storage, const wchar_t* name) { return ReadAllBytes(OpenSubStream(storage, name)); }

void PutStream(IStorage* storage, const wchar_t* name, const Record& content) {
    WriteAllBytes(CreateSubStream(storage, name), content);
}

Record ContentOf(IStream* stream) {
    Rewind(stream);
    return ReadAllBytes(stream);
}

std::wstring ElementsOf(IStorage* storage) {
    std::wstring names;
    for (CStorageEnumHelper element(storage); element.Next();) names += element.GetName() + L' ';
    return names;
}

XMLNode ParseXML(std::wstring_view xml) {
    const auto document = CreateXMLDOMDocument();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    document->loadXML(Bstr(xml).Get(), &loaded);
    Require(loaded, kBadFormat);
    return XMLNode(document, document).ChildElements().front();
}

std::wstring XMLOf(const XMLNode& node) {
    Bstr xml;
    Check(node.Get()->get_xml(xml.Receive()));
    std::wstring text;
    bool indenting = false;
    for (const wchar_t c : xml.View()) {
        indenting = c == L'\r' || c == L'\n' || (indenting && (c == L' ' || c == L'\t'));
        if (!indenting) text += c == L'"' ? L'\'' : c;
    }
    return text;
}

}  // namespace fixtara
