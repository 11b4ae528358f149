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

// A picture, and the bytes of its file where the loader was handed others (HandedToLoader): the picture then writes
// those others of itself. Or, of stored bytes that cannot be shown, no picture, those bytes and why.
struct LoadedPicture {
    ComPtr<IPicture> picture;
    std::vector<std::uint8_t> file;
    HRESULT failure = S_OK;
};

// From the rest of the stream. Bytes that CheckPictureFile refuses, and those that the loader makes a picture of no
// kind or size of, give CTL_E_INVALIDPICTURE.
LoadedPicture LoadPictureFromStream(IStream* stream);
LoadedPicture LoadPictureKeepingFile(Bytes bytes);
inline ComPtr<IPicture> LoadPictureFromBytes(Bytes bytes) { return LoadPictureKeepingFile(bytes).picture; }

// The bytes that a product stored for a picture, which it keeps whether or not they can be shown: whatever the check
// or the loader answers of them becomes the failure. Only a lack of memory, which says nothing of the picture, is
// thrown, as it fails the load.
LoadedPicture LoadStoredPicture(std::vector<std::uint8_t> bytes);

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
