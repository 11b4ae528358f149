/*
 * Keeps one picture with its source and width, and moves it to and from files, storage and XML. A
 * record is loaded, failed with a reason in failure_, or not loaded yet, in which case GetPicture
 * reads the source on first use. New content enters through Keep, which replaces picture, file
 * bytes and failure together. Stored bytes are tried before the source when a record is read back.
 */
#include "foundation/picture/picture_container.h"

#include <cstdlib>

#include "com/property.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/picture/image.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/source/picture_source.h"
#include "foundation/storage/files.h"
#include "foundation/storage/part_damage.h"
#include "foundation/storage/primitives.h"
#include "foundation/xml/xml_arrays.h"

namespace fixtara {

constexpr wchar_t kContainerData[] = L"ContainerData";

Variant PictureToSafeArray(IPicture* picture, PictureFormat format) {
    const GdiplusSession session;
    // The picture's pixels are gone before its file is copied into the array.
    const MemoryStreamContent file(EncodePictureToStream(picture, View(GetPictureFormatMimeType(format))));
    return BytesToVariant(file.Get());
}

void RequirePictureSource(const wchar_t* source) {
    // A URL passes by its form alone and is not fetched here; a path must name a file that exists.
    Require(!IsEmpty(source) && (UrlIsW(source, URLIS_URL) || IsExistingFile(source)), E_INVALIDARG);
}

void RequirePictureSize(long size) { Require(Range{50, 1024}.Contains(size), E_INVALIDARG); }

PictureContainer::PictureContainer(ComPtr<IPicture> picture) : picture_(std::move(picture)) { UpdateSize(); }

PictureContainer::PictureContainer(LoadedPicture loaded) {
    Keep(std::move(loaded));
    UpdateSize();
}

void PictureContainer::Keep(LoadedPicture loaded) {
    // Must come first, as it also resets failure_ and unshown_, which are set below.
    Unload();
    failure_ = loaded.failure;
    if (FAILED(failure_)) {
        unshown_ = std::move(loaded.file);
    } else {
        picture_ = std::move(loaded.picture);
        file_ = std::move(loaded.file);
    }
}

void PictureContainer::LoadPicture() {
    // Reading and decoding are done before Keep is entered, so a throw from either leaves the old
    // picture in place.
    Keep(LoadPictureKeepingFile(ReadPictureSource(PictureSource)));
    UpdateSize();
}

ComPtr<IPicture> PictureContainer::GetPicture() {
    if (!IsLoaded()) {
        // Throws the failure that an earlier load recorded. A LoadPicture that throws here records
        // none, so the next call tries the source again.
        Check(failure_);
        LoadPicture();
    }
    return picture_;
}

bool PictureContainer::IsAvailable() {
    return Attempt([&] { GetPicture(); });
}

bool PictureContainer::HasAboutWidth(long size) {
    GetPicture();
    // For 100, widths from 51 to 149 match. The difference is taken in 64 bits, so that no `size`
    // can overflow it.
    return std::abs(std::int64_t{size} - UpdateSize()) < 50;
}

void PictureContainer::SavePicture(const wchar_t* path) {
    Require(!IsEmpty(path), E_INVALIDARG);
    // Before IsAvailable, so that a recorded failure is answered with its own reason; a load that
    // fails only now is answered as kFileNotFound.
    Check(failure_);
    Require(IsAvailable(), kFileNotFound);
    const GdiplusSession session;
    SavePictureToFile(picture_, path);
}

long PictureContainer::UpdateSize() {
    // A picture that cannot be measured is left with width 0, not with that of the one before it.
    Size = 0;
    if (IsLoaded()) Attempt([&] { Size = GetPixelSize(picture_).cx; });
    return Size;
}

void PictureContainer::SaveToStorage(IStorage* storage, bool withData) {
    WriteRecord(storage, kContainerData, [&](CArchiveBase& archive) { archive.Fields(PictureSource, Size); });
    if (!withData) return;
    if (unshown_) {
        WriteAllBytes(CreateSubStream(storage, kPictureData), *unshown_);
    } else if (IsAvailable()) {
        // file_ is filled only where the loader was handed other bytes; otherwise the picture
        // writes its own file.
        WriteAllBytes(CreateSubStream(storage, kPictureData), file_.empty() ? PictureFileOf(picture_) : file_);
    }
}

void PictureContainer::LoadFromStorage(IStorage* storage) {
    ReadRecord(storage, kContainerData, [&](CArchiveBase& archive) { archive.Fields(PictureSource, Size); });
    // Without stored data the record stays unloaded, free to load from its source later, and Size
    // is the stored one.
    Unload();
    ComPtr<IStream> data;
    if (TolerateDamage(OpenSubStream(storage, true, kPictureData, &data))) Keep(LoadStoredPicture(ReadAllBytes(data)));
}

XMLNode PictureContainer::ExportXML(const XMLNode& parent) const {
    XMLNode element = parent.CreateChildElement(kPictureElement);
    element.SetAttribute(L"Size", Size);
    element.SetAttribute(kPictureSourceAttribute, PictureSource);
    return element;
}

void PictureContainer::ImportXML(const XMLNode& element) {
    if (const auto size = element.GetExactAttribute(L"Size")) {
        // A Size that is no number leaves the width as it was.
        Attempt([&] { Size = Variant::Converted(Variant(*size), VT_I4).lVal; });
    }
    auto source = element.GetExactAttribute(kPictureSourceAttribute);
    if (!source) Throw(E_FAIL);
    PictureSource = std::move(*source);
    Unload();
    std::vector<std::uint8_t> data;
    if (Attempt([&] { data = ReadBlobFromBase64(element, kPictureData); })) Keep(LoadStoredPicture(std::move(data)));
    // Bytes that are not there or cannot be shown give way to the source. Where that fails too, the record stays, and
    // answers why its bytes, or else its source, cannot be shown.
    if (IsLoaded()) return;
    // Success replaces the bytes kept from the element and measures Size anew; failure leaves both
    // alone.
    const HRESULT result = Guard([&] { LoadPicture(); });
    Tolerate(result);
    // Where bytes are kept, failure_ already says why they cannot be shown. Otherwise the source's
    // result is recorded, which keeps GetPicture from reading a failed source again.
    if (!unshown_) failure_ = result;
}

}  // namespace fixtara
