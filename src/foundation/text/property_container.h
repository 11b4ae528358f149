// Entries under keys. Loading adds to what a container holds: a key that is there already keeps its entry.
#pragma once

#include <map>

#include "foundation/archive/archive_base.h"

namespace fixtara {

template <class Key, class Entry>
class CPropertyContainerBase {
public:
    Entry& FindOrCreateEntry(const Key& key) { return entries_[key]; }

protected:
    // A count, then each key with what `serialize` makes of its entry. `entryFor` finds the entry to load into.
    template <class Serialize, class EntryFor>
    void SerializeEach(CArchiveBase& archive, Serialize&& serialize, EntryFor&& entryFor) {
        auto stored = entries_.begin();
        for (std::size_t left = archive.Count(entries_.size(), sizeof(long)); left > 0; --left) {
            Key key = archive.IsLoading() ? Key() : stored->first;
            archive.Fields(key);
            serialize(archive.IsLoading() ? entryFor(key) : (stored++)->second);
        }
    }

    template <class Serialize>
    void SerializeKeepingPresent(CArchiveBase& archive, Serialize&& serialize) {
        Entry dropped;
        SerializeEach(archive, serialize,
                      [&](const Key& key) -> Entry& { return entries_.contains(key) ? dropped : entries_[key]; });
    }

    std::map<Key, Entry> entries_;
};

}  // namespace fixtara
