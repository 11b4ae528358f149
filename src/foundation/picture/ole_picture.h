// OLE picture objects: loading, measuring and rendering them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/picture/gdi.h"

namespace fixtara {

// From a path or a URL.
ComPtr<IPicture> LoadPictureFromSource(const std::wstring& source);

// From the rest of the stream. Bytes that CheckPictureFile refuses, and those that the loader makes a picture of no
// kind or size of, give CTL_E_INVALIDPICTURE.
ComPtr<IPicture> LoadPictureFromStream(IStream* stream);
ComPtr<IPicture> LoadPictureFromBytes(Bytes bytes);

// The loader answers some files that it cannot read with a picture of no kind or of no size: CTL_E_INVALIDPICTURE.
void RequireDrawn(IPicture* picture);

// The picture as the file it writes of itself. With `original`, as the file it came from where it still has that.
std::vector<std::uint8_t> PictureFileOf(IPicture* picture, bool original = false);

SIZE GetPixelSize(IPicture* picture);
void RenderPicture(IPicture* picture, HDC dc, const RECT& target);

struct AverageColor {
    long reflectance;  // In percent, 80 for white.
    COLORREF color;
};

class CPictureHelper {
public:
    explicit CPictureHelper(IPicture* picture) noexcept : picture_(picture) {}

    // The picture at its size on the screen, from the bottom row up; empty when it cannot be rendered.
    std::span<const RGBQUAD> GetBits() noexcept;
    void ReleaseBitmap() noexcept;

    AverageColor GetAverageColor();

private:
    void Render();

    ComPtr<IPicture> picture_;
    MemoryDC dc_;
    std::optional<Selection> bitmap_;
    std::span<const RGBQUAD> bits_;
};

}  // namespace fixtara
