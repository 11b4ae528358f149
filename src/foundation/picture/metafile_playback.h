// A metafile's drawing as its player follows it: the mapping that its records set up from logical units to the device
// that the library draws on, the objects they select, and the sizes at which each drawing lands there.
#pragma once

#include <cmath>
#include <set>
#include <vector>

#include "foundation/picture/picture_fields.h"

namespace fixtara {

// Affine, as the platform's transforms: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct Transform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    // This one first, then `next`.
    Transform Then(const Transform& next) const noexcept;
    // As the platform keeps a transform and each product of two: every element in 32 bits.
    Transform InFloats() const noexcept;
    bool IsFinite() const noexcept;
    double Determinant() const noexcept { return m11 * m22 - m12 * m21; }
    // The longest that a line of length 1 becomes.
    double Stretch() const noexcept;
};

// A box on the device, in its pixels.
struct DeviceBox {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;

    void Add(double x, double y) noexcept;
    void Add(const DeviceBox& other) noexcept;
    bool IsEmpty() const noexcept { return left > right; }
};

// The map mode, the window and the viewport, and the world transform before them.
struct Page {
    std::int32_t mode = 1;  // MM_TEXT
    double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
    double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
    // Whether the window's or the viewport's extent is still the one that a fixed or the isotropic mode took from the
    // device's own size, which the checks do not know.
    bool windowByDevice = false, viewportByDevice = false;
    Transform world;

    // As the player sets a map mode: the fixed ones and the isotropic one bring their own extents, of the device's
    // size. The fixed modes scale by at most kFixedModeScale; an extent of the device's, set beside one of the file's,
    // is at most kMostDevicePixels pixels, or at least kLeastDeviceWindow units.
    void SetMode(std::int32_t to) noexcept;
    void SetWindowExtent(double x, double y) noexcept;
    void SetViewportExtent(double x, double y) noexcept;
    // Whether that extent, the window's or the viewport's, is the device's. Scaled, the device's extent may pass 32
    // bits, where the platform makes it -1: its scale and its sign are then unknown, and the metafile is refused.
    bool ByDevice(double Page::*extent) const noexcept {
        return extent == &Page::windowExtX ? windowByDevice : viewportByDevice;
    }
    // Only the isotropic and anisotropic modes take extents.
    bool TakesExtents() const noexcept;
    // The fixed modes, the isotropic one and extents of the device's scale by the device's own size: at most as much
    // as Page says, on each axis, and as little as nothing.
    bool ScalesByDevice() const noexcept;
    // The world transform, then the window's scale, on each axis times `keepX` and `keepY`, as the player computes it.
    Transform ToViewport(double keepX = 1, double keepY = 1) const noexcept;
};

// What the checks keep of an object in the metafile's table.
struct DrawingObject {
    enum class Kind : std::uint8_t { kNone, kPen, kBrush, kFont, kOther };
    Kind kind = Kind::kNone;
    double size = 0;             // a pen's width or a font's height, in logical units
    std::uint64_t fillWork = 0;  // pixels of a pattern that the platform converts again at each fill
    // A dashed pen's dashes on a pixel of a line, and on a line as long as the pen is wide on the device.
    double dashesPerPixel = 0, dashesPerWidth = 0;

    static DrawingObject Pen(double width) { return {Kind::kPen, width}; }
    static DrawingObject DashedPen(double width, double perPixel, double perWidth) {
        return {Kind::kPen, width, 0, perPixel, perWidth};
    }
    static DrawingObject Font(double height) { return {Kind::kFont, height}; }
    static DrawingObject Brush(std::uint64_t fillWork) { return {Kind::kBrush, 0, fillWork}; }
};

class MetafilePlayback {
public:
    // `toTarget` maps the player's device units to the pixels of the largest picture that the library draws, and
    // `start` is the page that the player begins with.
    MetafilePlayback(const Transform& toTarget, std::uint16_t objects, const Page& start = {});

    std::uint16_t objects() const noexcept { return static_cast<std::uint16_t>(objects_.size()); }

    // Changes to the page take effect through Mapped(), as the player sets the device's transform afterwards.
    Page& page() noexcept { return page_; }
    void Mapped();
    // A world transform multiplied in before the one that the device holds, as the player hands it on.
    void MultipliedFirst(const Transform& first);
    void Save();
    void Restore(std::int32_t level);

