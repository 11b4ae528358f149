/*
 * Moves bytes between one owned global memory block and objects, safe arrays, archives, streams
 * and compound files. What comes in goes through SetData, which replaces the block; what goes out
 * is read under a lock or through a stream or storage opened on Block.
 */
#include "foundation/storage/global_storage.h"

#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/growing_lock_bytes.h"
#include "foundation/storage/primitives.h"

namespace fixtara {

CGlobalStorage CGlobalStorage::FromObject(IUnknown* object, BOOL sameAsLoad) {
    CGlobalStorage result;
    // The content is a view into the byte array that WriteDocfile returns, which lives until the
    // end of this statement, so SetData copies it in time.
    result.SetData(WriteDocfile([&](IStorage* root) { SaveObjectToStorage(object, root, sameAsLoad); })->Content());
    return result;
}

CGlobalStorage CGlobalStorage::FromSafeArray(const VARIANT* bytes) {
    CGlobalStorage result;
    result.SetData(AccessBytes(bytes).Elements<std::uint8_t>());
    return result;
}

void CGlobalStorage::SetData(Bytes bytes) {
    GlobalBlock block(Allocated(GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD | GMEM_SHARE, bytes.size())));
    std::ranges::copy(bytes, LockedBytes(block.Get()).Get().begin());
    // The old block goes only after the new one is filled, so a failed allocation leaves the old
    // data in place.
    block_ = std::move(block);
}

Variant CGlobalStorage::ToSafeArray() const {
    Require(Get() != nullptr, E_FAIL);
    return BytesToVariant(Lock().Get());
}

ComPtr<IStorage> CGlobalStorage::OpenDocfile() { return CreateMemoryDocfile(Block(), false); }

ComPtr<IStream> CGlobalStorage::OpenStream() {
    ComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(Block(), FALSE, &stream));
    return stream;
}

void CGlobalStorage::Serialize(CArchiveBase& archive) {
    if (archive.IsLoading()) {
        Free();
        SetData(archive.ReadAllBytes());
    } else {
        archive.Values(Lock().Get());
    }
}

void CGlobalStorage::LoadFromStream(IStream* stream) {
    CStreamArchive archive(stream, ArchiveMode::Load);
    Serialize(archive);
}

HGLOBAL CGlobalStorage::Block() {
    // A null handle would make CreateStreamOnHGlobal allocate a block of its own, which Get would
    // not show.
    if (!block_) SetData({});
    return block_.Get();
}

}  // namespace fixtara
