#include "foundation/xml/xml_attributes.h"

namespace fixtara {

const XMLAttributes& XMLAttributes::Field(const wchar_t* name, long& value) const {
    reading_ ? void(element_.GetAttributeInt(name, value)) : element_.SetAttribute(name, value);
    return *this;
}

const XMLAttributes& XMLAttributes::Field(const wchar_t* name, double& value) const {
    reading_ ? void(element_.GetAttributeDouble(name, value)) : element_.SetAttribute(name, value, decimals_);
    return *this;
}

const XMLAttributes& XMLAttributes::Field(const wchar_t* name, std::wstring& value) const {
    reading_ ? void(element_.GetAttributeString(name, value)) : element_.SetAttribute(name, value);
    return *this;
}

const XMLAttributes& XMLAttributes::Field(const std::array<const wchar_t*, 3>& names, tagVec3D& value) const {
    return Field(names[0], value.m_X).Field(names[1], value.m_Y).Field(names[2], value.m_Z);
}

const XMLAttributes& XMLAttributes::Flag(const wchar_t* name, long& value) const {
    reading_ ? void(element_.GetAttributeBool(name, value)) : element_.SetAttribute(name, value);
    return *this;
}

const XMLAttributes& XMLAttributes::Field(const wchar_t* name, long& value, long missing) const {
    if (reading_) value = missing;
    return Field(name, value);
}

const XMLAttributes& XMLAttributes::WriteOnly(const wchar_t* name, long value) const {
    return reading_ ? *this : Field(name, value);
}

}  // namespace fixtara
