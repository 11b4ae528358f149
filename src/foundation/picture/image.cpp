#include "foundation/picture/image.h"

#include <array>
#include <cmath>

#include "foundation/picture/ole_picture.h"
#include "foundation/picture/palette.h"
#include "foundation/picture/picture_check.h"
#include "foundation/storage/files.h"
#include "foundation/storage/filled_stream.h"
#include "foundation/storage/primitives.h"
#include "foundation/text/strings.h"

namespace fixtara {
namespace {

constexpr wchar_t kBmp[] = L"image/bmp", kGif[] = L"image/gif", kTiff[] = L"image/tiff";

std::wstring RegisteredMimeType(const wchar_t* extension) {
    std::array<wchar_t, 100> text{};
    DWORD size = sizeof text;
    const bool found = *extension && RegGetValueW(HKEY_CLASSES_ROOT, extension, L"Content Type",
                                                  RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                                                  text.data(), &size) == ERROR_SUCCESS;
    return found ? text.data() : L"";
}

SIZE SizeOf(Gdiplus::Image& image) {
    return {static_cast<long>(image.GetWidth()), static_cast<long>(image.GetHeight())};
}

// Playing a metafile and the platform's GIF encoder take time for every pixel they are given: a metafile of 2^26
// pixels takes two seconds to draw, and the encoder up to a second for every 2^20 pixels. A metafile that GDI+ measures
// in its own units, in twips say, may be far larger than it is on the screen.
constexpr std::int64_t kMostDrawnPixels = std::int64_t{1} << 22;
constexpr std::int64_t kMostGifPixels = std::int64_t{1} << 20;

// As large as the encoder of `mimeType` is given the image: its own size, or past the bound a smaller one of its
// aspect.
SIZE EncodedSize(Gdiplus::Image& image, std::wstring_view mimeType) {
    const SIZE size = SizeOf(image);
    const std::int64_t most = mimeType == kGif                              ? kMostGifPixels
                              : image.GetType() != Gdiplus::ImageTypeBitmap ? kMostDrawnPixels
                                                                            : kMostPicturePixels;
    const double pixels = static_cast<double>(size.cx) * size.cy;
    if (pixels <= static_cast<double>(most)) return size;
    const double scale = std::sqrt(static_cast<double>(most) / pixels);
    return {std::max(1L, static_cast<long>(size.cx * scale)), std::max(1L, static_cast<long>(size.cy * scale))};
}

bool RowsEndWithinAByte(Gdiplus::Image& image) {
    return image.GetType() == Gdiplus::ImageTypeBitmap &&
           std::uint64_t{Gdiplus::GetPixelFormatSize(image.GetPixelFormat())} * image.GetWidth() % 8 != 0;
}

// A bitmap that GDI+ decoded keeps its decoder, and the decoder its own copy of the pixels, for as long as it lives.
Image WithoutDecoder(Image image) {
    if (image->GetType() != Gdiplus::ImageTypeBitmap) return image;
    return ExactCopy(static_cast<Gdiplus::Bitmap&>(*image));
}

}  // namespace

const wchar_t* GetPictureFormatMimeType(PictureFormat format) noexcept {
    switch (format) {
        case PF_WMF:
        case PF_EMF: return nullptr;
        case PF_BMP: return kBmp;
        case PF_PNG: return L"image/png";
        case PF_JPG: return L"image/jpeg";
        case PF_GIF: return kGif;
        case PF_TIF: return kTiff;
        default: return L"";
    }
}

std::wstring GetMimeTypeForExtension(const wchar_t* path) {
    constexpr std::pair<std::wstring_view, PictureFormat> kKnown[] = {
        {L".bmp", PF_BMP}, {L".png", PF_PNG}, {L".jpg", PF_JPG}, {L".jpeg", PF_JPG},
        {L".gif", PF_GIF}, {L".tif", PF_TIF}, {L".tiff", PF_TIF}};
    const wchar_t* extension = PathFindExtensionW(path);
    if (std::wstring registered = RegisteredMimeType(extension); !registered.empty()) return registered;
    for (const auto& [name, format] : kKnown) {
        if (EqualsIgnoringCase(extension, name)) return GetPictureFormatMimeType(format);
    }
    return {};
}

std::optional<CLSID> GetEncoderClsid(std::wstring_view mimeType) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // The texts of the encoders lie behind their records, in the same block.
    std::vector<Gdiplus::ImageCodecInfo> block(size / sizeof(Gdiplus::ImageCodecInfo) + 1);
    if (Gdiplus::GetImageEncoders(count, size, block.data()) != Gdiplus::Ok) return std::nullopt;
    for (const Gdiplus::ImageCodecInfo& encoder : std::span(block).first(count)) {
        if (encoder.MimeType == mimeType) return encoder.Clsid;
    }
    return std::nullopt;
}

Bitmap CreateWhiteBitmap(int width, int height, std::int64_t mostPixels) {
    Require(width > 0 && height > 0, E_INVALIDARG);
    Require(std::int64_t{width} * height <= mostPixels, E_OUTOFMEMORY);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    Require(bitmap->GetLastStatus() == Gdiplus::Ok, E_OUTOFMEMORY);
    Require(Gdiplus::Graphics(bitmap.get()).Clear(Gdiplus::Color::White) == Gdiplus::Ok, E_OUTOFMEMORY);
    return bitmap;
}

