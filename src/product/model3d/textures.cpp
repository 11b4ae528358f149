/*
 * Keeps pictures as the bytes of their files and moves textures and previews in and out of OLE
 * storages. A texture's storage holds a record of parameters, a stream with the bitmap and a
 * sub-storage of previews, handled in that order both ways. Setting a picture is virtual, so
 * loading a file through the base also refreshes the size of a preview or the average colour of a
 * texture.
 */
#include "product/model3d/textures.h"

#include "foundation/picture/ole_picture.h"
#include "foundation/source/picture_source.h"
#include "foundation/spectrum/spectrum.h"
#include "foundation/storage/files.h"
#include "foundation/storage/part_damage.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"
#include "foundation/storage/version_info.h"

namespace fixtara {

constexpr wchar_t kParams[] = L"Params";
constexpr wchar_t kBitmap[] = L"Bitmap";
constexpr wchar_t kPreviews[] = L"Previews";

void CPictureData::LoadFromFile(const std::wstring& path) {
    SetFromLoaded(LoadPictureKeepingFile(ReadPictureSource(path)));
}

void CPictureData::SetFromPicture(IPicture* picture) { imageBytes_ = PictureFileOf(picture); }

// The file's own bytes are kept where the loader was handed others.
void CPictureData::SetFromLoaded(LoadedPicture loaded) {
    // Goes first because it overwrites imageBytes_ with bytes made from the picture. In the other
    // order the file's own bytes would be lost.
    SetFromPicture(loaded.picture);
    if (!loaded.file.empty()) imageBytes_ = std::move(loaded.file);
}

void CPreviewData::SetFromPicture(IPicture* picture) {
    CPictureData::SetFromPicture(picture);
    const SIZE size = GetPixelSize(picture);
    // A picture of 120 by 80 pixels gives 120, and with the stored name cleared Name() answers
    // "120".
    PreviewSize = std::max(size.cx, size.cy);
    storedName_.clear();
}

void CPreviewData::SetFromStored(std::vector<std::uint8_t> bytes, std::wstring name) {
    LoadedPicture loaded = LoadStoredPicture(std::move(bytes));
    // A picture that loads drops the given name, since the virtual SetFromPicture clears it and
    // the size names the preview from then on.
    if (loaded.picture) return SetFromLoaded(std::move(loaded));
    imageBytes_ = std::move(loaded.file);
    storedName_ = std::move(name);
}

void CPreviewDataHolder::LoadPreviews(IStorage* owner) {
    for (CStorageEnumHelper element(TryOpenSubStorage(owner, kPreviews)); element.Next();) {
        AttemptPart([&] {
            CPreviewData preview;
            preview.SetFromStored(ReadAllBytes(element.OpenStream()), element.GetName());
            Previews.push_back(std::move(preview));
        });
    }
}

void CPreviewDataHolder::SavePreviews(IStorage* owner) const {
    if (Previews.empty()) return;
    const auto storage = CreateSubStorage(owner, kPreviews);
    FirstFailure steps;
    for (const CPreviewData& preview : Previews) {
        const std::wstring name = preview.Name();
        steps.Run([&] {
            WriteSubStream(storage, name, [&](IStream* stream) { WriteAllBytes(stream, preview.ImageBytes()); });
        });
    }
    steps.Report();
}

void TextureParams::Serialize(CArchiveBase& archive) {
    // Saving writes 1.3 and so takes every branch. Loading replaces both numbers by the stored
    // ones: a record of 1.1 supplies Factor3, but leaves IntValues, Spectrum and ParamType as they
    // were.
    Version version{1, 3};
    archive.Fields(version.major, version.minor);
    if (version.major != 1) return;
    archive.Fields(TextureGuid, Factor1, Factor2, Reflectance, AverageColor, TextValue);
    if (version.minor >= 1) archive.Fields(Factor3);
    if (version.minor >= 2) archive.Fields(IntValues);
    if (version.minor >= 3) {
        archive.Fields(Spectrum.ColorTemperature, Spectrum.Type);
        SerializeSpectralValues(archive, Spectrum);
        archive.Fields(ParamType);
    }
}

void CTextureData::LoadFromFile(const std::wstring& path) {
    RequireExistingFile(path.c_str());
    // A compound file that does not open is answered as it is, not tried again as a picture.
    if (IsCompoundFile(path.c_str())) return LoadFromStorage(OpenCompoundFile(path.c_str()));
    CPictureData::LoadFromFile(path);
}

void CTextureData::SetFromPicture(IPicture* picture) {
    CPictureData::SetFromPicture(picture);
    // Replaces these two parameters and no others. LoadFromStorage does not come through here, so
    // stored values are not recomputed.
    const AverageColor average = CPictureHelper(picture).GetAverageColor();
    Params.Reflectance = average.reflectance;
    Params.AverageColor = average.color;
}

void CTextureData::LoadFromStorage(IStorage* storage) {
    ReadRecord(storage, kParams, [&](CArchiveBase& archive) { archive.Fields(Params); });
    imageBytes_ = ReadAllBytes(OpenSubStream(storage, kBitmap));
    // Set even for an empty stream, so that HasPicture() holds and the texture can be saved again.
    storedBitmap_ = true;
    LoadPreviews(storage);
}

void CTextureData::SaveToStorage(IStorage* storage) {
    // Tested before the first write, so a refusal leaves the storage as it was.
    Require(HasPicture(), E_FAIL);
    WriteRecord(storage, kParams, [&](CArchiveBase& archive) { archive.Fields(Params); });
    WriteAllBytes(CreateSubStream(storage, kBitmap), imageBytes_);
    SavePreviews(storage);
}

}  // namespace fixtara