    // An EMF names the place of each new object; a WMF's goes into the first free one.
    void Create(std::uint32_t place, const DrawingObject& object);
    void CreateInFreePlace(const DrawingObject& object);
    void Delete(std::uint32_t place);
    void Select(std::uint32_t place);
    void SelectStock(DrawingObject::Kind kind);

    // Each a check of what a drawing record costs on the device.
    void Curve(double left, double top, double right, double bottom);
    void Blit(double left, double top, double right, double bottom);
    // The bitmaps that MaskBlt makes, of the width and height that it is given in logical units, whatever the mapping.
    void MaskedBlit(double width, double height) const;
    // A polygon filled within that box.
    void Polygon(double left, double top, double right, double bottom);
    // A rectangle, which the device clips unless the world transform turns or shears it into a polygon.
    void Rectangle(double left, double top, double right, double bottom);
    void Stroke(double points = 2);
    // The lines of a pen, which a dashed geometric one draws dash by dash, each dash a shape of its own once the pen is
    // wider than a pixel, over the whole of each line, clipped or not. The length is in logical units. The current
    // position is any point that a line or a curve has reached, and 0, 0: a line from it is as long as from the
    // farthest of them.
    void Lines(double length);
    void Reached(double x, double y) noexcept { reached_.Add(x, y); }
    double FromPosition(double x, double y) const noexcept;
    double ReachedAcross() const noexcept { return FromPosition(reached_.left, reached_.top); }
    // The lines of a path are drawn when it is stroked, with the pen of that moment.
    void BeginPath() noexcept { pathLength_ = 0; }
    void StrokePath();
    void Text(std::uint64_t characters);
    void Fill() { FillWith(brush_); }
    void FillWith(std::uint32_t place);

    // Where the drawings that the checks measure in boxes land on the device, all together.
    const DeviceBox& drawn() const noexcept { return drawn_; }

private:
    struct Extent {
        double width, height;
    };
    // The transform that the device holds, and where the page scales by the device's own size, the same with the
    // window's scale at nothing on either axis and on both: a point lands between them.
    struct Device {
        Transform largest;
        std::vector<Transform> smaller;
    };
    Device DeviceOf(const Page& page) const;
    bool SetDevice(const Device& next);
    Extent OnDevice(double left, double top, double right, double bottom);
    void Dashes(double onDevice);
    void CheckPen() const;
    void CheckFont() const;
    void FillWith(const DrawingObject& brush);

    Transform toTarget_;
    Device device_;
    Page page_;
    std::vector<std::pair<Page, Device>> saved_;
    DeviceBox drawn_;
    std::vector<DrawingObject> objects_;
    std::set<std::uint32_t> free_;  // the places of the table without an object, once a WMF creates one
    bool freeKept_ = false;
    DrawingObject pen_, brush_, font_;
    std::uint64_t fillWork_ = 0;
    double glyphArea_ = 0, polygonRows_ = 0, penWork_ = 0, dashes_ = 0, pathLength_ = 0, selectedPenWidth_ = 1;
    DeviceBox reached_{0, 0, 0, 0};  // in logical units
};

// The playback of an EMF of that header onto `target` pixels, or onto the largest that the library draws it at, and of
// a placeable WMF of a box of `right` - `left` by `bottom` - `top` units, `inch` of them an inch. A WMF without that
// header plays at its own units.
MetafilePlayback EmfPlayback(const PictureFields& header, std::uint16_t objects);
MetafilePlayback EmfPlayback(const PictureFields& header, std::uint16_t objects, const DeviceBox& target);
MetafilePlayback WmfPlayback(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             std::int32_t inch, std::uint16_t objects);
// The largest that the library draws that placeable WMF at, and GDI+ an EMF carried in its comments.
DeviceBox WmfTarget(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t inch);

// The check of an EMF drawn onto `target` pixels, or onto the largest that the library draws it at, which answers where
// the drawings that it measures in boxes land.
DeviceBox CheckEnhancedMetafile(Bytes file, const std::optional<DeviceBox>& target);

// Each record of a metafile as its player reads it: its fields, its arrays, the objects it names, the bitmaps it
// carries and the sizes at which it draws.
void CheckEmfRecord(const PictureFields& record, std::uint32_t type, MetafilePlayback& playback);
void CheckWmfRecord(const PictureFields& record, std::uint16_t function, MetafilePlayback& playback);

}  // namespace fixtara
