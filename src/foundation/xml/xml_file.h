// The stand-alone XML file of one object: the root "Fixtara" around the object's element, with a hash of it.
#pragma once

#include <functional>

#include "com/property.h"
#include "foundation/source/picture_source.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {

// `exportNode` appends the object's element to the root that it is given, and returns it.
void WriteXMLFile(const wchar_t* path, REFCLSID classId, const std::function<XMLNode(const XMLNode&)>& exportNode);

// The object's element, once class and hash have been checked.
XMLNode ReadXMLFile(const wchar_t* path, REFCLSID classId);

// The four XML methods, which every class has on its custom and on its dispatch interface.
template <class Base>
class CFXDXMLConverter : public Base {
public:
    STDMETHODIMP ExportXML(IDispatch* document, IDispatch* parent, IDispatch** element) noexcept override {
        if (!document || !parent) return E_INVALIDARG;
        return GetResult(element, [&] {
            return As<IDispatch>(ExportXMLNode(XMLNode(As<IXMLDOMNode>(parent), As<IXMLDOMDocument>(document))).Get());
        });
    }

    STDMETHODIMP ImportXML(IDispatch* element) noexcept override {
        return Guard([&] { Import(XMLNode(As<IXMLDOMElement>(element))); });
    }

    STDMETHODIMP SaveXMLFile(BSTR path) noexcept override {
        return Guard([&] { WriteXMLFile(path, ClassId(), [&](const XMLNode& root) { return ExportXMLNode(root); }); });
    }

    STDMETHODIMP LoadXMLFile(BSTR path) noexcept override {
        return Guard([&] { Import(ReadXMLFile(path, ClassId())); });
    }

protected:
    virtual CLSID ClassId() const noexcept = 0;
    virtual XMLNode ExportXMLNode(const XMLNode& parent) = 0;
    virtual void ImportXMLNode(const XMLNode& element) = 0;

private:
    // The pictures that the element and its children name are waited for together.
    void Import(const XMLNode& element) {
        const PictureSourceWait wait(element);
        ImportXMLNode(element);
    }
};

}  // namespace fixtara
