#include "support/compound_files.h"

namespace fixtara {
namespace {

constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint8_t kStorageType = 1, kStreamType = 2, kRootType = 5;

}  // namespace

HandMadeFile::HandMadeFile(std::uint32_t size) : sectorSize(size) {
    const bool wide = size == 4096;
    Hex("D0CF11E0A1B11AE1").Zeros(16).U16(0x3E, wide ? 4 : 3, 0xFFFE, wide ? 12 : 9, 6).Zeros(6);
    // Directory sectors (version 4 only), FAT sectors, the first directory sector, the transaction, the mini stream
    // cutoff, the first and the count of the mini FAT, of the DIFAT, and the one FAT sector.
    I32(wide ? 1 : 0, 1, 1, 0, 4096, 2, 1, kEndOfChain, 0, 0);
    while (this->size() < 512) I32(kFreeSector);
    FillSector(0);

    I32(kFatSector, kEndOfChain, kEndOfChain, kEndOfChain);
    for (std::uint32_t sector = 5; sector < 4 + BigSectors(); ++sector) I32(sector);
    I32(kEndOfChain);
    FillSector(kFreeSector);

    Entry(L"Root Entry", kRootType, kNoSibling, kSmall, 3, 128);
    Entry(L"Small", kStreamType, kFolder, kNoSibling, 0, 100);
    Entry(L"Folder", kStorageType, kNoSibling, kBig, 0, 0);
    Entry(L"Big", kStreamType, kNoSibling, kNoSibling, 4, 4096);
    FillSector(0);

    I32(1, kEndOfChain);
    FillSector(kFreeSector);

    insert(end(), 100, 's');
    FillSector(0);
    insert(end(), 4096, 'b');
}

void HandMadeFile::Put(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at(offset + i) = static_cast<std::uint8_t>(value >> 8 * i);
}

void HandMadeFile::Entry(std::wstring_view name, std::uint8_t type, std::uint32_t right, std::uint32_t child,
                         std::uint32_t start, std::uint32_t size) {
    for (const wchar_t unit : name) U16(unit);
    Zeros(64 - 2 * name.size()).U16(2 * (name.size() + 1)).U8(type, 1);
    // Siblings and child, then the class, the state bits and the two times, which no reader needs.
    I32(kNoSibling, right, child).Zeros(16 + 4 + 16).I32(start, size, 0);
}

void HandMadeFile::FillSector(std::uint32_t word) {
    while (this->size() % sectorSize != 0) I32(word);
}

}  // namespace fixtara
