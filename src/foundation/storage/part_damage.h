// What a load passes over: a part of a file that is not there, or that is damaged. Every other failure fails the load,
// or a host that saves would write the product back without the part.
#pragma once

#include "com/error.h"

namespace fixtara {

// Whether an answer tells that a part is not there (no such element or class) or is damaged (bytes that the
// platform's reader or ours refuse). Any other answer tells nothing of the part: a medium that is denied, locked,
// pending, unreadable or gone, and running out of memory or of depth.
bool IsAbsenceOrDamage(HRESULT result) noexcept;

// For a part of a file, which a load leaves out when it is absent or damaged; tells whether it is there.
inline bool TolerateDamage(HRESULT result) {
    if (FAILED(result) && !IsAbsenceOrDamage(result)) Throw(result);
    return SUCCEEDED(result);
}

template <class Body>
bool AttemptPart(Body&& body) {
    return TolerateDamage(Guard(body));
}

}  // namespace fixtara
