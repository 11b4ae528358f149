#include "foundation/storage/read_storage.h"

#include <vector>

#include "foundation/storage/compound_check.h"
#include "foundation/storage/staged_storage.h"

namespace fixtara {
namespace {

// The root is opened to be read and changed, as a compound file in memory has always been opened.
constexpr DWORD kRootMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A stream on a block of its own, which holds what the chain holds.
ComPtr<IStream> StreamOf(std::uint64_t size, const ReadStreamBytes& read) {
    ComPtr<IStream> stream;
    if (size == 0) {
        Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
        return stream;
    }
    GlobalBlock block(Allocated(GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size))));
    const std::size_t count = read(LockedBytes(block.Get()).Get().first(static_cast<std::size_t>(size)));
    Check(CreateStreamOnHGlobal(block.Get(), TRUE, &stream));
    static_cast<void>(block.Detach());  // the stream owns it now
    // The platform may give a block more bytes than were asked for, and the stream takes the block's size.
    ULARGE_INTEGER held;
    held.QuadPart = count;
    Check(stream->SetSize(held));
    return stream;
}

}  // namespace

ComPtr<IStorage> ReadStorage(Bytes file) {
    std::vector<std::shared_ptr<StagedFolder>> folders;  // of each element handed out; none for a stream
    ReadCompoundFile(file, kLargestMemoryDocfile, [&](const CompoundElement& element, const ReadStreamBytes& read) {
        StagedElement staged;
        staged.name = element.name;
        if (element.isStorage) {
            staged.folder = std::make_shared<StagedFolder>();
            staged.folder->classId = element.classId;
        } else {
            staged.bytes = StreamOf(element.size, read);
        }
        folders.push_back(staged.folder);
        if (folders.size() == 1) return;  // the root
        StagedFolder& holder = *folders.at(element.storage);
        Require(holder.elements.emplace(KeyOf(element.name), std::move(staged)).second, STG_E_DOCFILECORRUPT);
    });
    return Make<StagedStorage>(L"", folders.front(), std::make_shared<Opening>(), kRootMode);
}

}  // namespace fixtara
