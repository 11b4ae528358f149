#include "product/filter/filter_relation_obj.h"

namespace fixtara {
namespace {

constexpr wchar_t kIds[] = L"FilterObjIDs";
constexpr wchar_t kId[] = L"FilterID";

}  // namespace

// 0 stands for no filter, so it is never listed.
STDMETHODIMP CFilterRelationObj::AddFilterObjID(long filterId) noexcept {
    if (filterId == 0) return E_POINTER;
    return Guard([&] {
        if (std::ranges::find(filterIds_, filterId) == filterIds_.end()) filterIds_.push_back(filterId);
    });
}

// What a file lists is taken as it stands, repeated IDs and zeros too.
void CFilterRelationObj::Serialize(CArchiveBase& archive) {
    archive.Fields(id_, leoId_);
    archive.Items(filterIds_, sizeof(long), [&](long& filterId) { archive.Fields(filterId); });
}

XMLNode CFilterRelationObj::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = parent.CreateChildElement(L"FilterRelationObj");
    element.SetAttribute(L"ID", id_);
    element.SetAttribute(L"LeoID", leoId_);
    const XMLNode ids = element.CreateChildElement(kIds);
    for (const long id : filterIds_) ids.CreateChildElement(kId).SetAttribute(L"ID", id);
    version_.ExportXML(element);
    return element;
}

// Adds to the list that the relation has.
void CFilterRelationObj::ImportXMLNode(const XMLNode& element) {
    element.GetAttributeInt(L"ID", id_);
    element.GetAttributeInt(L"LeoID", leoId_);
    for (const XMLNode& child : element.ChildElements()) {
        const std::wstring name = child.Name();
        if (name.starts_with(CFXDVersionInfoHolder::kName)) version_.ImportXML(child);
        if (!name.starts_with(kIds)) continue;
        for (const XMLNode& entry : child.ChildElements()) {
            long id = 0;
            if (entry.Name().starts_with(kId) && entry.GetAttributeInt(L"ID", id) && id != 0) Check(AddFilterObjID(id));
        }
    }
}

}  // namespace fixtara
