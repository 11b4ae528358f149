#include "foundation/picture/metafile_playback.h"

#include <cmath>
#include <tuple>

#include "foundation/picture/gdi.h"

namespace fixtara {
namespace {

// GDI draws an ellipse, and every curve, rounded corner and round end of a wide pen, from points that it computes in
// 64 bits from the cube of the box's side on the device: a filled ellipse of 2^20 pixels ended the host, one of 2^22
// spun for ever, and a hollow one, a pie or an arc of 2^22 wrote past its points. Below that the points and the time
// grow with the side: an ellipse of 2^18 pixels took 30 ms a conversion. So a curve's box is at most kMostCurveSide
// on the device, 8 times inside the first failure and 16 times the longest side of a picture of kMostPicturePixels,
// and lies within kFarthestOnDevice of the device's origin, where the platform's 32-bit device coordinates hold it.
constexpr double kMostCurveSide = 1 << 17;
constexpr double kFarthestOnDevice = 1 << 27;

// A wide pen draws its round ends and joins as ellipses at every point of a line: at most 4,096 pixels on the device,
// half the longest side of a picture, and the points that wide pens draw, each times the pen's width, add up to at
// most 2^24 in a metafile (10,000 points of a pen of 4,096 pixels took 2 s a conversion, 1,000 of them 0.2 s). A font's
// glyph costs the square of its height in time and in memory (a font of 60,000 pixels took 5 s and 2.8 GB for two
// letters, 64 letters of 4,096 pixels 0.5 s and 300 MB): each font is at most 4,096 pixels high, and all the characters
// of a metafile together cover at most 2^28 square pixels, 16 letters of 4,096 or a million of 16.
constexpr double kWidestPen = 1 << 12;
constexpr double kTallestFont = 1 << 12;
constexpr double kMostPenWork = 1 << 24;
constexpr double kMostGlyphArea = 1 << 28;

// MaskBlt makes two bitmaps and a pattern of its width and height as it is handed them, in logical units, unclipped,
// and PlgBlt hands it the source's: 16,384 by 16,384 took 4.5 s and 3 GB a conversion, whatever the world transform
// made of them on the device. So those sizes, and the destination's on the device, are at most 2^24 pixels (4,096 by
// 4,096 took 0.3 s and 190 MB), each side at most kMostCurveSide.
constexpr double kMostBlitPixels = 1 << 24;

// The platform converts a monochrome pattern, or one of palette indices, again at every fill: all the fills of a
// metafile together convert at most 2^26 of their pixels, as many as the largest picture has.
constexpr std::uint64_t kMostFillWork = std::uint64_t{1} << 26;

// The platform fills a polygon row by row over the whole of its height on the device, clipped or not: one of 2^27
// rows took 0.4 s a conversion. All the polygons of a metafile together fill at most 2^27 rows.
constexpr double kMostPolygonRows = 1 << 27;

// The fixed map modes give at most this many device units to a logical one, at any resolution of up to 508 pixels an
// inch (MM_LOENGLISH, a hundredth of an inch, is the coarsest). They and the isotropic mode take their extents from the
// device: its width in pixels, at most kMostDevicePixels, and in units of the mode, at least kLeastDeviceWindow (a
// hundredth of an inch on a device 65 mm wide).
constexpr double kFixedModeScale = 5.08;
constexpr double kMostDevicePixels = 1 << 15;
constexpr double kLeastDeviceWindow = 1 << 8;

// GDI+ draws a metafile at most this many pixels, in its aspect (as the image library does).
constexpr double kMostDrawnPixels = 1 << 22;

constexpr double kHimetricPerInch = 2540;

enum MapMode : std::int32_t { kText = 1, kIsotropic = 7, kAnisotropic = 8 };

}  // namespace

Transform Transform::Then(const Transform& next) const noexcept {
    return {m11 * next.m11 + m12 * next.m21,         m11 * next.m12 + m12 * next.m22,
            m21 * next.m11 + m22 * next.m21,         m21 * next.m12 + m22 * next.m22,
            dx * next.m11 + dy * next.m21 + next.dx, dx * next.m12 + dy * next.m22 + next.dy};
}

Transform Transform::InFloats() const noexcept {
    const auto f = [](double value) { return static_cast<double>(static_cast<float>(value)); };
    return {f(m11), f(m12), f(m21), f(m22), f(dx), f(dy)};
}

bool Transform::IsFinite() const noexcept {
    for (const double value : {m11, m12, m21, m22, dx, dy}) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// The largest singular value of the linear part.
double Transform::Stretch() const noexcept {
    const double squares = m11 * m11 + m12 * m12 + m21 * m21 + m22 * m22, determinant = Determinant();
    return std::sqrt((squares + std::sqrt(std::max(0.0, squares * squares - 4 * determinant * determinant))) / 2);
}

void DeviceBox::Add(double x, double y) noexcept {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
}

void DeviceBox::Add(const DeviceBox& other) noexcept {
    if (other.IsEmpty()) return;
    Add(other.left, other.top);
    Add(other.right, other.bottom);
}

void Page::SetMode(std::int32_t to) noexcept {
    mode = to;
    if (mode == kText) {
        windowExtX = windowExtY = viewportExtX = viewportExtY = 1;
        windowByDevice = viewportByDevice = false;
    } else if (mode >= 2 && mode <= kIsotropic) {
        windowExtX = windowExtY = 1;
        viewportExtX = kFixedModeScale;
        viewportExtY = -kFixedModeScale;
        windowByDevice = viewportByDevice = true;
    }
}

void Page::SetWindowExtent(double x, double y) noexcept {
    windowExtX = x, windowExtY = y;
    windowByDevice = false;
    if (viewportByDevice) viewportExtX = kMostDevicePixels, viewportExtY = -kMostDevicePixels;
}

void Page::SetViewportExtent(double x, double y) noexcept {
    viewportExtX = x, viewportExtY = y;
    viewportByDevice = false;
    if (windowByDevice) windowExtX = windowExtY = kLeastDeviceWindow;
}

bool Page::TakesExtents() const noexcept { return mode == kIsotropic || mode == kAnisotropic; }

bool Page::ScalesByDevice() const noexcept {
    return (mode >= 2 && mode <= kIsotropic) || windowByDevice || viewportByDevice;
}

// The player divides the extents in doubles and keeps the window's transform, and its product with the world's, in
// floats.
Transform Page::ToViewport(double keepX, double keepY) const noexcept {
    const double scaleX = viewportExtX / windowExtX * keepX, scaleY = viewportExtY / windowExtY * keepY;
    const Transform window =
        Transform{scaleX, 0, 0, scaleY, viewportOrgX - scaleX * windowOrgX, viewportOrgY - scaleY * windowOrgY}
            .InFloats();
    return world.Then(window).InFloats();
}

MetafilePlayback::MetafilePlayback(const Transform& toTarget, std::uint16_t objects, const Page& start)
    : toTarget_(toTarget.InFloats()), page_(start), objects_(objects) {
    Expect(SetDevice(DeviceOf(start)));
}

MetafilePlayback::Device MetafilePlayback::DeviceOf(const Page& page) const {
    Device device{page.ToViewport().Then(toTarget_).InFloats(), {}};
    if (page.ScalesByDevice()) {
        for (const auto& [keepX, keepY] : {std::pair(0.0, 1.0), {1.0, 0.0}, {0.0, 0.0}})
            device.smaller.push_back(page.ToViewport(keepX, keepY).Then(toTarget_).InFloats());
    }
    return device;
}

void MetafilePlayback::Mapped() { SetDevice(DeviceOf(page_)); }

// The device takes a transform only where the products of its determinant differ in floats: where they are equal it
// keeps the one it has. Where they are equal in floats and not exactly, or nearly so, the 32-bit platform, which may
// compare them in wider registers, and a smaller picture, whose products are smaller, may decide otherwise: no writer
// maps so close to nothing, and the metafile is refused.
bool MetafilePlayback::SetDevice(const Device& next) {
    constexpr double kClosest = 0x1p-22, kSmallest = 0x1p-60, kLargest = 0x1p90;
    const Transform& t = next.largest;
    const double across = t.m11 * t.m22, down = t.m12 * t.m21;  // exact, as the floats' products are
    const float acrossInFloats = static_cast<float>(t.m11) * static_cast<float>(t.m22);
    const float downInFloats = static_cast<float>(t.m12) * static_cast<float>(t.m21);
    const bool takenInFloats = acrossInFloats != downInFloats;
    if (!t.IsFinite()) {
        if (takenInFloats) device_ = next;
        return takenInFloats;
    }
    if (across == down) return false;
    const double larger = std::max(std::abs(across), std::abs(down));
    Expect(takenInFloats && std::abs(across - down) > kClosest * larger && larger >= kSmallest && larger <= kLargest);
    device_ = next;
    return true;
}

// The device multiplies it in as it is, whatever its determinant.
void MetafilePlayback::MultipliedFirst(const Transform& first) {
    const Transform inFloats = first.InFloats();
    device_.largest = inFloats.Then(device_.largest).InFloats();
    for (Transform& smaller : device_.smaller) smaller = inFloats.Then(smaller).InFloats();
}

// The player keeps every state saved and not restored; no writer nests anywhere near kDeepestSave of them.
void MetafilePlayback::Save() {
    constexpr std::size_t kDeepestSave = 1 << 20;
    Expect(saved_.size() < kDeepestSave);
    saved_.emplace_back(page_, device_);
}

// A negative level counts back from the last state saved, a positive one from the first that the device holds, which
// may be one that the host saved before it handed the device over: a metafile restores only states of its own, and
// counts back to them. The device takes back its transform as it was saved.
void MetafilePlayback::Restore(std::int32_t level) {
    const std::int64_t depth = static_cast<std::int64_t>(saved_.size());
    if (level == 0) return;  // the device refuses it
    Expect(level < 0 && -std::int64_t{level} <= depth);
    const std::size_t keep = static_cast<std::size_t>(depth + level);
    std::tie(page_, device_) = saved_[keep];
    saved_.resize(keep);
}

void MetafilePlayback::Create(std::uint32_t place, const DrawingObject& object) {
    if (place < objects_.size()) objects_[place] = object;
}

// The free places are kept in order, so that a table of many places full to its end costs no walk at each object.
void MetafilePlayback::CreateInFreePlace(const DrawingObject& object) {
    if (!freeKept_) {
        for (std::uint32_t place = 0; place < objects_.size(); ++place) {
            if (objects_[place].kind == DrawingObject::Kind::kNone) free_.insert(place);
        }
        freeKept_ = true;
    }
    if (free_.empty()) return;
    objects_[*free_.begin()] = object;
    free_.erase(free_.begin());
}

void MetafilePlayback::Delete(std::uint32_t place) {
    if (place >= objects_.size()) return;
    objects_[place] = {};
    if (freeKept_) free_.insert(place);
}

void MetafilePlayback::Select(std::uint32_t place) {
    if (place >= objects_.size()) return;
    const DrawingObject& object = objects_[place];
    switch (object.kind) {
        case DrawingObject::Kind::kPen:
            pen_ = object;
            CheckPen();
            selectedPenWidth_ = std::abs(pen_.size) * device_.largest.Stretch();
            return;
        case DrawingObject::Kind::kBrush: brush_ = object; return;
        case DrawingObject::Kind::kFont: font_ = object; return CheckFont();
        default: return;
    }
}

// The platform's own pens are a pixel wide, its brushes solid and its fonts of the screen's size.
void MetafilePlayback::SelectStock(DrawingObject::Kind kind) {
    if (kind == DrawingObject::Kind::kPen) pen_ = {};
    if (kind == DrawingObject::Kind::kBrush) brush_ = {};
    if (kind == DrawingObject::Kind::kFont) font_ = {};
}

// Its size from the largest transform, and its place between all of them.
MetafilePlayback::Extent MetafilePlayback::OnDevice(double left, double top, double right, double bottom) {
    const auto box = [&](const Transform& t) {
        Expect(t.IsFinite());
        DeviceBox corners;
        for (const double x : {left, right}) {
            for (const double y : {top, bottom}) {
                const double deviceX = x * t.m11 + y * t.m21 + t.dx, deviceY = x * t.m12 + y * t.m22 + t.dy;
                Expect(std::abs(deviceX) <= kFarthestOnDevice && std::abs(deviceY) <= kFarthestOnDevice);
                corners.Add(deviceX, deviceY);
            }
        }
        drawn_.Add(corners);
        return corners;
    };
    const DeviceBox largest = box(device_.largest);
    for (const Transform& smaller : device_.smaller) box(smaller);
    return {largest.right - largest.left, largest.bottom - largest.top};
}

// Its outline has about as many points as twice its width and height, and with a pie's radii is no longer than three
// times them.
void MetafilePlayback::Curve(double left, double top, double right, double bottom) {
    const Extent extent = OnDevice(left, top, right, bottom);
    Expect(extent.width <= kMostCurveSide && extent.height <= kMostCurveSide);
    Stroke(2 * (extent.width + extent.height));
    Reached(left, top), Reached(right, bottom);
    Dashes(3 * (extent.width + extent.height));
}

void MetafilePlayback::Lines(double length) { Dashes(length * device_.largest.Stretch()); }

double MetafilePlayback::FromPosition(double x, double y) const noexcept {
    return std::hypot(std::max(std::abs(x - reached_.left), std::abs(x - reached_.right)),
                      std::max(std::abs(y - reached_.top), std::abs(y - reached_.bottom)));
}

// Stroked, the path is gone.
void MetafilePlayback::StrokePath() {
    Dashes(pathLength_);
    pathLength_ = 0;
}

// A dashed line of 2^20 pixels, 2^19 dashes of a pixel, took 2 s a conversion in the 32-bit platform under emulation,
// and the time grows with the dashes: all the lines of a metafile together draw at most kMostDashes.
void MetafilePlayback::Dashes(double onDevice) {
    constexpr double kMostDashes = 1 << 18;
    pathLength_ += onDevice;
    if (pen_.dashesPerPixel == 0 && pen_.dashesPerWidth == 0) return;
    Expect(std::isfinite(onDevice));
    // The device scales the dashes by the pen's width when it is selected; the checks count a line of any width.
    const double width = std::max(1.0, std::min(selectedPenWidth_, std::abs(pen_.size) * device_.largest.Stretch()));
    dashes_ += onDevice * (pen_.dashesPerPixel + pen_.dashesPerWidth / width);
    Expect(dashes_ <= kMostDashes);
}

void MetafilePlayback::Polygon(double left, double top, double right, double bottom) {
    polygonRows_ += OnDevice(left, top, right, bottom).height;
    Expect(polygonRows_ <= kMostPolygonRows);
}

void MetafilePlayback::Rectangle(double left, double top, double right, double bottom) {
    if (device_.largest.m12 != 0 || device_.largest.m21 != 0) Polygon(left, top, right, bottom);
}

void MetafilePlayback::Blit(double left, double top, double right, double bottom) {
    const Extent extent = OnDevice(left, top, right, bottom);
    MaskedBlit(extent.width, extent.height);
}

void MetafilePlayback::MaskedBlit(double width, double height) const {
    width = std::abs(width), height = std::abs(height);
    Expect(width <= kMostCurveSide && height <= kMostCurveSide && width * height <= kMostBlitPixels);
}

void MetafilePlayback::CheckPen() const {
    Expect(device_.largest.IsFinite() && std::abs(pen_.size) * device_.largest.Stretch() <= kWidestPen);
}

void MetafilePlayback::CheckFont() const {
    Expect(device_.largest.IsFinite() && std::abs(font_.size) * device_.largest.Stretch() <= kTallestFont);
}

// A pen of a pixel draws no ends or joins.
void MetafilePlayback::Stroke(double points) {
    CheckPen();
    const double width = std::abs(pen_.size) * device_.largest.Stretch();
    if (width <= 1) return;
    penWork_ += points * width;
    Expect(penWork_ <= kMostPenWork);
}

void MetafilePlayback::Text(std::uint64_t characters) {
    CheckFont();
    const double height = std::abs(font_.size) * device_.largest.Stretch();
    glyphArea_ += static_cast<double>(characters) * height * height;
    Expect(glyphArea_ <= kMostGlyphArea);
}

void MetafilePlayback::FillWith(std::uint32_t place) {
    if (place < objects_.size()) FillWith(objects_[place]);
}

void MetafilePlayback::FillWith(const DrawingObject& brush) {
    fillWork_ += brush.fillWork;
    Expect(fillWork_ <= kMostFillWork);
}

namespace {

// The largest of the sizes at which the library draws a picture of `pixels` on the screen and `own` to GDI+: the
// picture's own, or GDI+'s, made no larger than kMostDrawnPixels in its aspect.
std::pair<double, double> LargestTarget(double pixelsWide, double pixelsHigh, double ownWide, double ownHigh) {
    const double area = ownWide * ownHigh;
    const double shrink = area > kMostDrawnPixels ? std::sqrt(kMostDrawnPixels / area) : 1;
    return {std::max(pixelsWide, ownWide * shrink), std::max(pixelsHigh, ownHigh * shrink)};
}

}  // namespace

// The player maps the frame, in hundredths of a millimetre, through the reference device's size onto the target. It
// divides by every one of those sizes.
MetafilePlayback EmfPlayback(const PictureFields& header, std::uint16_t objects, const DeviceBox& target) {
    const double left = header.I32(24), top = header.I32(28);
    const double wide = header.I32(32) - left, high = header.I32(36) - top;
    const double deviceWide = header.I32(72), deviceHigh = header.I32(76);
    const double millimetresWide = header.I32(80), millimetresHigh = header.I32(84);
    Expect(wide != 0 && high != 0 && deviceWide != 0 && deviceHigh != 0 && millimetresWide != 0 &&
           millimetresHigh != 0);
    const double targetWide = target.right - target.left, targetHigh = target.bottom - target.top;
    const double scaleX = targetWide * 100 / wide * (millimetresWide / deviceWide);
    const double scaleY = targetHigh * 100 / high * (millimetresHigh / deviceHigh);
    return MetafilePlayback(
        {scaleX, 0, 0, scaleY, target.left - targetWide / wide * left, target.top - targetHigh / high * top}, objects);
}

MetafilePlayback EmfPlayback(const PictureFields& header, std::uint16_t objects) {
    const double wide = header.I32(32) - header.I32(24), high = header.I32(36) - header.I32(28);
    const double deviceWide = header.I32(72), deviceHigh = header.I32(76);
    const double millimetresWide = header.I32(80), millimetresHigh = header.I32(84);
    Expect(deviceWide != 0 && deviceHigh != 0 && millimetresWide != 0 && millimetresHigh != 0);
    const SIZE pixels = HimetricToPixels({static_cast<long>(wide), static_cast<long>(high)});
    const auto [targetWide, targetHigh] = LargestTarget(pixels.cx, pixels.cy, wide * deviceWide / millimetresWide / 100,
                                                        high * deviceHigh / millimetresHigh / 100);
    return EmfPlayback(header, objects, DeviceBox{0, 0, targetWide, targetHigh});
}

DeviceBox WmfTarget(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t inch) {
    const double wide = right - left, high = bottom - top;
    const SIZE pixels = HimetricToPixels(
        {static_cast<long>(wide * kHimetricPerInch / inch), static_cast<long>(high * kHimetricPerInch / inch)});
    const auto [targetWide, targetHigh] = LargestTarget(pixels.cx, pixels.cy, wide, high);
    return {0, 0, targetWide, targetHigh};
}

// The host's window is the box, in its units or in HIMETRIC, whichever is smaller, and its viewport the picture on the
// screen. GDI+ then draws the device's units at its own size.
MetafilePlayback WmfPlayback(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             std::int32_t inch, std::uint16_t objects) {
    const double wide = right - left, high = bottom - top;
    const SIZE pixels = HimetricToPixels(
        {static_cast<long>(wide * kHimetricPerInch / inch), static_cast<long>(high * kHimetricPerInch / inch)});
    const DeviceBox target = WmfTarget(left, top, right, bottom, inch);
    const double scale = std::max(target.right / pixels.cx, target.bottom / pixels.cy);
    Page start;
    start.mode = kAnisotropic;
    start.windowOrgX = left, start.windowOrgY = top;
    start.windowExtX = wide * std::min(1.0, kHimetricPerInch / inch);
    start.windowExtY = high * std::min(1.0, kHimetricPerInch / inch);
    start.viewportExtX = pixels.cx, start.viewportExtY = pixels.cy;
    return MetafilePlayback({scale, 0, 0, scale, 0, 0}, objects, start);
}

}  // namespace fixtara
