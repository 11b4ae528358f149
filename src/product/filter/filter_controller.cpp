/*
 * Keeps filters and relations in two separate lists and joins them only at lookup. A lookup takes
 * the emitter's ID, finds the first relation with that LeoID, asks it for the filter ID at the
 * index, and searches the filters for that ID. The IDs are not compared when children are added or
 * loaded, so either list may be filled first. Storage and XML carry the two lists under names of
 * their own.
 */
#include "product/filter/filter_controller.h"

namespace fixtara {
namespace {

constexpr wchar_t kFilterPrefix[] = L"FilterObj";
constexpr wchar_t kRelationPrefix[] = L"FilterRelationObj";
constexpr wchar_t kFilterList[] = L"FilterItems";
constexpr wchar_t kRelationList[] = L"FilterRelations";

long LightEmittingObjID(ILightEmittingObj* emitter) {
    Require(emitter != nullptr, E_POINTER);
    long id = 0;
    Check(As<ILightEmittingObj7>(emitter)->get_ID(&id));
    return id;
}

}  // namespace

// The same child may be added twice, and then stands twice.
template <class I>
HRESULT CFilterController::Add(ChildList<I>& list, IUnknown* child) noexcept {
    if (!child) return E_POINTER;
    return Guard([&] {
        // An object without the interface is refused here, before the link or the list changes.
        const auto added = As<I>(child);
        added->put_FilterController(this);
        list.Add(added);
    });
}

IFilterRelationObj* CFilterController::FirstRelationOf(long leoId) const {
    for (IFilterRelationObj* relation : relations_) {
        long id = 0;
        // A relation whose ID cannot be read is passed over, not reported.
        if (SUCCEEDED(relation->get_LeoID(&id)) && id == leoId) return relation;
    }
    return nullptr;
}

// An empty catalogue has no filter for any object; a full one fails for an object that it does not know.
STDMETHODIMP CFilterController::get_NrFilterForLightEmittingObj(ILightEmittingObj* emitter, long* out) noexcept {
    if (!out) return E_POINTER;
    return Guard([&] {
        // Comes before the test for an empty catalogue, so a null emitter fails even there.
        const long id = LightEmittingObjID(emitter);
        if (filters_.empty() || relations_.empty()) return Get(0, out);
        IFilterRelationObj* relation = FirstRelationOf(id);
        return relation ? relation->get_NrRelations(out) : E_FAIL;
    });
}

STDMETHODIMP CFilterController::get_FilterForLightEmittingObj(ILightEmittingObj* emitter, long index,
                                                              IFilterObj** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guard([&] {
        const long id = LightEmittingObjID(emitter);
        long count = 0;
        // An object without a relation also ends as kInvalidIndex, and so does index 0 in an empty
        // catalogue, where the count is 0.
        if (FAILED(get_NrFilterForLightEmittingObj(emitter, &count)) || index < 0 || index >= count)
            return kInvalidIndex;
        IFilterRelationObj* relation = FirstRelationOf(id);
        Require(relation != nullptr, E_FAIL);
        long filterId = 0;
        Check(relation->get_FilterObjID(index, &filterId));
        for (IFilterObj* filter : filters_) {
            long each = 0;
            // Of two filters with the same ID, the one that stands first is handed out.
            if (SUCCEEDED(filter->get_ID(&each)) && each == filterId) return HandOut(filter, out);
        }
        // The relation names an ID that no filter in the catalogue has.
        return E_FAIL;
    });
}

// A child that does not load is left out.
void CFilterController::LoadElements(IStorage* storage) {
    LoadFromContentsStream(storage);
    // Loaded children do not pass through Add, so the link to the catalogue is set here.
    filters_.LoadStorages(storage, kFilterPrefix, [&](IFilterObj* filter) { filter->put_FilterController(this); });
    relations_.LoadStorages(storage, kRelationPrefix,
                            [&](IFilterRelationObj* relation) { relation->put_FilterController(this); });
}

// Every child is tried, and the first that could not be saved is reported.
void CFilterController::SaveElements(IStorage* storage, BOOL sameAsLoad) {
    SaveToContentsStream(storage);
    FirstFailure steps;
    steps.Run([&] { filters_.SaveStorages(storage, kFilterPrefix, sameAsLoad); });
    steps.Run([&] { relations_.SaveStorages(storage, kRelationPrefix, sameAsLoad); });
    steps.Report();
}

XMLNode CFilterController::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = parent.CreateChildElement(L"FilterController");
    filters_.ExportXML(element.CreateChildElement(kFilterList));
    relations_.ExportXML(element.CreateChildElement(kRelationList));
    version_.ExportXML(element);
    return element;
}

// Adds to the lists that the catalogue has.
void CFilterController::ImportXMLNode(const XMLNode& element) {
    const auto importEach = [](const XMLNode& list, const wchar_t* prefix, auto&& add) {
        for (const XMLNode& entry : list.ChildElements()) {
            // Entries under other names are skipped, but one that cannot be added ends the import,
            // and those added before it stay in the list.
            if (entry.Name().starts_with(prefix)) Check(add(entry));
        }
    };
    for (const XMLNode& child : element.ChildElements()) {
        const std::wstring name = child.Name();
        if (name.starts_with(CFXDVersionInfoHolder::kName)) version_.ImportXML(child);
        if (name.starts_with(kFilterList)) {
            importEach(child, kFilterPrefix, [&](const XMLNode& entry) {
                // The temporary that ImportChild returns lives until AddFilterObj is done, so the
                // raw pointer stays valid during the call.
                return AddFilterObj(entry.ImportChild<FilterObj, IFilterObj>().Get());
            });
        }
        if (name.starts_with(kRelationList)) {
            importEach(child, kRelationPrefix, [&](const XMLNode& entry) {
                return AddFilterRelationObj(entry.ImportChild<FilterRelationObj, IFilterRelationObj>().Get());
            });
        }
    }
}

}  // namespace fixtara
