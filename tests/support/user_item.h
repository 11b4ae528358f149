// A host's own kind of data item, which the tests register themselves.
#pragma once

#include <map>
#include <string>

#include "foundation/storage/persistence.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"
#include "foundation/xml/xml_node.h"
#include "support/host_item.h"
#include "support/records.h"

namespace fixtara {

inline constexpr CLSID kNoteClass{0x5c0ffee0, 1, 2, {3}};

// A host's own kind of data item. A negative number cannot be written.
class Note final : public HostItem<kNoteClass, CPersistStreamInitBase> {
public:
    explicit Note(long initial = 0) : number(initial) {}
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

    long number;
};

inline constexpr CLSID kKeeperClass{0x5c0ffee0, 1, 2, {4}};

// A host's own kind of data item that keeps the storage it was loaded from, as an object may until it is told to let
// it go, and reads its streams only when it is saved or exported. A new one holds the streams it is given.
class Keeper final : public StorageKeeper<kKeeperClass> {
public:
    using Streams = std::map<std::wstring, Record>;

    explicit Keeper(Streams streams = {}) : streams_(std::move(streams)) {}

    // Each stream as an element, with its name and its bytes as text.
    STDMETHODIMP ExportXML(IDispatch* document, IDispatch* parent, IDispatch**) noexcept override {
        return Guard([&] {
            const XMLNode keeper =
                XMLNode(As<IXMLDOMNode>(parent), As<IXMLDOMDocument>(document)).CreateChildElement(L"Keeper");
            for (const auto& [name, bytes] : Held()) {
                const XMLNode stream = keeper.CreateChildElement(L"Stream");
                stream.SetAttribute(L"Name", name);
                stream.SetAttribute(L"Bytes", std::wstring(bytes.begin(), bytes.end()));
            }
        });
    }
    STDMETHODIMP Save(IStorage* storage, BOOL) noexcept override {
        return Guard([&] {
            for (const auto& [name, bytes] : Held()) WriteAllBytes(CreateSubStream(storage, name), bytes);
        });
    }

    // The streams of the kept storage, read now; else those it was given.
    Streams Held() const {
        if (!kept) return streams_;
        Streams held;
        for (CStorageEnumHelper element(kept); element.Next();) {
            if (!element.IsStorage())
                held[element.GetName()] = ReadAllBytes(OpenSubStream(kept, element.GetName().c_str()));
        }
        return held;
    }

private:
    Streams streams_;
};

}  // namespace fixtara
