#include "support/recorded_metafiles.h"

#include "foundation/picture/gdi.h"
#include "support/picture_files.h"

namespace fixtara {
namespace {

constexpr COLORREF kOrange = RGB(200, 100, 50);
constexpr int kSide = 100;  // pixels of the drawing, at 96 an inch
constexpr RECT kFrame{0, 0, 2646, 2646};

Record BytesOf(HENHMETAFILE metafile) {
    Record bytes(std::vector<std::uint8_t>(GetEnhMetaFileBits(metafile, 0, nullptr)));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

template <class Draw>
Record Recorded(Draw draw) {
    const HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &kFrame, nullptr);
    draw(dc);
    const EnhancedMetafile metafile(CloseEnhMetaFile(dc));
    return BytesOf(metafile.Get());
}

// A pattern of 8 by 8 in one bit a pixel, each row a word: every other pixel set.
GdiObject<HBITMAP> MonochromePattern() {
    const std::uint16_t rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    return GdiObject<HBITMAP>(Allocated(CreateBitmap(8, 8, 1, 1, rows)));
}

// Both colours of a monochrome brush are orange, so it shows orange wherever it fills.
void FillWithMonochromeBrush(HDC dc) {
    const GdiObject<HBITMAP> pattern = MonochromePattern();
    const GdiObject<HBRUSH> brush(Allocated(CreatePatternBrush(pattern.Get())));
    SetTextColor(dc, kOrange);
    SetBkColor(dc, kOrange);
    const RECT all{0, 0, kSide, kSide};
    FillRect(dc, &all, brush.Get());
}

// An orange bitmap blitted through a mask whose every pixel lets it through.
void MaskBlitOrange(HDC dc) {
    const MemoryDC source(Allocated(CreateCompatibleDC(nullptr)));
    BITMAPINFO format{};
    format.bmiHeader = {sizeof format.bmiHeader, kSide, kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const GdiObject<HBITMAP> orange(
        Allocated(CreateDIBSection(source.Get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0)));
    std::fill_n(static_cast<std::uint32_t*>(bits), kSide * kSide, 0x00C86432u);
    const std::vector<std::uint8_t> ones((kSide + 15) / 16 * 2 * kSide, 0xFF);
    const GdiObject<HBITMAP> mask(Allocated(CreateBitmap(kSide, kSide, 1, 1, ones.data())));
    const HGDIOBJ old = SelectObject(source.Get(), orange.Get());
    MaskBlt(dc, 0, 0, kSide, kSide, source.Get(), 0, 0, mask.Get(), 0, 0, MAKEROP4(SRCCOPY, SRCCOPY));
    SelectObject(source.Get(), old);
}

// The EMF as GDI converts it to the old kind, in units of a pixel of the screen, behind a placeable header.
Record AsPlaceableMetafile(const Record& emf) {
    const EnhancedMetafile metafile(SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data()));
    const MemoryDC screen = CreateScreenCompatibleDC();
    Record bytes(
        std::vector<std::uint8_t>(GetWinMetaFileBits(metafile.Get(), 0, nullptr, MM_ANISOTROPIC, screen.Get())));
    GetWinMetaFileBits(metafile.Get(), static_cast<UINT>(bytes.size()), bytes.data(), MM_ANISOTROPIC, screen.Get());
    return PlaceableHeader(kSide, kSide, 96).Add(bytes);
}

}  // namespace

NamedFiles MonochromeMetafiles() {
    const Record brush = Recorded(FillWithMonochromeBrush);
    return {
        {"EMF filled by a monochrome pattern brush", brush},
        {"EMF drawn by a MaskBlt through a monochrome mask", Recorded(MaskBlitOrange)},
        {"placeable WMF that GDI converts the monochrome brush's EMF into", AsPlaceableMetafile(brush)},
    };
}

}  // namespace fixtara
