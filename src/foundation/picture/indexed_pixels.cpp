/*
 * Opens an image in memory with one given WIC decoder and walks its frames until one holds a pixel
 * index that its palette does not cover. Each frame is first ruled out by format, size and palette
 * length, and its pixels are decoded only when those leave the question open. Failed calls mostly
 * answer false, but a palette that cannot be had counts as one of no colours.
 */
#include "foundation/picture/indexed_pixels.h"

#include <wincodec.h>

#include <algorithm>
#include <vector>

#include "foundation/picture/picture_check.h"
#include "foundation/storage/primitives.h"

namespace fixtara {
namespace {

// Bits of an index in each indexed format; 0 for a format of colours.
UINT IndexBits(const WICPixelFormatGUID& format) {
    if (format == GUID_WICPixelFormat1bppIndexed) return 1;
    if (format == GUID_WICPixelFormat2bppIndexed) return 2;
    if (format == GUID_WICPixelFormat4bppIndexed) return 4;
    if (format == GUID_WICPixelFormat8bppIndexed) return 8;
    return 0;
}

bool FrameNamesColorsPastItsTable(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame) {
    WICPixelFormatGUID format{};
    UINT width = 0, height = 0, colors = 0;
    if (FAILED(frame->GetPixelFormat(&format)) || FAILED(frame->GetSize(&width, &height))) return false;
    const UINT bits = IndexBits(format);
    // The product is taken in 64 bits. An index has at most 8 bits, so the buffer below needs no
    // more bytes than the frame has pixels.
    if (bits == 0 || std::uint64_t{width} * height > kMostPicturePixels) return false;
    ComPtr<IWICPalette> palette;
    if (FAILED(factory->CreatePalette(&palette)) || FAILED(frame->CopyPalette(palette.Get())) ||
        FAILED(palette->GetColorCount(&colors)))
        colors = 0;
    // A full table covers every index: 16 colours at 4 bits leave nothing to look for.
    if (colors >= (1u << bits)) return false;

    // Rows round up to whole bytes: 5 pixels of 4 bits take 3.
    const std::uint64_t stride = (std::uint64_t{width} * bits + 7) / 8;
    std::vector<BYTE> pixels(stride * height);
    if (pixels.empty() ||
        FAILED(frame->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(pixels.size()), pixels.data())))
        return false;
    const UINT mask = (1u << bits) - 1;
    for (UINT y = 0; y < height; ++y) {
        for (std::uint64_t x = 0, bit = 0; x < width; ++x, bit += bits) {
            // The leftmost pixel lies in the highest bits: at 2 bits, pixel 1 has bit 2 and shifts
            // by 4, and the mask drops pixel 0.
            const UINT index = pixels[y * stride + bit / 8] >> (8 - bits - bit % 8) & mask;
            if (index >= colors) return true;
        }
    }
    return false;
}

}  // namespace

bool NamesColorsPastItsTable(Bytes file, const CLSID& decoderClass) {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    UINT frames = 0;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(CoCreateInstance(decoderClass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&decoder))) ||
        FAILED(decoder->Initialize(CreateMemoryStream(file).Get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrameCount(&frames)))
        return false;
    // The file's size caps the count of frames that the decoder reports.
    for (UINT i = 0; i < std::min<std::uint64_t>(frames, file.size()); ++i) {
        ComPtr<IWICBitmapFrameDecode> frame;
        if (SUCCEEDED(decoder->GetFrame(i, &frame)) && FrameNamesColorsPastItsTable(factory.Get(), frame.Get()))
            return true;
    }
    return false;
}

}  // namespace fixtara
