// The filter catalogue of a product: its filters, and which of them fit each light emitting object.
#pragma once

#include "foundation/persistent_object.h"
#include "foundation/storage/child_list.h"

namespace fixtara {

// The COM object that holds the catalogue. The accessors by index exist twice, for the typed
// interface and for IDispatch, and both forms work on the same list. An index is a position in a
// list, not an ID: relations refer to filters by ID, so a filter may change its position without
// touching them.
class CFilterController final : public PersistentObject<FilterController, IFilterController, IFilterControllerDisp> {
public:
    // A new catalogue starts at version 1.10; ImportXMLNode may replace that with the one in the
    // element.
    CFilterController() : PersistentObject(Version{1, 10}) {}

    STDMETHODIMP get_NrFilterObj(long* out) noexcept override { return GetCount(filters_, out); }
    STDMETHODIMP get_FilterObj(long index, IFilterObj** out) noexcept override { return filters_.Get(index, out); }
    STDMETHODIMP get_FilterObj(long index, IDispatch** out) noexcept override { return filters_.Get(index, out); }
    STDMETHODIMP AddFilterObj(IFilterObj* filter) noexcept override { return Add(filters_, filter); }
    // Add queries for IFilterObj, so an IDispatch of some other object fails and is not listed.
    STDMETHODIMP AddFilterObj(IDispatch* filter) noexcept override { return Add(filters_, filter); }
    // Relations that name the filter stay. Looking it up through them then fails, unless another
    // filter has the same ID.
    STDMETHODIMP RemoveFilterObj(long index) noexcept override { return filters_.Remove(index); }

    STDMETHODIMP get_NrFilterRelationObj(long* out) noexcept override { return GetCount(relations_, out); }
    STDMETHODIMP get_FilterRelationObj(long index, IFilterRelationObj** out) noexcept override {
        return relations_.Get(index, out);
    }
    STDMETHODIMP get_FilterRelationObj(long index, IDispatch** out) noexcept override {
        return relations_.Get(index, out);
    }
    STDMETHODIMP AddFilterRelationObj(IFilterRelationObj* relation) noexcept override {
        return Add(relations_, relation);
    }
    STDMETHODIMP AddFilterRelationObj(IDispatch* relation) noexcept override { return Add(relations_, relation); }
    STDMETHODIMP RemoveFilterRelationObj(long index) noexcept override { return relations_.Remove(index); }

    // Only the first relation of a light emitting object counts.
    STDMETHODIMP get_NrFilterForLightEmittingObj(ILightEmittingObj* emitter, long* out) noexcept override;
    STDMETHODIMP get_FilterForLightEmittingObj(ILightEmittingObj* emitter, long index,
                                               IFilterObj** out) noexcept override;
    // The lookup works only through the typed interface; these forms leave the output untouched.
    STDMETHODIMP get_NrFilterForLightEmittingObj(IDispatch*, long*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_FilterForLightEmittingObj(IDispatch*, long, IDispatch**) noexcept override { return E_NOTIMPL; }

    // The owner.
    STDMETHODIMP get_Product(IProduct** out) noexcept override { return HandOut(product_.Get(), out); }
    STDMETHODIMP put_Product(IProduct* product) noexcept override { return product_.Put(product); }

private:
    // Shared by the four Add methods; `list` decides which interface `child` must have.
    template <class I>
    HRESULT Add(ChildList<I>& list, IUnknown* child) noexcept;
    // Null when no relation fits. The pointer comes from relations_ without a reference of its
    // own.
    IFilterRelationObj* FirstRelationOf(long leoId) const;

    // The catalogue has no fields of its own to record; its content is in the children.
    void Serialize(CArchiveBase&) override {}
    void LoadElements(IStorage* storage) override;
    void SaveElements(IStorage* storage, BOOL sameAsLoad) override;
    XMLNode ExportXMLNode(const XMLNode& parent) override;
    void ImportXMLNode(const XMLNode& element) override;

    ChildList<IFilterObj> filters_;
    ChildList<IFilterRelationObj> relations_;
    BackLink<IProduct> product_;
};

}  // namespace fixtara
