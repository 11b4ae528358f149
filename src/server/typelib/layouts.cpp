// The records that cross our interfaces and the one that a product file stores, as hosts lay them out. A text is a
// pointer, 4 bytes in the 32-bit DLL and 8 in its 64-bit twin; a double is aligned to 8 in both (where the 32-bit
// ABI of Unix would align it to 4).

#include <cstddef>

#include "fixtara.h"

namespace fixtara {
namespace {

constexpr bool k32Bit = sizeof(void*) == 4;

static_assert(sizeof(tagVec3D) == 24);

static_assert(offsetof(_SPECTRUM, ColorTemperature) == 0);
static_assert(offsetof(_SPECTRUM, Type) == 8);
static_assert(offsetof(_SPECTRUM, Values) == 16, "the values are aligned to 8 behind the 4 bytes of the type");
static_assert(sizeof(_SPECTRUM) == 16 + 81 * sizeof(double));

static_assert(offsetof(LampSelectionData, ParamsVersion) == 0);
static_assert(offsetof(LampSelectionData, LampType) == (k32Bit ? 4 : 8));
static_assert(offsetof(LampSelectionData, DesignationType) == (k32Bit ? 8 : 16));
static_assert(offsetof(LampSelectionData, Manufacturer) == (k32Bit ? 12 : 24));
static_assert(offsetof(LampSelectionData, SocketType) == (k32Bit ? 16 : 32));
static_assert(offsetof(LampSelectionData, BallastType) == (k32Bit ? 20 : 40));
static_assert(offsetof(LampSelectionData, Power) == (k32Bit ? 24 : 48));
static_assert(offsetof(LampSelectionData, Voltage) == (k32Bit ? 32 : 56));
static_assert(sizeof(LampSelectionData) == (k32Bit ? 40 : 64));

static_assert(offsetof(tagAxisRotateParameters, dMin) == 8);
static_assert(sizeof(tagAxisRotateParameters) == 40);

// The "TLibAttr" stream of a product file holds these 32 bytes, the last two of them padding.
static_assert(offsetof(TLIBATTR, lcid) == 16);
static_assert(offsetof(TLIBATTR, syskind) == 20);
static_assert(offsetof(TLIBATTR, wMajorVerNum) == 24);
static_assert(offsetof(TLIBATTR, wMinorVerNum) == 26);
static_assert(offsetof(TLIBATTR, wLibFlags) == 28);
static_assert(sizeof(TLIBATTR) == 32);

}  // namespace
}  // namespace fixtara
