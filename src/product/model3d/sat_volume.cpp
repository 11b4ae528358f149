/*
 * Reads and writes the body of a model as raw bytes, and on loading checks as ACIS text what lacks
 * the host's prefix.
 */
#include "product/model3d/sat_volume.h"

#include "foundation/text/numbers.h"

namespace fixtara {
namespace {

constexpr std::string_view kEndMarker = "\r\nEnd-of-ACIS-data";
constexpr long kNewestAcisVersion = 1600;

std::string_view TextOf(const SATVolume& volume) noexcept {
    return {reinterpret_cast<const char*>(volume.data()), volume.size()};
}

void CheckAcisText(SATVolume& volume) {
    const std::string_view text = TextOf(volume);
    const auto contains = [&](std::string_view word) { return text.find(word) != text.npos; };
    Require(contains("ACIS") || contains("AutoCAD"), kFileCorrupt);

    // Text that begins "700 0 1 0" gives version 700, and text without a space is parsed whole.
    // Zero and anything above 1600 are refused.
    const std::string_view firstWord = text.substr(0, text.find(' '));
    const long version = ParseLong(std::wstring(firstWord.begin(), firstWord.end()));
    Require(version != 0 && version <= kNewestAcisVersion, STG_E_OLDDLL);

    // Must stay last: the insertion may move the bytes, and `text`, a view of them, would then
    // dangle.
    if (!contains(kEndMarker)) volume.insert(volume.end(), kEndMarker.begin(), kEndMarker.end());
}

}  // namespace

bool HasGeometryPrefix(const SATVolume& volume) noexcept { return TextOf(volume).starts_with(g_GeomBlobPrefix); }

void SerializeSATVolume(CArchiveBase& archive, SATVolume& volume) {
    if (!archive.IsLoading()) return archive.Values(std::span(volume));
    volume = archive.ReadAllBytes();
    if (volume.size() >= g_GeomBlobPrefix.size() && !HasGeometryPrefix(volume)) CheckAcisText(volume);
}

}  // namespace fixtara
