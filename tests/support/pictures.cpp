#include "support/pictures.h"

#include "foundation/picture/image.h"
#include "foundation/storage/primitives.h"

namespace fixtara {

Record BitmapFile(int width, int height, COLORREF color) {
    const int padding = width % 4, size = (3 * width + padding) * height;
    Record file = Ascii("BM").I32(54 + size, 0, 54, 40, width, height).U16(1, 24).I32(0, size, 0, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) file.U8(GetBValue(color), GetGValue(color), GetRValue(color));
        file.Zeros(padding);
    }
    return file;
}

bool Pixels::Shows(COLORREF color, double x, double y, int reach, int tolerance) const {
    const auto first = [&](double at) { return std::max(static_cast<int>(at - reach), 0); };
    const auto last = [&](double at, int size) { return std::min(static_cast<int>(at + reach), size - 1); };
    for (int row = first(y); row <= last(y, height); ++row) {
        for (int column = first(x); column <= last(x, width); ++column) {
            const auto off = [&](int shift) { return std::abs(BYTE(At(column, row) >> shift) - BYTE(color >> shift)); };
            if (std::max({off(0), off(8), off(16)}) <= tolerance) return true;
        }
    }
    return false;
}

Pixels Decode(const Record& file) {
    const GdiplusSession session;
    Gdiplus::Bitmap bitmap(CreateMemoryStream(file).Get());
    Pixels pixels{int(bitmap.GetWidth()), int(bitmap.GetHeight()), {}};
    for (int i = 0; i < pixels.width * pixels.height; ++i) {
        Gdiplus::Color color;
        bitmap.GetPixel(i % pixels.width, i / pixels.width, &color);
        pixels.colors.push_back(color.ToCOLORREF());
    }
    return pixels;
}

Pixels Play(const Record& file, int size) {
    constexpr int kPlaceableHeader = 22;
    const EnhancedMetafile metafile(
        file[0] == 0xD7 ? SetWinMetaFileBits(file.size() - kPlaceableHeader, &file[kPlaceableHeader], nullptr, nullptr)
                        : SetEnhMetaFileBits(file.size(), file.data()));
    const MemoryDC dc = CreateScreenCompatibleDC();
    BITMAPINFO format{};
    format.bmiHeader = {sizeof format.bmiHeader, size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    RGBQUAD* bits = nullptr;
    const Selection bitmap(
        dc.Get(), CreateDIBSection(dc.Get(), &format, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0));
    const RECT all{0, 0, size, size};
    PatBlt(dc.Get(), 0, 0, size, size, WHITENESS);
    Require(PlayEnhMetaFile(dc.Get(), metafile.Get(), &all), E_FAIL);
    GdiFlush();

    Pixels pixels{size, size, {}};
    for (const RGBQUAD& pixel : std::span(bits, size * size))
        pixels.colors.push_back(RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue));
    return pixels;
}

}  // namespace fixtara
