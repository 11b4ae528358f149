// A host's own kind of data item, which the tests register themselves.
#pragma once

#include "com/class_factory.h"
#include "com/property.h"
#include "foundation/storage/persistence.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {

constexpr CLSID kNoteClass{0x5c0ffee0, 1, 2, {3}};

// A host's own kind of data item. A negative number cannot be written.
class Note final : public Object<IUserDataItem, CPersistStreamInitBase> {
public:
    explicit Note(long initial = 0) : number(initial) {}
    STDMETHODIMP get_Product(IDispatch** out) noexcept override { return HandOut(product, out); }
    STDMETHODIMP put_Product(IDispatch* value) noexcept override { return Put(product, value); }
    STDMETHODIMP get_index(long* out) noexcept override { return Get(index, out); }
    STDMETHODIMP put_index(long value) noexcept override { return Put(index, value); }
    STDMETHODIMP GetClassID(CLSID* out) noexcept override { return Get(kNoteClass, out); }
    STDMETHODIMP ExportXML(IDispatch* document, IDispatch* parent, IDispatch**) noexcept override {
        XMLNode(As<IXMLDOMNode>(parent), As<IXMLDOMDocument>(document))
            .CreateChildElement(L"Note")
            .SetAttribute(L"N", number);
        return number < 0 ? E_ABORT : S_OK;
    }
    STDMETHODIMP ImportXML(IDispatch* element) noexcept override {
        return Guard([&] { XMLNode(As<IXMLDOMNode>(element)).GetAttributeInt(L"N", number); });
    }
    void SerializeStream(CArchiveBase& archive) override {
        Require(number >= 0, E_ABORT);
        archive.Fields(number);
    }

    long number, index = -1;
    IDispatch* product = nullptr;
};

}  // namespace fixtara
