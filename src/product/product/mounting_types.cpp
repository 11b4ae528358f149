/*
 * Translates mounting types to and from names and finds their reference planes, all by walking one
 * table from the top.
 */
#include "product/product/mounting_types.h"

namespace fixtara {
namespace {

// The rows must stay in the order of rising bits, since ReferencePlaneOf stops at the first that
// fits.
constexpr struct {
    long type;
    std::wstring_view name;
    long plane;
} kMountingTypes[] = {
    {MT_SURFACEMOUNTED, L"Surfacemounted", RP_CEILING},
    {MT_STANDING, L"Standing", RP_FLOOR},
    {MT_WALLMOUNTED, L"Wallmounted", RP_WALL},
    {MT_RECESSED, L"Recessed", RP_CEILING},
    {MT_PENDANT, L"Pendant", RP_CEILING},
    {MT_TABLESTANDING, L"Tablestanding", RP_WORKINGPLANE},
    {MT_WALLRECESSED, L"Wallrecessed", RP_WALL},
    {MT_FLOORRECESSED, L"Floorrecessed", RP_FLOOR},
    {MT_PYLON_ANNEXE, L"Pylonannexe", RP_PYLON},
    {MT_PYLON_TOP, L"Pylontop", RP_PYLON},
    {MT_CABLESPANNED, L"Cablespanned", RP_CEILING},
    {MT_FLOODLIGHT, L"Floodlight", RP_CEILING},
};

}  // namespace

std::wstring_view MountingTypeToName(long type) noexcept {
    for (const auto& row : kMountingTypes) {
        if (row.type == type) return row.name;
    }
    return L"None";
}

long MountingTypeFromName(std::wstring_view name) noexcept {
    for (const auto& row : kMountingTypes) {
        // A longer text such as "Recessed 600" still gives MT_RECESSED. No name begins another, so
        // order does not matter here.
        if (name.starts_with(row.name)) return row.type;
    }
    return MT_NONE;
}

long ReferencePlaneOf(long mountingTypes, long otherwise) noexcept {
    for (const auto& row : kMountingTypes) {
        // MT_STANDING | MT_WALLMOUNTED gives RP_FLOOR.
        if (mountingTypes & row.type) return row.plane;
    }
    return otherwise;
}

}  // namespace fixtara
