#include "foundation/storage/read_storage.h"

#include <algorithm>
#include <unordered_map>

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

// The file read a block at a time, each block once, for the check, which asks for a sector at a time: under Wine a
// read through a handle costs tens of microseconds, and the directory of 100,000 entries is 25,000 sectors.
class BlockReader {
public:
    explicit BlockReader(const ReadFileBytes& read) : read_(read) {}

    std::size_t operator()(std::uint64_t offset, std::span<std::uint8_t> into) {
        std::size_t done = 0;
        while (done < into.size()) {
            const std::uint64_t at = offset + done;
            const Bytes block = BlockAt(at / kBlockSize);
            const std::size_t skip = static_cast<std::size_t>(at % kBlockSize);
            if (skip >= block.size()) break;  // the file's end
            const std::size_t count = std::min(block.size() - skip, into.size() - done);
            std::copy_n(block.begin() + skip, count, into.begin() + done);
            done += count;
        }
        return done;
    }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    Bytes BlockAt(std::uint64_t number) {
        auto [block, isNew] = blocks_.try_emplace(number);
        if (isNew) {
            block->second.resize(kBlockSize);
            block->second.resize(read_(number * kBlockSize, block->second));
        }
        return block->second;
    }

    const ReadFileBytes& read_;
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> blocks_;
};

}  // namespace

ComPtr<IStorage> ReadStorage(std::vector<std::uint8_t> file) {
    const CompoundContent content = ReadCompoundFile(file, kLargestMemoryDocfile);
    return StorageOf(content.elements, std::make_shared<const FileBytes>(std::move(file)));
}

ComPtr<IStorage> ReadStorage(std::uint64_t size, const ReadFileBytes& read) {
    BlockReader blocks(read);
    const CompoundContent content = ReadCompoundFile(
        size, [&](std::uint64_t offset, std::span<std::uint8_t> into) { return blocks(offset, into); },
        kLargestMemoryDocfile);
    auto file = std::make_shared<FileBytes>(static_cast<std::size_t>(std::min(content.reach, size)));
    ReadInFull(read, *file);
    return StorageOf(content.elements, file);
}

}  // namespace fixtara
