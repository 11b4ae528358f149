#pragma once

#include "support/records.h"

namespace fixtara {

// A 24-bit BMP file of one colour, written out by hand.
Record BitmapFile(int width, int height, COLORREF color = RGB(200, 100, 50));

struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> colors;

    COLORREF At(int x, int y) const { return colors.at(y * width + x); }

    // Whether a pixel within `reach` has about that colour.
    bool Shows(COLORREF color, double x, double y, int reach = 0, int tolerance = 60) const;
};

// A raster file as GDI+ decodes it.
Pixels Decode(const Record& file);

// An EMF or a placeable WMF, played onto a white square.
Pixels Play(const Record& file, int size);

}  // namespace fixtara
