// How far a joint may be turned about the axes X, Y and Z, in degrees.
#pragma once

#include <array>

#include "foundation/archive/archive_base.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {

using RotateParams = std::array<tagAxisRotateParameters, 3>;

// Of the stream, and of the element.
constexpr wchar_t kRotateParams[] = L"RotateParams";

inline void SerializeRotateParams(CArchiveBase& archive, RotateParams& params) { archive.Fields(params); }
void ExportRotateParamsXML(RotateParams params, const XMLNode& parent);
void ImportRotateParamsXML(RotateParams& params, const XMLNode& element);

}  // namespace fixtara
