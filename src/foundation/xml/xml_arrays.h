// Arrays and blobs in XML. An array is an element with "lBound" and "uBound", and a child "Val" for each value.
#pragma once

#include <functional>
#include <optional>

#include "foundation/text/numbers.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {

XMLNode WriteArrayXML(const XMLNode& parent, const wchar_t* name, long lowerBound, std::size_t count,
                      const std::function<std::wstring(std::size_t)>& textAt);

// Hands each value's text to `take`, and answers the lower bound. The bounds size nothing: they are held against the
// children that are there, and fail with DISP_E_BADINDEX.
long ReadArrayXML(const XMLNode& element, const std::function<void(std::wstring_view)>& take);

XMLNode WriteSafeArrayXML(const XMLNode& parent, const wchar_t* name, const VARIANT& array, int decimals);

// An array of VARIANTs that hold the texts.
Variant ReadSafeArrayXML(const XMLNode& element);

// The child "Drr"; E_FAIL without one.
Variant ReadDrrArray(const XMLNode& parent);

// As the child "SATVolume", the only blob that is written.
void WriteBlobAsBase64(const XMLNode& parent, Bytes bytes);

std::vector<std::uint8_t> ReadBlobFromBase64(const XMLNode& element);

// From the child of that name; E_FAIL without one.
std::vector<std::uint8_t> ReadBlobFromBase64(const XMLNode& parent, const wchar_t* name);

}  // namespace fixtara
