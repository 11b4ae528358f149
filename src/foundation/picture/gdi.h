// Owners for the things of GDI and GDI+.
#pragma once

#include "com/owners.h"

// It needs the platform's headers before it.
#include <gdiplus.h>

namespace fixtara {

template <class Handle>
using GdiObject = Owner<Handle, DeleteObject>;
using MemoryDC = Owner<HDC, DeleteDC>;
using EnhancedMetafile = Owner<HENHMETAFILE, DeleteEnhMetaFile>;

// A device context like the screen's.
inline MemoryDC CreateScreenCompatibleDC() { return MemoryDC(Allocated(CreateCompatibleDC(nullptr))); }

// Keeps an object selected into a device context, and deletes it afterwards.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : object_(Allocated(object)), dc_(dc), old_(SelectObject(dc, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { SelectObject(dc_, old_); }

private:
    GdiObject<HGDIOBJ> object_;
    HDC dc_;
    HGDIOBJ old_;
};

// GDI+ runs for as long as one of these lives; every object of GDI+ must go before it.
class GdiplusSession {
public:
    GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    ~GdiplusSession();

private:
    ULONG_PTR token_ = 0;
};

// At the logical resolution of the screen. HIMETRIC is hundredths of a millimetre.
SIZE HimetricToPixels(SIZE himetric);
SIZE PixelsToHimetric(SIZE pixels);

struct SizeF {
    float width, height;
};

// From the device's physical pixels to its logical ones.
SizeF PhysicalToLogicalSize(HDC dc, SizeF size) noexcept;

}  // namespace fixtara
