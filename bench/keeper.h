// A host's own kind of data item, which the benchmark registers itself.
#pragma once

#include "com/class_factory.h"
#include "com/property.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"
#include "foundation/xml/xml_node.h"
#include "typelib/interfaces.h"

namespace fixtara::bench {

constexpr CLSID kKeeperClass{0x5c0ffee0, 1, 2, {5}};

// It keeps the storage it was loaded from, as an object may until it is told to let it go, and copies that storage's
// streams into each save. Its XML counts them.
class Keeper final : public Object<IUserDataItem, IPersistStorage> {
public:
    STDMETHODIMP get_Product(IDispatch** out) noexcept override { return HandOut(product_, out); }
    STDMETHODIMP put_Product(IDispatch* value) noexcept override { return Put(product_, value); }
    STDMETHODIMP get_index(long* out) noexcept override { return Get(index_, out); }
    STDMETHODIMP put_index(long value) noexcept override { return Put(index_, value); }
    STDMETHODIMP GetClassID(CLSID* out) noexcept override { return Get(kKeeperClass, out); }

    STDMETHODIMP ExportXML(IDispatch* document, IDispatch* parent, IDispatch**) noexcept override {
        return Guard([&] {
            long streams = 0;
            ForEachStream([&](const std::wstring&) { ++streams; });
            XMLNode(As<IXMLDOMNode>(parent), As<IXMLDOMDocument>(document))
                .CreateChildElement(L"Keeper")
                .SetAttribute(L"Streams", streams);
        });
    }
    STDMETHODIMP ImportXML(IDispatch*) noexcept override { return E_NOTIMPL; }

    STDMETHODIMP IsDirty() noexcept override { return S_FALSE; }
    STDMETHODIMP InitNew(IStorage*) noexcept override { return S_OK; }
    STDMETHODIMP Load(IStorage* storage) noexcept override {
        kept_ = storage;
        return S_OK;
    }
    STDMETHODIMP Save(IStorage* storage, BOOL) noexcept override {
        return Guard([&] {
            ForEachStream([&](const std::wstring& name) {
                WriteAllBytes(CreateSubStream(storage, name), ReadAllBytes(OpenSubStream(kept_, name.c_str())));
            });
        });
    }
    STDMETHODIMP SaveCompleted(IStorage*) noexcept override { return S_OK; }
    STDMETHODIMP HandsOffStorage() noexcept override {
        kept_.Reset();
        return S_OK;
    }

private:
    template <class Visit>
    void ForEachStream(Visit&& visit) const {
        if (!kept_) return;
        for (CStorageEnumHelper element(kept_); element.Next();) {
            if (!element.IsStorage()) visit(element.GetName());
        }
    }

    ComPtr<IStorage> kept_;
    long index_ = -1;
    IDispatch* product_ = nullptr;
};

}  // namespace fixtara::bench
