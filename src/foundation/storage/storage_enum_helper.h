// Walks the elements of a storage, and opens them for reading.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "com/owners.h"

namespace fixtara {

// A walk that answers no name twice comes to an end with the entries of its directory; this is a last bound for a
// storage that a host implements itself: no file that fits in a 32-bit process has more entries.
constexpr std::uint64_t kMostElements = std::uint64_t{1} << 24;

class CStorageEnumHelper {
public:
    explicit CStorageEnumHelper(IStorage* storage, std::uint64_t mostElements = kMostElements)
        : mostElements_(mostElements) {
        Attach(storage);
    }

    // A null storage has no elements; one that refuses to be walked throws its answer, here or at any step.
    void Attach(IStorage* storage);
    bool IsAttached() const noexcept { return enumerator_ != nullptr; }

    // Moves to the next element whose name begins with `prefix`. Every storage lists its elements once each, so a name
    // that comes again is damage, which would otherwise go on for ever: STG_E_DOCFILECORRUPT. Their order is the
    // platform's own, which differs from one platform to another.
    bool Next(std::wstring_view prefix = {});

    // False at the end, and for an element that does not open.
    bool NextStorage(ComPtr<IStorage>& storage);
    bool NextStream(ComPtr<IStream>& stream);

    const std::wstring& GetName() const noexcept { return name_; }
    // What the storage told of the element, without its name.
    const STATSTG& GetStat() const noexcept { return stat_; }
    bool IsStorage() const noexcept { return stat_.type == STGTY_STORAGE; }
    bool IsStream() const noexcept { return stat_.type == STGTY_STREAM; }
    ComPtr<IStorage> OpenStorage() const;
    ComPtr<IStream> OpenStream() const;

private:
    bool Fetch();
    bool NextOfType(DWORD type);

    ComPtr<IStorage> storage_;
    ComPtr<IEnumSTATSTG> enumerator_;
    std::wstring name_;
    STATSTG stat_{};
    std::uint64_t mostElements_, fetched_ = 0;
    std::unordered_set<std::wstring> named_;
};

// Removes every element whose name begins with `prefix`. An object that is saved where it was saved before does so
// first, or the children it has lost since would come back with the next load.
void DestroyElements(IStorage* storage, std::wstring_view prefix);

}  // namespace fixtara
