/*
 * Moves a product in and out of a compound storage. The plain fields pass through Serialize, one
 * list for both directions, while data items, user data items, pictures and filters have elements
 * of their own beside the contents stream. Loading insists on a data item but lets a picture or
 * the filters fail alone; saving carries on past a failed element and reports at the end.
 */
#include "product/product/product.h"

#include "foundation/storage/part_damage.h"

namespace fixtara {
namespace {

constexpr wchar_t kItemPrefix[] = L"DataItem";
constexpr wchar_t kUserItemPrefix[] = L"UserDataItem";
constexpr wchar_t kFilters[] = L"FilterController";

// Nobody reads it back. It has always claimed the version 1.0.
void WriteTLibAttr(IStorage* storage) {
    static_assert(sizeof(TLIBATTR) == 32);
    TLIBATTR library = GetModuleTypeLibAttr();
    Version claimed{1, 0};
    // The members of TLIBATTR take 16 + 4 + 4 + 2 + 2 + 2 = 30 bytes, which alignment rounds up to
    // 32. The last two are written as an explicit zero.
    std::uint16_t padding = 0;
    WriteRecord(storage, L"TLibAttr", [&](CArchiveBase& archive) {
        archive.Fields(library.guid, library.lcid, library.syskind, claimed.major, claimed.minor, library.wLibFlags,
                       padding);
    });
}

}  // namespace

void CProduct::Serialize(CArchiveBase& archive) {
    // False on saving, so no block is written. A file that sets it has a block after the texts,
    // which must be read past to reach the fields behind it.
    bool hasLegacyBlock = false;
    archive.Fields(referencePlane_, mountingType_, timeStamp_, articleId_, type_, manufacturer_, language_, country_);
    archive.Fields(savePictures_, hasLegacyBlock, distances_, creatorFlag_);
    texts_.SerializeEntries(archive, &Texts::description, &Texts::family, &Texts::assortment, &Texts::orderNo,
                            &Texts::articleNo, &Texts::articleName, &Texts::extraRef);
    if (hasLegacyBlock) archive.ReadHGlobal();
    // The order of the fields is the file format, so a new field can only go at the end, behind a
    // version test.
    if (!version_.Reaches(archive, {1, 5})) return;
    archive.Fields(grossPrice_, currency_, heights_);
    userProperties_.SerializeEntries(archive);
    texts_.SerializeTextsPart2(archive, &Texts::advertisementText);
    if (archive.IsLoading() && archive.AtEnd()) return;  // Early files of 1.10 end here.
    if (version_.Reaches(archive, {1, 10})) archive.Fields(advancedJointMode_);
}

void CProduct::LoadElements(IStorage* storage) {
    LoadFromContentsStream(storage);
    dataItems_.LoadStorages(storage, kItemPrefix, [&](IDataItem7* item) { item->put_Product(this); });
    // User data items, pictures and filters may be missing, but a product without a data item is
    // refused as corrupt.
    Require(!dataItems_.empty(), STG_E_DOCFILECORRUPT);
    userDataItems_.LoadStorages(storage, kUserItemPrefix, [&](IUserDataItem* item) { item->put_Product(this); });
    for (CStorageEnumHelper element(storage); element.Next(PictureList::kStoragePrefix);) {
        AttemptPart([&] { pictures_.AppendFromStorage(element.OpenStorage()); });
    }
    userPictures_.LoadFromStorage(storage);
    if (const auto filters = TryOpenSubStorage(storage, kFilters)) {
        AttemptPart([&] { return TakeFilters(CreateObjectFromStorage<IFilterController>(filters)); });
    }
}

void CProduct::SaveElements(IStorage* storage, BOOL sameAsLoad) {
    WriteTLibAttr(storage);
    SaveToContentsStream(storage);
    // A failure in the two writes above ends the save at once; from here on each element gets its
    // turn.
    FirstFailure steps;
    steps.Run([&] { dataItems_.SaveStorages(storage, kItemPrefix, sameAsLoad); });
    steps.Run([&] { userDataItems_.SaveStorages(storage, kUserItemPrefix, sameAsLoad); });
    steps.Run([&] {
        // Without filters the old element has to go, or the next load would bring them back.
        filters_ ? SaveObjectToSubStorage(storage, filters_, kFilters, sameAsLoad) : DestroyElements(storage, kFilters);
    });
    steps.Run([&] { pictures_.SaveToStorage(storage, savePictures_ != 0); });
    steps.Run([&] { userPictures_.SaveToStorage(storage, savePictures_ != 0); });
    steps.Run([&] { WriteRecord(storage, L"Checksum", [&](CArchiveBase& archive) { archive.Fields(checksum_); }); });
    steps.Report();
}

}  // namespace fixtara
