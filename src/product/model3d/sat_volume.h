// The body of a model: ACIS SAT text, or a blob of the host's behind a prefix.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/archive/archive_base.h"

namespace fixtara {

using SATVolume = std::vector<std::uint8_t>;

constexpr std::string_view g_GeomBlobPrefix = "TrxHuddleGeom";

bool HasGeometryPrefix(const SATVolume& volume) noexcept;

// The whole medium. Loading refuses text that is no ACIS of a version we know, and supplies a missing end marker.
void SerializeSATVolume(CArchiveBase& archive, SATVolume& volume);

}  // namespace fixtara