Image ImageFromPicture(IPicture* picture) {
    std::vector<std::uint8_t> file = PictureFileOf(picture, true);
    CheckPictureFile(file);
    if (IsEnhancedMetafile(file)) file = WithoutEmfPlus(file);
    if (auto handed = HandedToGdiPlus(file)) file = std::move(*handed);
    auto image = std::make_unique<Gdiplus::Image>(CreateMemoryStream(file).Get());
    Require(image->GetLastStatus() == Gdiplus::Ok, E_FAIL);
    return image;
}

void SetHighQuality(Gdiplus::Graphics& graphics) {
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeDefault);
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    graphics.SetCompositingQuality(Gdiplus::CompositingQualityGammaCorrected);
}

SIZE FitSizeKeepAspect(SIZE size, SIZE room) {
    Require(size.cx != 0 && size.cy != 0 && room.cx != 0 && room.cy != 0, E_INVALIDARG);
    const double scale = std::min(static_cast<double>(room.cx) / size.cx, static_cast<double>(room.cy) / size.cy);
    return {std::lround(size.cx * scale), std::lround(size.cy * scale)};
}

void DrawImageCentered(Gdiplus::Graphics& graphics, Gdiplus::Image& image, const Gdiplus::Rect& room) {
    SetHighQuality(graphics);
    SIZE size = SizeOf(image);
    Attempt([&] { size = FitSizeKeepAspect(size, {room.Width, room.Height}); });
    graphics.DrawImage(&image, Gdiplus::Rect(room.X + (room.Width - size.cx) / 2, room.Y + (room.Height - size.cy) / 2,
                                             size.cx, size.cy));
}

Bitmap ResizeImage(int width, int height, Gdiplus::Image& image) {
    Bitmap bitmap = CreateWhiteBitmap(width, height);
    Gdiplus::Graphics graphics(bitmap.get());
    DrawImageCentered(graphics, image, {0, 0, width, height});
    return bitmap;
}

void SaveImageToStream(Gdiplus::Image& image, std::wstring_view mimeType, IStream* stream) {
    const std::optional<CLSID> encoder = GetEncoderClsid(mimeType);
    const SIZE size = SizeOf(image);
    if (!encoder || size.cx <= 0 || size.cy <= 0) Throw(E_FAIL);

    // Not every encoder takes a metafile, and not every GIF encoder a bitmap without a palette.
    Bitmap prepared;
    if (mimeType == kGif || image.GetType() != Gdiplus::ImageTypeBitmap)
        prepared = ResizeImage(size.cx, size.cy, image);
    if (mimeType == kGif) prepared = WithPalette(*prepared);
    const Image full = !prepared && mimeType == kTiff ? WithFullPalette(image) : nullptr;
    Gdiplus::Image& handed = prepared ? *prepared : full ? *full : image;
    Require(handed.Save(ZeroFilling(stream).Get(), &*encoder, nullptr) == Gdiplus::Ok, E_FAIL);
}

void SaveResizedImageToStream(Gdiplus::Image& image, int width, int height, std::wstring_view mimeType,
                              IStream* stream) {
    SaveImageToStream(*ResizeImage(width, height, image), mimeType, stream);
}

void SavePictureToFile(IPicture* picture, const wchar_t* path) {
    const MemoryStreamContent file(EncodePictureToStream(picture, GetMimeTypeForExtension(path)));
    Require(Attempt([&] { SaveBytesToFile(path, file.Get()); }), E_FAIL);
}

std::vector<std::uint8_t> EncodeImage(Gdiplus::Image& image, std::wstring_view mimeType) {
    const auto stream = CreateMemoryStream();
    SaveImageToStream(image, mimeType, stream);
    Rewind(stream);
    return ReadAllBytes(stream);
}

ComPtr<IStream> EncodePictureToStream(IPicture* picture, std::wstring_view mimeType) {
    Image image = ImageFromPicture(picture);
    const SIZE size = SizeOf(*image), encoded = EncodedSize(*image, mimeType);
    if (encoded.cx != size.cx || encoded.cy != size.cy) {
        image = ResizeImage(encoded.cx, encoded.cy, *image);
    } else if (mimeType == kBmp || mimeType == kTiff || RowsEndWithinAByte(*image)) {
        // The BMP and TIFF encoders keep a whole copy of the pixels until they write: the decoder's own copy goes
        // first. A row that ends within a byte is written with the bits past its last pixel, which the decoder may
        // have left as memory held them.
        image = WithoutDecoder(std::move(image));
    }
    auto stream = CreateMemoryStream();
    SaveImageToStream(*image, mimeType, stream);
    return stream;
}

std::vector<std::uint8_t> EncodePicture(IPicture* picture, std::wstring_view mimeType) {
    const MemoryStreamContent file(EncodePictureToStream(picture, mimeType));
    return {file.Get().begin(), file.Get().end()};
}

}  // namespace fixtara
