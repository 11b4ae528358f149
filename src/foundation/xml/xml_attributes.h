// The attributes of an element, listed once for the writer and the reader.
#pragma once

#include <array>

#include "foundation/xml/xml_node.h"
#include "typelib/interfaces.h"

namespace fixtara {

// When reading, a missing attribute leaves its field as it is, and no value is tested.
class XMLAttributes {
public:
    static XMLAttributes Writer(const XMLNode& element, int decimals = kXMLDecimals) {
        return {element, false, decimals};
    }
    static XMLAttributes Reader(const XMLNode& element) { return {element, true, 0}; }

    bool IsReading() const noexcept { return reading_; }

    const XMLAttributes& Field(const wchar_t* name, long& value) const;
    const XMLAttributes& Field(const wchar_t* name, double& value) const;
    const XMLAttributes& Field(const wchar_t* name, std::wstring& value) const;
    const XMLAttributes& Field(const std::array<const wchar_t*, 3>& names, tagVec3D& value) const;

    // Written as it is, and read as 0 or 1.
    const XMLAttributes& Flag(const wchar_t* name, long& value) const;

    // Reads as `missing` when it is not there.
    const XMLAttributes& Field(const wchar_t* name, long& value, long missing) const;

    // For those who read the file by other means.
    const XMLAttributes& WriteOnly(const wchar_t* name, long value) const;

private:
    XMLAttributes(XMLNode element, bool reading, int decimals)
        : element_(std::move(element)), reading_(reading), decimals_(decimals) {}

    XMLNode element_;
    bool reading_;
    int decimals_;
};

}  // namespace fixtara
