// Raster images of GDI+, and their files. All but the first two functions need a GdiplusSession.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/picture/gdi.h"
#include "foundation/picture/picture_check.h"
#include "typelib/interfaces.h"

namespace fixtara {

// Null for the two kinds of metafile, and empty for a number that is no format.
const wchar_t* GetPictureFormatMimeType(PictureFormat format) noexcept;

// The registered content type of the path's extension, else that of the formats we know, else nothing.
std::wstring GetMimeTypeForExtension(const wchar_t* path);

std::optional<CLSID> GetEncoderClsid(std::wstring_view mimeType);

using Image = std::unique_ptr<Gdiplus::Image>;
using Bitmap = std::unique_ptr<Gdiplus::Bitmap>;

// Opaque white. E_OUTOFMEMORY when it has more than `mostPixels`.
Bitmap CreateWhiteBitmap(int width, int height, std::int64_t mostPixels = kMostPicturePixels);
Image ImageFromPicture(IPicture* picture);
void SetHighQuality(Gdiplus::Graphics& graphics);

// Up or down. E_INVALIDARG when a side is 0.
SIZE FitSizeKeepAspect(SIZE size, SIZE room);
void DrawImageCentered(Gdiplus::Graphics& graphics, Gdiplus::Image& image, const Gdiplus::Rect& room);

// Exactly that large, with white bands where the aspect differs.
Bitmap ResizeImage(int width, int height, Gdiplus::Image& image);

// E_FAIL when there is no encoder for the type, or it fails.
void SaveImageToStream(Gdiplus::Image& image, std::wstring_view mimeType, IStream* stream);
void SaveResizedImageToStream(Gdiplus::Image& image, int width, int height, std::wstring_view mimeType,
                              IStream* stream);
std::vector<std::uint8_t> EncodeImage(Gdiplus::Image& image, std::wstring_view mimeType);

// As EncodeImage, but a metafile is drawn at most 2^22 pixels and a GIF made of at most 2^20, smaller in the same
// aspect past that, since both take time for every pixel. The file is in the stream's memory (MemoryStreamContent).
ComPtr<IStream> EncodePictureToStream(IPicture* picture, std::wstring_view mimeType);
std::vector<std::uint8_t> EncodePicture(IPicture* picture, std::wstring_view mimeType);
// In the type of its extension.
void SavePictureToFile(IPicture* picture, const wchar_t* path);

}  // namespace fixtara
