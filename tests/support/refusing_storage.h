// A host's storage that refuses one call, or every call from one on, of the kinds a test counts.
#pragma once

#include <set>

#include "com/com_ptr.h"

namespace fixtara {

// A walk is kList as it begins, and kNext at each step.
enum class StorageCall { kCreate, kWrite, kDestroy, kList, kNext, kOpen, kStat };

struct Refusals {
    std::set<StorageCall> counted;
    unsigned refused = 0;     // which of the counted calls is refused, the first being 1; 0 for none
    bool fromThenOn = false;  // every counted call after it is refused too, as on a medium that is full
    bool madeFirst = false;   // a refused creation makes its element before it fails, as a writer that fails halfway
    HRESULT answer = STG_E_MEDIUMFULL;

    unsigned calls = 0;          // counted calls tried
    unsigned firstCreation = 0;  // the number of the first counted call that was a creation
    unsigned changesAfter = 0;   // creations, writes and destroys tried after the first refusal
    bool Refused() const noexcept { return refused != 0 && calls >= refused; }
};

// Writes are a stream's Write and SetSize and a storage's SetClass and Commit.
ComPtr<IStorage> RefusingStorage(IStorage* storage, Refusals& refusals);

}  // namespace fixtara
