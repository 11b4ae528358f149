/*
 * Ties the GDI+ startup and shutdown to an object's life, and scales sizes by the densities that
 * GDI reports. The HIMETRIC conversions ask a temporary device context for the screen's density on
 * each call.
 */
#include "foundation/picture/gdi.h"

namespace fixtara {
namespace {

constexpr int kHimetricPerInch = 2540;

SIZE ScreenPixelsPerInch() {
    const MemoryDC screen = CreateScreenCompatibleDC();
    return {GetDeviceCaps(screen.Get(), LOGPIXELSX), GetDeviceCaps(screen.Get(), LOGPIXELSY)};
}

}  // namespace

GdiplusSession::GdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;
    Require(Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok, E_FAIL);
}

GdiplusSession::~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }

SIZE HimetricToPixels(SIZE himetric) {
    const SIZE density = ScreenPixelsPerInch();
    // MulDiv keeps a 64-bit product and rounds to the nearest: at 96 pixels per inch, 1000 becomes
    // 38, not 37.
    return {MulDiv(himetric.cx, density.cx, kHimetricPerInch), MulDiv(himetric.cy, density.cy, kHimetricPerInch)};
}

SIZE PixelsToHimetric(SIZE pixels) {
    const SIZE density = ScreenPixelsPerInch();
    return {MulDiv(pixels.cx, kHimetricPerInch, density.cx), MulDiv(pixels.cy, kHimetricPerInch, density.cy)};
}

SizeF PhysicalToLogicalSize(HDC dc, SizeF size) noexcept {
    const auto capability = [dc](int index) { return static_cast<float>(GetDeviceCaps(dc, index)); };
    // Some of these are divisors below, so a device that reports a zero gets its size back
    // unscaled.
    for (const int index : {HORZRES, VERTRES, HORZSIZE, VERTSIZE, LOGPIXELSX, LOGPIXELSY}) {
        if (capability(index) == 0) return size;
    }
    // The reported width in millimetres over the width that the logical density implies: 254 mm,
    // 1920 pixels and 96 per inch give 254 / 508, so 100 becomes 50.
    return {capability(HORZSIZE) / (25.4F / capability(LOGPIXELSX) * capability(HORZRES)) * size.width,
            capability(VERTSIZE) / (25.4F / capability(LOGPIXELSY) * capability(VERTRES)) * size.height};
}

}  // namespace fixtara
