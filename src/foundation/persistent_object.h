// What all eight creatable classes have: two chains of interfaces, a storage form, an XML form and a version.
#pragma once

#include "com/dispatch.h"
#include "com/object.h"
#include "com/object_safety.h"
#include "com/property.h"
#include "foundation/storage/persistence.h"
#include "foundation/xml/xml_attributes.h"
#include "foundation/xml/xml_file.h"
#include "typelib/interfaces.h"

namespace fixtara {

template <class Coclass, class Custom, class Dual, class... Parts>
class PersistentObject
    : public CFXDXMLConverter<Object<Custom, Dispatch<Dual>, CPersistStorageBase, ObjectSafety, Parts...>> {
public:
    STDMETHODIMP GetClassID(CLSID* out) noexcept final { return Get(ClassId(), out); }

protected:
    explicit PersistentObject(Version current) : version_(current) {}

    CLSID ClassId() const noexcept final { return __uuidof(Coclass); }
    CFXDVersionInfoHolder& VersionInfo() noexcept final { return version_; }

    CFXDVersionInfoHolder version_;
};

}  // namespace fixtara
