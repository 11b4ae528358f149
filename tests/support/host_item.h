// What every host's own kind of data item answers of its place in a product, and the storage that such an item keeps
// from its load, as an object may until it is told to let it go. The tests and the benchmark register such items.
#pragma once

#include "com/class_factory.h"
#include "com/property.h"
#include "typelib/interfaces.h"

namespace fixtara {

template <const CLSID& kClass, class... Persistence>
class HostItem : public Object<IUserDataItem, Persistence...> {
public:
    STDMETHODIMP get_Product(IDispatch** out) noexcept override { return HandOut(product, out); }
    STDMETHODIMP put_Product(IDispatch* value) noexcept override { return Put(product, value); }
    STDMETHODIMP get_index(long* out) noexcept override { return Get(index, out); }
    STDMETHODIMP put_index(long value) noexcept override { return Put(index, value); }
    STDMETHODIMP GetClassID(CLSID* out) noexcept override { return Get(kClass, out); }

    long index = -1;
    IDispatch* product = nullptr;
};

// Loads by keeping the storage; what it saves and exports of it is its own.
template <const CLSID& kClass>
class StorageKeeper : public HostItem<kClass, IPersistStorage> {
public:
    STDMETHODIMP ImportXML(IDispatch*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP IsDirty() noexcept override { return S_FALSE; }
    STDMETHODIMP InitNew(IStorage*) noexcept override { return S_OK; }
    STDMETHODIMP Load(IStorage* storage) noexcept override {
        kept = storage;
        return S_OK;
    }
    STDMETHODIMP SaveCompleted(IStorage*) noexcept override { return S_OK; }
    STDMETHODIMP HandsOffStorage() noexcept override {
        kept.Reset();
        return S_OK;
    }

    ComPtr<IStorage> kept;
};

}  // namespace fixtara
