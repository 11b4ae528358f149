/*
 * Keeps pictures under the numbers of a host and moves them to and from storages and XML. Every
 * way in ends in try_emplace, so loading adds to what is there and never replaces a picture.
 */
#include "product/product/user_pictures.h"

#include "foundation/picture/ole_picture.h"
#include "foundation/storage/part_damage.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"
#include "foundation/text/numbers.h"

namespace fixtara {

constexpr std::wstring_view kPrefix = L"UserPicture";
constexpr wchar_t kIndex[] = L"Index";

long UserPictureMap::FirstFreeIndex() const noexcept {
    // Numbers 0, 1 and 5 make three pictures, so 3 is free at once. Numbers 1 and 2 start at 2,
    // which is taken, and give 3; the gap at 0 is not used.
    auto index = static_cast<long>(size());
    while (records_.contains(index)) ++index;
    return index;
}

void UserPictureMap::Add(long index, const wchar_t* source) {
    Require(!IsEmpty(source), E_INVALIDARG);
    PictureContainer record{std::wstring(source)};
    // Loaded before the map is touched, so a failure that throws here leaves no record behind.
    record.LoadPicture();
    records_.try_emplace(index, std::move(record));
}

void UserPictureMap::AddFromStream(IStream* stream) {
    records_.try_emplace(FirstFreeIndex(), LoadPictureFromStream(stream));
}

void UserPictureMap::SaveToStorage(IStorage* owner, bool withData) {
    // Without this a picture removed since the last save would come back on loading.
    DestroyElements(owner, kPrefix);
    for (auto& [index, record] : records_) {
        record.SaveToStorage(CreateSubStorage(owner, ElementName(kPrefix.data(), index)), withData);
    }
}

void UserPictureMap::LoadFromStorage(IStorage* owner) {
    for (CStorageEnumHelper element(owner); element.Next(kPrefix);) {
        PictureContainer record;
        if (!AttemptPart([&] { record.LoadFromStorage(element.OpenStorage()); })) continue;
        // The number is the rest of the element name: UserPicture7 gives 7. Damaged elements were
        // skipped above.
        records_.try_emplace(ParseLong(element.GetName().substr(kPrefix.size())), std::move(record));
    }
}

void UserPictureMap::ExportXML(const XMLNode& parent) const {
    const XMLNode element = parent.CreateChildElement(L"UserPictures");
    for (const auto& [index, record] : records_) record.ExportXML(element).SetAttribute(kIndex, index);
}

// A record is kept even when its picture cannot be loaded now.
void UserPictureMap::ImportXML(const XMLNode& element) {
    for (const XMLNode& child : element.ChildElements()) {
        long index = 0;
        if (!child.GetAttributeInt(kIndex, index)) index = FirstFreeIndex();
        PictureContainer record;
        Attempt([&] { record.ImportXML(child); });
        records_.try_emplace(index, std::move(record));
    }
}

}  // namespace fixtara
