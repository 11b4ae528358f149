/*
 * Finds the class object behind a class identifier in one constant table, which registration walks
 * as well. The search takes its table as an argument, parses each identifier text as it goes and
 * ends at the first match, whose QueryInterface has the last word.
 */
#include "server/object_map.h"

#include "com/class_factory.h"
#include "emission/lamp/lamp_data.h"
#include "emission/light_emitting_obj/light_emitting_obj.h"
#include "emission/photometric_obj/photometric_obj.h"
#include "product/data_item/data_item.h"
#include "product/filter/filter_controller.h"
#include "product/filter/filter_obj.h"
#include "product/filter/filter_relation_obj.h"
#include "product/product/product.h"

namespace fixtara {

CLSID ClassEntry::ClassId() const {
    CLSID classId;
    // A malformed text throws here, so callers need a Guard around them.
    Check(IIDFromString(classIdText, &classId));
    return classId;
}

std::span<const ClassEntry> ObjectMap() noexcept {
    // Static storage keeps the returned span valid after the call.
    static constexpr ClassEntry kClasses[] = {
        {L"Product", L"{1CB11142-62C6-11D4-A254-0060086E6D73}", ClassFactory<CProduct>::Instance},
        {L"DataItem", L"{1CB11144-62C6-11D4-A254-0060086E6D73}", ClassFactory<CDataItem>::Instance},
        {L"LightEmittingObj", L"{1CB11147-62C6-11D4-A254-0060086E6D73}", ClassFactory<CLightEmittingObj>::Instance},
        {L"PhotometricObj", L"{1CB11149-62C6-11D4-A254-0060086E6D73}", ClassFactory<CPhotometricObj>::Instance},
        {L"LampData", L"{1CB1114B-62C6-11D4-A254-0060086E6D73}", ClassFactory<CLampData>::Instance},
        {L"FilterController", L"{5DEB2215-5031-469f-ADD1-F1AE5D8BB3EA}", ClassFactory<CFilterController>::Instance},
        {L"FilterObj", L"{996A384B-DE27-43f8-B6A2-BFF7699086E0}", ClassFactory<CFilterObj>::Instance},
        {L"FilterRelationObj", L"{2BDD7C17-AD1B-4cdf-9284-7F81830EB736}", ClassFactory<CFilterRelationObj>::Instance},
    };
    return kClasses;
}

HRESULT GetClassObject(std::span<const ClassEntry> classes, REFCLSID classId, REFIID iid, void** out) noexcept {
    // Without a place for the answer nothing is tried; otherwise it is nulled before the search,
    // so an unknown class leaves null behind.
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guard([&] {
        for (const ClassEntry& entry : classes) {
            // Parsed identifiers are compared, so small and capital letters in the text make no
            // difference.
            if (entry.ClassId() == classId) return entry.classObject().QueryInterface(iid, out);
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    });
}

}  // namespace fixtara
