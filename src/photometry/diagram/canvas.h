// The little that a diagram needs of a picture. Lengths are drawing units; y grows downwards.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "photometry/diagram/geometry_2d.h"
#include "photometry/diagram/settings.h"

namespace fixtara::LuminairePutInGraphs {

struct Pen {
    Color color;
    double width;                     // 0 for a hairline.
    std::span<const float> dashes{};  // Dash, gap, dash, gap, in widths of the pen; empty for a solid line.
};

struct Font {
    const wchar_t* family;
    double size;
};

// A font is made only when it is used. E_INVALIDARG when the machine lacks it.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;

    // Width and height, with a little room on either side.
    virtual CVec2D Measure(std::wstring_view text, const Font& font) = 0;
    virtual double Descent(const Font& font) = 0;
};

class Canvas : public TextMeasure {
public:
    void SetOrigin(CVec2D origin) noexcept { origin_ = origin; }

    virtual void FillPolygon(std::span<const CVec2D> points, Color color) = 0;
    virtual void DrawPolygon(std::span<const CVec2D> points, const Pen& pen) = 0;
    virtual void DrawLine(CVec2D from, CVec2D to, const Pen& pen) = 0;
    virtual void DrawEllipse(const Box& bounds, const Pen& pen) = 0;

    // In black, from its top left corner.
    virtual void Write(std::wstring_view text, const Font& font, CVec2D corner) = 0;

    virtual void SetClip(const Box& area, std::span<const Box> holes) = 0;
    virtual void ResetClip() = 0;

    // The picture file. Nothing is drawn afterwards.
    virtual std::vector<std::uint8_t> Finish(PictureFormat format) = 0;

    void FillBox(const Box& box, Color color) { FillPolygon(Corners(box, 0), color); }

    // The line stays inside the box.
    void DrawFrame(const Box& box, const Pen& pen) { DrawPolygon(Corners(box, pen.width / 2), pen); }

protected:
    // `scale` is units of the device for each drawing unit.
    explicit Canvas(double scale) noexcept : scale_(scale) {}

    double ToDevice(double length) const noexcept { return length * scale_; }
    double FromDevice(double length) const noexcept { return length / scale_; }

    // Held within what a device can count, however wild the values of a distribution are.
    CVec2D ToDevice(CVec2D point) const noexcept {
        const auto tamed = [](double value) { return value > -32'000 ? std::min(value, 32'000.0) : -32'000.0; };
        return {tamed(ToDevice(point.x + origin_.x)), tamed(ToDevice(point.y + origin_.y))};
    }

private:
    static std::array<CVec2D, 4> Corners(const Box& box, double inset) noexcept {
        const double left = box.x + inset, right = box.x + box.width - inset;
        const double top = box.y + inset, bottom = box.y + box.height - inset;
        return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
    }

    double scale_;
    CVec2D origin_;
};

// GDI+ on a bitmap of so many pixels, which shows a drawing of that width.
// The library's own diagrams are drawn at any size up to 16,384 by 16,384 pixels, 1 GiB at 4 bytes a pixel, as they
// always were; pictures from outside keep to kMostPicturePixels.
constexpr std::int64_t kMostDiagramPixels = std::int64_t{1} << 28;

std::unique_ptr<Canvas> CreateRasterCanvas(SIZE pixels, double drawingWidth);

// GDI into an enhanced metafile of that many millimetres, which shows a drawing of that width, ready to become the
// format given.
std::unique_ptr<Canvas> CreateMetafileCanvas(CVec2D millimetres, double drawingWidth, PictureFormat format);

}  // namespace fixtara::LuminairePutInGraphs
