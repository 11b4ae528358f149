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

    long PreviewSize = 0;  // The longer side, in pixels.
};

class CPreviewDataHolder {
public:
    // Appends those that load as pictures.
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

    // E_FAIL without image bytes.
    void SaveToStorage(IStorage* storage);

    TextureParams Params;
};

}  // namespace fixtara
