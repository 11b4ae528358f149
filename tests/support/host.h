// The classes as a host meets them: through the registered DLL.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "com/query.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/primitives.h"
#include "support/expect.h"
#include "support/scratch.h"
#include "typelib/interfaces.h"

namespace fixtara {

// The value that a getter hands out; its failure is thrown. A text comes as std::wstring, an object as ComPtr.
#define GET(object, name, ...) \
    ::fixtara::Read(&*(object), &std::remove_reference_t<decltype(*(object))>::get_##name __VA_OPT__(, ) __VA_ARGS__)

template <class Object, class I, class... Parameters>
auto Read(Object* object, HRESULT (STDMETHODCALLTYPE I::*getter)(Parameters...), auto... arguments) {
    using T = std::remove_pointer_t<std::tuple_element_t<sizeof...(Parameters) - 1, std::tuple<Parameters...>>>;
    using Holder = std::conditional_t<std::is_pointer_v<T>, ComPtr<std::remove_pointer_t<T>>, T>;
    if constexpr (std::is_same_v<T, BSTR>) {
        Bstr text;
        Check((object->*getter)(arguments..., text.Receive()));
        return std::wstring(text.View());
    } else {
        std::conditional_t<std::is_same_v<T, VARIANT>, Variant, Holder> value{};
        Check((object->*getter)(arguments..., &value));
        return value;
    }
}

// The library never changes a caller's text, so a literal may stand for one; this one lies in read-only memory.
inline BSTR operator""_b(const wchar_t* text, std::size_t) { return const_cast<BSTR>(text); }

using Numbers = std::vector<double>;

// Properties as a script names them: "Name(1031)=Lamp|Size=1,2,3|Eta=80". An array is its elements between commas.
void ExpectProperties(IUnknown* object, std::wstring_view properties);
HRESULT SetProperties(IUnknown* object, std::wstring_view properties);

// The object has them; and a new one of its class takes them from a script and has them too.
void ExpectSettable(IUnknown* object, std::wstring_view properties);

// The storage of an object of that class with this record, of the version 1.`minor`.
ComPtr<IStorage> StorageWith(REFCLSID classId, int minor, const Record& record);

template <class Coclass, class I>
ComPtr<I> Loaded(int minor, const Record& record) {
    return CreateObjectFromStorage<I>(StorageWith(__uuidof(Coclass), minor, record));
}

ComPtr<IStorage> Saved(IUnknown* object);

// Hands the medium to IDataObject::SetData as a host does: it is the object's once the call succeeds, and is freed here
// when it fails.
HRESULT GiveMedium(IUnknown* object, FORMATETC format, STGMEDIUM medium);

// "CONTENTS" without the class identifier.
Record RecordOf(IUnknown* object);

template <class I>
ComPtr<I> Reloaded(const ComPtr<I>& object) {
    return CreateObjectFromStorage<I>(Saved(object));
}

template <class I>
XMLNode ElementOf(const ComPtr<I>& object) {
    return ParseXML(L"<a/>").ExportChild(object.Get());
}

inline Variant BytesOf(const std::string& text) { return BytesToVariant(Ascii(text)); }
inline Record RecordIn(const VARIANT& bytes) { return AccessBytes(&bytes).Elements<const std::uint8_t>(); }
inline std::string TextIn(const VARIANT& bytes) {
    const Record record = RecordIn(bytes);
    return {record.begin(), record.end()};
}

inline std::wstring VersionElement(int minor) {
    return L"<VersionInfo VersionMajorVersion='1' VersionMinorVersion='0' FXDMajorVersion='1' FXDMinorVersion='" +
           std::to_wstring(minor) + L"'/>";
}

// An array element of the XML; `values` stand between blanks.
std::wstring ArrayElement(const std::wstring& name, std::wstring_view values, const std::wstring& attributes = {});

}  // namespace fixtara
