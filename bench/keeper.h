// A host's own kind of data item, which the benchmark registers itself.
#pragma once

#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"
#include "foundation/xml/xml_node.h"
#include "support/host_item.h"

namespace fixtara::bench {

inline constexpr CLSID kKeeperClass{0x5c0ffee0, 1, 2, {5}};

// It keeps the storage it was loaded from, as an object may until it is told to let it go, and copies that storage's
// streams into each save. Its XML counts them.
class Keeper final : public StorageKeeper<kKeeperClass> {
public:
    STDMETHODIMP ExportXML(IDispatch* document, IDispatch* parent, IDispatch**) noexcept override {
        return Guard([&] {
            long streams = 0;
            ForEachStream([&](const std::wstring&) { ++streams; });
            XMLNode(As<IXMLDOMNode>(parent), As<IXMLDOMDocument>(document))
                .CreateChildElement(L"Keeper")
                .SetAttribute(L"Streams", streams);
        });
    }
    STDMETHODIMP Save(IStorage* storage, BOOL) noexcept override {
        return Guard([&] {
            ForEachStream([&](const std::wstring& name) {
                WriteAllBytes(CreateSubStream(storage, name), ReadAllBytes(OpenSubStream(kept, name.c_str())));
            });
        });
    }

private:
    template <class Visit>
    void ForEachStream(Visit&& visit) const {
        if (!kept) return;
        for (CStorageEnumHelper element(kept); element.Next();) {
            if (!element.IsStorage()) visit(element.GetName());
        }
    }
};

}  // namespace fixtara::bench
