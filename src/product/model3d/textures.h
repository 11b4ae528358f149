// The pictures of a model: textures and previews. Each is kept as the bytes of a picture file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "foundation/archive/archive_base.h"
#include "foundation/picture/ole_picture.h"

namespace fixtara {

class CPictureData {
public:
    virtual void LoadFromFile(const std::wstring& path);
    virtual void SetFromPicture(IPicture* picture);
    void SetFromLoaded(LoadedPicture loaded);

    Bytes ImageBytes() const noexcept { return imageBytes_; }

protected:
    std::vector<std::uint8_t> imageBytes_;
};

class CPreviewData final : public CPictureData {
public:
    void SetFromPicture(IPicture* picture) override;
    // The bytes of a preview stored under that name. Those that cannot be shown are kept as they came, under it.
    void SetFromStored(std::vector<std::uint8_t> bytes, std::wstring name);

    // Its size, or the name it was stored under where it cannot be shown.
    std::wstring Name() const { return storedName_.empty() ? std::to_wstring(PreviewSize) : storedName_; }

    long PreviewSize = 0;  // The longer side, in pixels.

private:
    std::wstring storedName_;
};

class CPreviewDataHolder {
public:
    // Appends every stream that it can read, whether or not it can be shown.
    void LoadPreviews(IStorage* owner);

    // A stream is named by its preview's size, so of two of one size the later is kept.
    void SavePreviews(IStorage* owner) const;
    void ClearPreviews() noexcept { Previews.clear(); }

    std::vector<CPreviewData> Previews;
};

// Only the first two have a meaning here; the rest is the host's.
struct TextureParams {
    long Reflectance = 50;  // In percent.
    COLORREF AverageColor = 0x808080;
    double Factor1 = 1, Factor2 = 1, Factor3 = 0;
    std::wstring TextValue;
    GUID TextureGuid{};
    std::array<long, 4> IntValues{};
    _SPECTRUM Spectrum{};
    tagTextureParamType ParamType = TextureParamMaterial;

    void Serialize(CArchiveBase& archive);
};

class CTextureData final : public CPictureData, public CPreviewDataHolder {
public:
    // A compound file of a texture, or any picture file.
    void LoadFromFile(const std::wstring& path) override;
    void SetFromPicture(IPicture* picture) override;

    void LoadFromStorage(IStorage* storage);

    // Image bytes, or a stored bitmap, which is kept whatever it holds.
    bool HasPicture() const noexcept { return !imageBytes_.empty() || storedBitmap_; }

    // E_FAIL without a picture.
    void SaveToStorage(IStorage* storage);

    TextureParams Params;

private:
    bool storedBitmap_ = false;
};

}  // namespace fixtara
