#include "foundation/storage/read_storage.h"

#include <algorithm>

#include "foundation/storage/compound_check.h"
#include "foundation/storage/files.h"
#include "foundation/storage/part_stream.h"
#include "foundation/storage/staged_storage.h"

namespace fixtara {
namespace {

// The root is opened to be read and changed, as a compound file in memory has always been opened.
constexpr DWORD kRootMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

ComPtr<IStorage> StorageOf(const std::vector<CompoundElement>& elements, const std::shared_ptr<const FileBytes>& file) {
    std::vector<std::shared_ptr<StagedFolder>> folders;  // of each element; none for a stream
    folders.reserve(elements.size());
    for (const CompoundElement& element : elements) {
        StagedElement staged;
        staged.name = element.name;
        if (element.isStorage) {
            staged.folder = std::make_shared<StagedFolder>();
            staged.folder->classId = element.classId;
            staged.folder->presence =
                std::make_shared<Opening>(folders.empty() ? nullptr : folders.at(element.storage)->presence);
        } else {
            staged.bytes = PartOfFile(file, element.runs, element.Held());
        }
        folders.push_back(staged.folder);
        if (folders.size() == 1) continue;  // the root
        StagedFolder& holder = *folders.at(element.storage);
        Require(holder.elements.emplace(KeyOf(element.name), std::move(staged)).second, STG_E_DOCFILECORRUPT);
    }
    return Make<StagedStorage>(L"", folders.front(), std::make_shared<Opening>(), kRootMode);
}

}  // namespace

ComPtr<IStorage> ReadStorage(std::vector<std::uint8_t> file) {
    const CompoundContent content = ReadCompoundFile(file, kLargestMemoryDocfile);
    return StorageOf(content.elements, std::make_shared<const FileBytes>(std::move(file)));
}

ComPtr<IStorage> ReadStorage(std::uint64_t size, const ReadFileBytes& read) {
    const CompoundContent content = ReadCompoundFile(size, read, kLargestMemoryDocfile);
    auto file = std::make_shared<FileBytes>(static_cast<std::size_t>(std::min(content.reach, size)));
    ReadInFull(read, *file);
    return StorageOf(content.elements, file);
}

}  // namespace fixtara
