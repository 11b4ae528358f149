/*
 * Draws on a bitmap in memory through GDI+ and encodes it at the end. Callers work in drawing
 * units throughout: points, pens and fonts are turned into pixels at each call, and measured texts
 * are turned back. Finish comes after the last drawing call.
 */
#include "foundation/picture/image.h"
#include "photometry/diagram/canvas.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

class RasterCanvas final : public Canvas {
public:
    // One ratio, taken from the width, serves both directions, so the drawing keeps its
    // proportions. `drawingWidth` is a divisor and must not be 0.
    RasterCanvas(SIZE pixels, double drawingWidth)
        : Canvas(pixels.cx / drawingWidth),
          bitmap_(CreateWhiteBitmap(pixels.cx, pixels.cy, kMostDiagramPixels)),
          graphics_(bitmap_.get()) {
        // GDI+ reports failure by a status and does not throw, so it has to be asked.
        Require(graphics_.GetLastStatus() == Gdiplus::Ok, E_FAIL);
        // Coordinates are pixels whatever resolution the bitmap states.
        graphics_.SetPageUnit(Gdiplus::UnitPixel);
        SetHighQuality(graphics_);
    }

    void FillPolygon(std::span<const CVec2D> points, Color color) override {
        const Gdiplus::SolidBrush brush(color);
        // Where the outline crosses itself, parts enclosed an even number of times stay empty.
        graphics_.FillPolygon(&brush, Pixels(points).data(), static_cast<int>(points.size()),
                              Gdiplus::FillModeAlternate);
    }

    void DrawPolygon(std::span<const CVec2D> points, const Pen& pen) override {
        graphics_.DrawPolygon(MakePen(pen).get(), Pixels(points).data(), static_cast<int>(points.size()));
    }

    void DrawLine(CVec2D from, CVec2D to, const Pen& pen) override {
        graphics_.DrawLine(MakePen(pen).get(), Pixel(from), Pixel(to));
    }
    void DrawEllipse(const Box& bounds, const Pen& pen) override {
        graphics_.DrawEllipse(MakePen(pen).get(), Pixels(bounds));
    }

    void Write(std::wstring_view text, const Font& font, CVec2D corner) override {
        const Gdiplus::SolidBrush black(kBlack);
        graphics_.DrawString(text.data(), static_cast<int>(text.size()), MakeFont(font).get(), Pixel(corner), &black);
    }

    // Uses the same font as Write and returns drawing units, so layouts can reserve room without
    // knowing the pixels.
    CVec2D Measure(std::wstring_view text, const Font& font) override {
        Gdiplus::RectF box;
        graphics_.MeasureString(text.data(), static_cast<int>(text.size()), MakeFont(font).get(), Gdiplus::PointF(),
                                &box);
        return {FromDevice(box.Width), FromDevice(box.Height)};
    }

    // The family gives its measures in design units: with an em of 2048 and a descent of 434, a
    // size of 600 has a descent of about 127. An em of 0 fails before it is divided by.
    double Descent(const Font& font) override {
        const Gdiplus::FontFamily family(font.family);
        const double em = family.GetEmHeight(Gdiplus::FontStyleRegular);
        Require(em > 0, E_INVALIDARG);
        return font.size / em * family.GetCellDescent(Gdiplus::FontStyleRegular);
    }

    void SetClip(const Box& area, std::span<const Box> holes) override {
        // Replaces the earlier clip, so the holes have to be cut out afterwards.
        graphics_.SetClip(Pixels(area));
        for (const Box& hole : holes) graphics_.ExcludeClip(Pixels(hole));
    }

    void ResetClip() override { graphics_.ResetClip(); }

    std::vector<std::uint8_t> Finish(PictureFormat format) override {
        // Waits for pending drawing before the pixels are read.
        graphics_.Flush(Gdiplus::FlushIntentionSync);
        return EncodeImage(*bitmap_, View(GetPictureFormatMimeType(format)));
    }

private:
    // GDI+ puts whole coordinates at the centres of the pixels.
    Gdiplus::PointF Pixel(CVec2D point) const {
        const CVec2D pixel = ToDevice(point) - CVec2D{0.5, 0.5};
        return {static_cast<float>(pixel.x), static_cast<float>(pixel.y)};
    }

    Gdiplus::RectF Pixels(const Box& box) const {
        // Converts both corners and subtracts, so the half pixel moves the box but does not change
        // its size.
        const Gdiplus::PointF from = Pixel({box.x, box.y}), to = Pixel({box.x + box.width, box.y + box.height});
        return {from.X, from.Y, to.X - from.X, to.Y - from.Y};
    }

    std::vector<Gdiplus::PointF> Pixels(std::span<const CVec2D> points) const {
        std::vector<Gdiplus::PointF> pixels;
        for (const CVec2D point : points) pixels.push_back(Pixel(point));
        return pixels;
    }

    std::unique_ptr<Gdiplus::Pen> MakePen(const Pen& pen) const {
        // No pen is thinner than a pixel: at 0.04 pixels to the unit, 19 units would be 0.76 and
        // become 1.
        auto made = std::make_unique<Gdiplus::Pen>(pen.color, static_cast<float>(std::max(ToDevice(pen.width), 1.0)));
        made->SetLineJoin(Gdiplus::LineJoinMiter);
        // GDI+ counts dashes in pen widths, so a dash of 5 is 10 pixels long with a pen of 2.
        if (!pen.dashes.empty()) made->SetDashPattern(pen.dashes.data(), static_cast<int>(pen.dashes.size()));
        return made;
    }

    std::unique_ptr<Gdiplus::Font> MakeFont(const Font& font) const {
        const Gdiplus::FontFamily family(font.family);
        auto made = std::make_unique<Gdiplus::Font>(&family, static_cast<float>(ToDevice(font.size)),
                                                    Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        // A font that cannot be made, as for an unknown family, ends the drawing here instead of
        // leaving texts out silently.
        Require(made->GetLastStatus() == Gdiplus::Ok, E_INVALIDARG);
        return made;
    }

    // The order matters: GDI+ must be running before the bitmap and the graphics are made. They go
    // in reverse, the graphics before its bitmap and the session last.
    GdiplusSession session_;
    Bitmap bitmap_;
    Gdiplus::Graphics graphics_;
};

}  // namespace

std::unique_ptr<Canvas> CreateRasterCanvas(SIZE pixels, double drawingWidth) {
    return std::make_unique<RasterCanvas>(pixels, drawingWidth);
}

}  // namespace fixtara::LuminairePutInGraphs
