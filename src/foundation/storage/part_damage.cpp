#include "foundation/storage/part_damage.h"

#include <algorithm>
#include <iterator>

namespace fixtara {

bool IsAbsenceOrDamage(HRESULT result) noexcept {
    constexpr HRESULT kAbsenceOrDamage[] = {
        STG_E_FILENOTFOUND,
        STG_E_PATHNOTFOUND,
        kFileNotFound,
        kNotFound,
        REGDB_E_CLASSNOTREG,
        CLASS_E_CLASSNOTAVAILABLE,
        E_NOINTERFACE,  // a class that a file names lacks the interface that its place asks for
        STG_E_DOCFILECORRUPT,
        STG_E_INVALIDHEADER,
        STG_E_OLDFORMAT,
        STG_E_OLDDLL,           // a record of a newer version than ours
        STG_E_INVALIDFUNCTION,  // a stream where a storage is wanted, or the other way round
        STG_E_INVALIDNAME,
        kInvalidData,
        kBadFormat,
        kFileCorrupt,
        kInvalidIndex,
        CTL_E_INVALIDPICTURE,
        E_INVALIDARG,  // a value that its property refuses
        E_FAIL,        // what the platform's picture readers answer for bytes they refuse
    };
    return std::ranges::find(kAbsenceOrDamage, result) != std::end(kAbsenceOrDamage);
}

}  // namespace fixtara
