/*
 * Drives an object as a script would and builds the storages that it loads from. A list of
 * properties is split at the bars, each piece becomes one late-bound call through Invoke, and the
 * answer is turned back into text for comparison. Setting and getting share that path, and
 * ExpectSettable runs both on a second object of the same class.
 */
#include "support/host.h"

#include <sstream>

namespace fixtara {
namespace {

// An empty text gives no pieces, and a separator at the very end adds none: "a,b," gives two. An
// empty piece between two separators is kept.
std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    std::wistringstream stream{std::wstring(text)};
    for (std::wstring piece; std::getline(stream, piece, separator);) pieces.push_back(piece);
    return pieces;
}

Variant ValueOf(const std::wstring& text) {
    if (text.find(L',') == text.npos) return Variant(text);
    std::vector<Variant> elements;
    for (const std::wstring& element : Split(text, L',')) elements.emplace_back(element);
    return VariantArrayToVariant(std::move(elements));
}

std::wstring TextOf(const VARIANT& value) {
    if (!(value.vt & VT_ARRAY)) return std::wstring(View(Variant::Converted(value, VT_BSTR).bstrVal));
    std::wstring text;
    // Each element brings a comma before it and the first comma is cut at the end; an empty array
    // gives an empty text.
    ForEachElement(value, [&](const VARIANT& element) { text += L',' + TextOf(element); });
    return text.erase(0, 1);
}

// `property` is "Name(arguments)=value".
HRESULT Invoke(IUnknown* object, const std::wstring& property, WORD kind, Variant& result) {
    // For "Name(1031)=Lamp" the member is "Name(1031)" and the name "Name"; the argument starts at
    // 5 and is 10 - 4 - 2 = 4 characters long, "1031". Without an equals sign the whole text is
    // the member.
    const std::wstring member = property.substr(0, property.find(L'='));
    std::wstring name = member.substr(0, member.find(L'('));
    std::vector<Variant> arguments;
    if (name != member) {
        for (const auto& argument : Split(member.substr(name.size() + 1, member.size() - name.size() - 2), L','))
            arguments.emplace_back(argument);
    }
    if (kind == DISPATCH_PROPERTYPUT) arguments.push_back(ValueOf(property.substr(member.size() + 1)));
    // DISPPARAMS takes its arguments last first. The value of a put was added last, so reversing
    // brings it to the front, where the one named argument, DISPID_PROPERTYPUT, must stand.
    std::ranges::reverse(arguments);

    wchar_t* names[] = {name.data()};
    DISPID id = 0, put = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{arguments.data(), &put, UINT(arguments.size()), kind == DISPATCH_PROPERTYPUT};
    EXCEPINFO exception{};
    const auto dispatch = As<IDispatch>(object);
    Check(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    const HRESULT code =
        dispatch->Invoke(id, IID_NULL, LOCALE_INVARIANT, kind, &parameters, &result, &exception, nullptr);
    // Gives back the object's own error code in place of the general one that says an exception
    // was filled in.
    return code == DISP_E_EXCEPTION ? exception.scode : code;
}

}  // namespace

void ExpectProperties(IUnknown* object, std::wstring_view properties) {
    for (const std::wstring& property : Split(properties, L'|')) {
        Variant value;
        EXPECT_HRESULT_SUCCEEDED(Invoke(object, property, DISPATCH_PROPERTYGET | DISPATCH_METHOD, value)) << property;
        EXPECT_EQ(property.substr(0, property.find(L'=') + 1) + TextOf(value), property);
    }
}

HRESULT SetProperties(IUnknown* object, std::wstring_view properties) {
    for (const std::wstring& property : Split(properties, L'|')) {
        Variant ignored;
        // Stops at the first refusal; the properties before it stay set.
        if (const HRESULT code = Invoke(object, property, DISPATCH_PROPERTYPUT, ignored); FAILED(code)) return code;
    }
    return S_OK;
}

void ExpectSettable(IUnknown* object, std::wstring_view properties) {
    ExpectProperties(object, properties);
    CLSID classId;
    Check(As<IPersist>(object)->GetClassID(&classId));
    const auto fresh = CreateInstance<IUnknown>(classId);
    EXPECT_EQ(SetProperties(fresh, properties), S_OK);
    ExpectProperties(fresh, properties);
}

ComPtr<IStorage> StorageWith(REFCLSID classId, int minor, const Record& record) {
    auto storage = NewStorage();
    Check(WriteClassStg(storage, classId));
    // Version 1.0 is written as a storage without this stream.
    if (minor > 0) PutStream(storage, L"VersionInfo", Record().U16(1, 0, 1, minor));
    PutStream(storage, L"CONTENTS", Record().Guid(classId).Add(record));
    return storage;
}

ComPtr<IStorage> Saved(IUnknown* object) {
    auto storage = NewStorage();
    SaveObjectToStorage(object, storage, FALSE);
    return storage;
}

HRESULT GiveMedium(IUnknown* object, FORMATETC format, STGMEDIUM medium) {
    const HRESULT result = As<IDataObject>(object)->SetData(&format, &medium, TRUE);
    if (FAILED(result)) ReleaseStgMedium(&medium);
    return result;
}

Record RecordOf(IUnknown* object) {
    const Record contents = StreamIn(Saved(object), L"CONTENTS");
    return Bytes(contents).subspan(sizeof(CLSID));
}

std::wstring ArrayElement(const std::wstring& name, std::wstring_view values, const std::wstring& attributes) {
    const auto texts = Split(values, L' ');
    // Three values give an upper bound of 2; none gives -1 and an element without content.
    std::wstring xml =
        L'<' + name + L" lBound='0' uBound='" + std::to_wstring(std::ssize(texts) - 1) + L'\'' + attributes;
    if (texts.empty()) return xml + L"/>";
    xml += L'>';
    for (const std::wstring& text : texts) xml += L"<Val>" + text + L"</Val>";
    return xml + L"</" + name + L'>';
}

}  // namespace fixtara
