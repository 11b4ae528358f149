#include "foundation/picture/ole_picture.h"

#include "foundation/picture/picture_check.h"
#include "foundation/source/picture_source.h"

#include "foundation/storage/primitives.h"

namespace fixtara {
namespace {

SIZE HimetricSize(IPicture* picture) {
    Require(picture != nullptr, E_INVALIDARG);
    SIZE size{};
    Check(picture->get_Width(&size.cx));
    Check(picture->get_Height(&size.cy));
    return size;
}

}  // namespace

void RequireDrawn(IPicture* picture) {
    short type = PICTYPE_UNINITIALIZED;
    Check(picture->get_Type(&type));
    const SIZE size = HimetricSize(picture);
    Require(type != PICTYPE_UNINITIALIZED && type != PICTYPE_NONE && size.cx > 0 && size.cy > 0, CTL_E_INVALIDPICTURE);
}

ComPtr<IPicture> LoadPictureFromSource(const std::wstring& source) {
    return LoadPictureFromBytes(ReadPictureSource(source));
}

LoadedPicture LoadPictureFromStream(IStream* stream) {
    Require(stream != nullptr, E_INVALIDARG);
    return LoadPictureKeepingFile(ReadAllBytes(stream));
}

LoadedPicture LoadPictureKeepingFile(Bytes bytes) {
    CheckPictureFile(bytes);
    const auto handed = HandedToLoader(bytes);
    LoadedPicture loaded;
    Check(OleLoadPicture(CreateMemoryStream(handed ? Bytes(*handed) : bytes), 0, FALSE, IID_PPV_ARGS(&loaded.picture)));
    Require(loaded.picture != nullptr, E_FAIL);
    RequireDrawn(loaded.picture);
    if (handed) loaded.file.assign(bytes.begin(), bytes.end());
    return loaded;
}

LoadedPicture LoadStoredPicture(std::vector<std::uint8_t> bytes) {
    LoadedPicture loaded;
    const HRESULT result = Guard([&] { loaded = LoadPictureKeepingFile(bytes); });
    if (result == E_OUTOFMEMORY) Throw(result);
    if (FAILED(result)) loaded = {nullptr, std::move(bytes), result};
    return loaded;
}

std::vector<std::uint8_t> PictureFileOf(IPicture* picture, bool original) {
    Require(picture != nullptr, E_INVALIDARG);
    const auto stream = CreateMemoryStream();
    long size = 0;
    Check(picture->SaveAsFile(stream, original, &size));
    Rewind(stream);
    return ReadAllBytes(stream);
}

SIZE GetPixelSize(IPicture* picture) { return HimetricToPixels(HimetricSize(picture)); }

void RenderPicture(IPicture* picture, HDC dc, const RECT& target) {
    // HIMETRIC counts upwards, so the source runs from its height down to 0.
    const SIZE size = HimetricSize(picture);
    Check(picture->Render(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0,
                          size.cy, size.cx, -size.cy, &target));
}

std::span<const RGBQUAD> CPictureHelper::GetBits() noexcept {
    if (bits_.empty() && FAILED(Guard([&] { Render(); }))) ReleaseBitmap();
    return bits_;
}

void CPictureHelper::ReleaseBitmap() noexcept {
    bits_ = {};
    bitmap_.reset();
    dc_.Reset();
}

AverageColor CPictureHelper::GetAverageColor() {
    const auto pixels = GetBits();
    Require(!pixels.empty(), E_FAIL);
    const auto mean = [&](BYTE RGBQUAD::*channel) {
        std::uint64_t sum = 0;
        for (const RGBQUAD& pixel : pixels) sum += pixel.*channel;
        return static_cast<BYTE>(sum / pixels.size());
    };
    const BYTE red = mean(&RGBQUAD::rgbRed), green = mean(&RGBQUAD::rgbGreen), blue = mean(&RGBQUAD::rgbBlue);
    return {static_cast<long>(0.8 * (0.6041 * green / 2.55 + 0.294 * red / 2.55 + 0.1019 * blue / 2.55)),
            RGB(red, green, blue)};
}

void CPictureHelper::Render() {
    const SIZE size = GetPixelSize(picture_);
    Require(size.cx > 0 && size.cy > 0, E_FAIL);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof format.bmiHeader, size.cx, size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};

    void* bits = nullptr;
    dc_ = CreateScreenCompatibleDC();
    bitmap_.emplace(dc_.Get(), CreateDIBSection(dc_.Get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    RenderPicture(picture_, dc_.Get(), {0, 0, size.cx, size.cy});
    GdiFlush();
    bits_ = {static_cast<const RGBQUAD*>(bits), static_cast<std::size_t>(size.cx) * size.cy};
}

}  // namespace fixtara
