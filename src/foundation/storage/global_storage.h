// Bytes in a movable memory block, which is what streams, compound files in memory and the clipboard work on.
#pragma once

#include "com/owners.h"
#include "foundation/archive/archive_base.h"

namespace fixtara {

// A stream or storage that was opened on the block must be released before it.
class CGlobalStorage {
public:
    // The compound file of an object, with its class identifier in the root.
    static CGlobalStorage FromObject(IUnknown* object, BOOL sameAsLoad);

    // Only a one-dimensional array of bytes will do.
    static CGlobalStorage FromSafeArray(const VARIANT* bytes);

    HGLOBAL Get() const noexcept { return block_.Get(); }
    [[nodiscard]] HGLOBAL Detach() noexcept { return block_.Detach(); }
    std::size_t Size() const noexcept { return block_ ? GlobalSize(block_.Get()) : 0; }
    LockedBytes Lock() const { return LockedBytes(block_.Get()); }

    void Free() noexcept { block_.Reset(); }
    void SetData(Bytes bytes);
    Variant ToSafeArray() const;

    // An empty block gets a new compound file.
    ComPtr<IStorage> OpenDocfile();
    ComPtr<IStream> OpenStream();

    // The bytes alone, without a count: loading takes as many as the whole medium has.
    void Serialize(CArchiveBase& archive);
    void LoadFromStream(IStream* stream);

private:
    HGLOBAL Block();

    GlobalBlock block_;
};

}  // namespace fixtara
