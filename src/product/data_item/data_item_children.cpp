/*
 * Fills a data item with emitters and child items and keeps the links back to it in step. An add
 * queries for the interface, puts the object in its list and then adopts it. Emitters read from a
 * photometric file come in through the same AddEmitter.
 */
#include "product/data_item/data_item.h"

#include "foundation/storage/files.h"
#include "photometry/import/import.h"
#include "product/data_item/imported_emitter.h"
#include "product/data_item/nesting.h"

namespace fixtara {

void CDataItem::AdoptEmitter(const EmitterList& list, ILightEmittingObj2* emitter) noexcept {
    emitter->put_DataItem(this);
    // Compares addresses, so `list` must be the member itself: a copy of emergency_ would count as
    // normal.
    emitter->put_IsEmergency(&list == &emergency_);
}

HRESULT CDataItem::AddEmitter(EmitterList& list, IUnknown* emitter) noexcept {
    if (!emitter) return E_POINTER;
    return Guard([&] {
        const auto added = As<ILightEmittingObj2>(emitter);
        list.Add(added);
        AdoptEmitter(list, added);
        type_ = DT_LUMINAIRE;
    });
}

HRESULT CDataItem::RemoveEmitter(EmitterList& list, long index) noexcept {
    const HRESULT result = list.Remove(index);
    if (SUCCEEDED(result) && !HasEmitters()) type_ = DT_NONE;
    return result;
}

STDMETHODIMP CDataItem::LoadFile(BSTR path) noexcept {
    return Guard([&] {
        RequireExistingFile(path);
        CTextFile file(path);
        const LuminairePutInGraphs::CPhotometricReading reading(file);
        reading.Fill(Unknown());
        // Reads etaBelow_ after the item is filled. A value of 99.5 gives LDT_DIRECT, 50 gives
        // LDT_DIRECT_INDIRECT and 0.5 gives LDT_INDIRECT.
        const ImportedEmitter emitter(etaBelow_);
        Check(AddEmitter(normal_, emitter.object));
        reading.Fill(emitter.object.Get());
    });
}

void CDataItem::AdoptChild(IDataItem7* child) noexcept {
    child->put_DataItemParent(this);
    // While this item has no product, a CDataItem child refuses the null; put_Product passes the
    // product down later.
    child->put_Product(product_.Get());
}

HRESULT CDataItem::AddChild(IUnknown* item) noexcept {
    if (!item) return E_POINTER;
    return Guard([&] {
        const auto child = As<IDataItem7>(item);
        // Checked before the list changes, so a refused child leaves the item as it was.
        RequireRoomBelow(child, Unknown());
        children_.Add(child);
        AdoptChild(child);
        SetAdvancedJointMode();
    });
}

STDMETHODIMP CDataItem::put_Product(IProduct* product) noexcept {
    if (!product) return E_INVALIDARG;
    product_.Set(product);
    for (IDataItem7* child : children_) child->put_Product(product);
    return S_OK;
}

STDMETHODIMP CDataItem::put_DataItemParent(IDataItem* parent) noexcept {
    return Guard([&] {
        RequireNotAbove(Unknown(), parent);
        return parent_.Put(parent);
    });
}

}  // namespace fixtara
