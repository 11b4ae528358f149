/*
 * Holds pictures in a vector in the order they were added; the zero-based place there is the index
 * callers use. Paths, streams, storages and XML elements each become one record at the end, so the
 * order of the append calls decides the indices.
 */
#include "foundation/picture/picture_list.h"

#include "com/property.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"

namespace fixtara {

PictureContainer& PictureList::At(long index) {
    Require(IsIndexOf(index, records_), kInvalidIndex);
    return records_[index];
}

void PictureList::AddPicture(const wchar_t* source) {
    RequirePictureSource(source);
    PictureContainer record{std::wstring(source)};
    record.LoadPicture();
    records_.push_back(std::move(record));
}

void PictureList::AddPictureFromSafearray(const VARIANT* bytes) {
    // The storage is a temporary that lives to the end of this statement, so the stream is read
    // while it still exists.
    AddPictureFromStream(CGlobalStorage::FromSafeArray(bytes).OpenStream());
}

void PictureList::AddPictureFromStream(IStream* stream) { records_.emplace_back(LoadPictureFromStream(stream)); }

void PictureList::RemovePicture(long index) {
    Require(IsIndexOf(index, records_), kInvalidIndex);
    // Later pictures move down by one: with 1 removed, the former 2 is found at 1. References that
    // At gave to this or later records are no longer valid.
    records_.erase(records_.begin() + index);
}

ComPtr<IPicture> PictureList::GetPictureFromSize(long size) {
    RequirePictureSize(size);
    for (PictureContainer& record : records_) {
        if (record.IsAvailable() && record.HasAboutWidth(size)) return record.GetPicture();
    }
    Throw(kNotFound);
}

void PictureList::SaveToStorage(IStorage* owner, bool withData) {
    // Cleared first, or a list that shrank from five pictures to three would leave two old
    // elements behind.
    DestroyElements(owner, kStoragePrefix);
    FirstFailure steps;
    for (std::size_t i = 0; i < size(); ++i) {
        // A picture that fails does not keep those after it from being saved; the failure is
        // reported after the loop.
        steps.Run(
            [&] { records_[i].SaveToStorage(CreateSubStorage(owner, ElementName(kStoragePrefix, i)), withData); });
    }
    steps.Report();
}

void PictureList::AppendFromStorage(IStorage* storage) {
    PictureContainer record;
    record.LoadFromStorage(storage);
    records_.push_back(std::move(record));
}

void PictureList::ExportXML(const XMLNode& parent) const {
    for (const PictureContainer& record : records_) record.ExportXML(parent);
}

void PictureList::AppendFromXML(const XMLNode& element) {
    PictureContainer record;
    record.ImportXML(element);
    records_.push_back(std::move(record));
}

}  // namespace fixtara
