// Which filters fit one light emitting object: its ID, and the IDs of the filters.
#pragma once

#include <vector>

#include "foundation/persistent_object.h"
#include "product/filter/filter_place.h"

namespace fixtara {

class CFilterRelationObj final
    : public FilterPlaceMethods<PersistentObject<FilterRelationObj, IFilterRelationObj, IFilterRelationObjDisp>> {
public:
    CFilterRelationObj() : FilterPlaceMethods(Version{1, 10}) {}

    STDMETHODIMP get_ID(long* out) noexcept override { return Get(id_, out); }
    STDMETHODIMP put_ID(long value) noexcept override { return Put(id_, value, kNotNegative); }
    STDMETHODIMP get_LeoID(long* out) noexcept override { return Get(leoId_, out); }
    STDMETHODIMP put_LeoID(long value) noexcept override { return Put(leoId_, value, kNotNegative); }

    // The filters, by their IDs: each once, in the order they were added.
    STDMETHODIMP get_NrRelations(long* out) noexcept override { return GetCount(filterIds_, out); }
    STDMETHODIMP get_FilterObjID(long index, long* out) noexcept override {
        return GetAtOrZero(filterIds_, index, out);
    }
    STDMETHODIMP AddFilterObjID(long filterId) noexcept override;
    STDMETHODIMP RemoveFilterObjID(long filterId) noexcept override {
        std::erase(filterIds_, filterId);
        return S_OK;
    }

private:
    void Serialize(CArchiveBase& archive) override;
    XMLNode ExportXMLNode(const XMLNode& parent) override;
    void ImportXMLNode(const XMLNode& element) override;

    long id_ = 0, leoId_ = 0;
    std::vector<long> filterIds_;
};

}  // namespace fixtara
