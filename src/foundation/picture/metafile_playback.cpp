#include "foundation/picture/metafile_playback.h"

#include <cmath>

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
// inch (MM_LOENGLISH, a hundredth of an inch, is the coarsest).
constexpr double kFixedModeScale = 5.08;

// GDI+ draws a metafile at most this many pixels, in its aspect (as the image library does).
constexpr double kMostDrawnPixels = 1 << 22;

enum MapMode : std::int32_t { kText = 1, kIsotropic = 7, kAnisotropic = 8 };

}  // namespace

Transform Transform::Then(const Transform& next) const noexcept {
    return {m11 * next.m11 + m12 * next.m21,         m11 * next.m12 + m12 * next.m22,
            m21 * next.m11 + m22 * next.m21,         m21 * next.m12 + m22 * next.m22,
            dx * next.m11 + dy * next.m21 + next.dx, dx * next.m12 + dy * next.m22 + next.dy};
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

void Page::SetMode(std::int32_t to) noexcept {
    mode = to;
    if (mode == kText) {
        windowExtX = windowExtY = viewportExtX = viewportExtY = 1;
    } else if (mode >= 2 && mode <= kIsotropic) {
        windowExtX = windowExtY = 1;
        viewportExtX = kFixedModeScale;
        viewportExtY = -kFixedModeScale;
    }
}

bool Page::TakesExtents() const noexcept { return mode == kIsotropic || mode == kAnisotropic; }

Transform Page::ToViewport() const noexcept {
    const double scaleX = viewportExtX / windowExtX, scaleY = viewportExtY / windowExtY;
    const Transform window{
        scaleX, 0, 0, scaleY, viewportOrgX - scaleX * windowOrgX, viewportOrgY - scaleY * windowOrgY};
    return world.Then(window);
}

MetafilePlayback::MetafilePlayback(const Transform& toTarget, std::uint16_t objects, const Page& start)
    : toTarget_(toTarget), device_(start.ToViewport().Then(toTarget)), page_(start), objects_(objects) {}

// The player hands the device each new transform; the device keeps its last one when the new one has no inverse.
void MetafilePlayback::Mapped() {
    const Transform next = page_.ToViewport().Then(toTarget_);
    if (next.Determinant() != 0 || !next.IsFinite()) device_ = next;
}

// The player keeps every state saved and not restored; no writer nests anywhere near kDeepestSave of them.
void MetafilePlayback::Save() {
    constexpr std::size_t kDeepestSave = 1 << 20;
    Expect(saved_.size() < kDeepestSave);
    saved_.push_back(page_);
}

// A negative level counts back from the last state saved, a positive one from the first; others are passed over.
void MetafilePlayback::Restore(std::int32_t level) {
    const std::int64_t depth = static_cast<std::int64_t>(saved_.size());
    if (level == 0 || std::abs(std::int64_t{level}) > depth) return;
    const std::int64_t keep = level < 0 ? depth + level : level - 1;
    page_ = saved_[static_cast<std::size_t>(keep)];
    saved_.resize(static_cast<std::size_t>(keep));
    Mapped();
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
        case DrawingObject::Kind::kPen: pen_ = object; return CheckPen();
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

MetafilePlayback::Extent MetafilePlayback::OnDevice(double left, double top, double right, double bottom) const {
    Expect(device_.IsFinite());
    double lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
    for (const double x : {left, right}) {
        for (const double y : {top, bottom}) {
            const double deviceX = x * device_.m11 + y * device_.m21 + device_.dx;
            const double deviceY = x * device_.m12 + y * device_.m22 + device_.dy;
            Expect(std::abs(deviceX) <= kFarthestOnDevice && std::abs(deviceY) <= kFarthestOnDevice);
            lowX = std::min(lowX, deviceX), highX = std::max(highX, deviceX);
            lowY = std::min(lowY, deviceY), highY = std::max(highY, deviceY);
        }
    }
    return {highX - lowX, highY - lowY};
}

// Its outline has about as many points as twice its width and height.
void MetafilePlayback::Curve(double left, double top, double right, double bottom) {
    const Extent extent = OnDevice(left, top, right, bottom);
    Expect(extent.width <= kMostCurveSide && extent.height <= kMostCurveSide);
    Stroke(2 * (extent.width + extent.height));
}

void MetafilePlayback::Polygon(double left, double top, double right, double bottom) {
    polygonRows_ += OnDevice(left, top, right, bottom).height;
    Expect(polygonRows_ <= kMostPolygonRows);
}

void MetafilePlayback::Rectangle(double left, double top, double right, double bottom) {
    if (device_.m12 != 0 || device_.m21 != 0) Polygon(left, top, right, bottom);
}

void MetafilePlayback::Blit(double left, double top, double right, double bottom) const {
    const Extent extent = OnDevice(left, top, right, bottom);
    MaskedBlit(extent.width, extent.height);
}

void MetafilePlayback::MaskedBlit(double width, double height) const {
    width = std::abs(width), height = std::abs(height);
    Expect(width <= kMostCurveSide && height <= kMostCurveSide && width * height <= kMostBlitPixels);
}

void MetafilePlayback::CheckPen() const {
    Expect(device_.IsFinite() && std::abs(pen_.size) * device_.Stretch() <= kWidestPen);
}

void MetafilePlayback::CheckFont() const {
    Expect(device_.IsFinite() && std::abs(font_.size) * device_.Stretch() <= kTallestFont);
}

// A pen of a pixel draws no ends or joins.
void MetafilePlayback::Stroke(double points) {
    CheckPen();
    const double width = std::abs(pen_.size) * device_.Stretch();
    if (width <= 1) return;
    penWork_ += points * width;
    Expect(penWork_ <= kMostPenWork);
}

void MetafilePlayback::Text(std::uint64_t characters) {
    CheckFont();
    const double height = std::abs(font_.size) * device_.Stretch();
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

// The player maps the frame, in hundredths of a millimetre, through the reference device's size onto the target.
MetafilePlayback EmfPlayback(const PictureFields& header, std::uint16_t objects) {
    const double left = header.I32(24), top = header.I32(28);
    const double wide = header.I32(32) - left, high = header.I32(36) - top;
    const double deviceWide = header.I32(72), deviceHigh = header.I32(76);
    const double millimetresWide = header.I32(80), millimetresHigh = header.I32(84);
    const SIZE pixels = HimetricToPixels({static_cast<long>(wide), static_cast<long>(high)});
    const auto [targetWide, targetHigh] = LargestTarget(pixels.cx, pixels.cy, wide * deviceWide / millimetresWide / 100,
                                                        high * deviceHigh / millimetresHigh / 100);
    const double scaleX = targetWide * 100 / wide * millimetresWide / deviceWide;
    const double scaleY = targetHigh * 100 / high * millimetresHigh / deviceHigh;
    return MetafilePlayback({scaleX, 0, 0, scaleY, -targetWide / wide * left, -targetHigh / high * top}, objects);
}

// The host's window is the box, in its units or in HIMETRIC, whichever is smaller, and its viewport the picture on the
// screen. GDI+ then draws the device's units at its own size.
MetafilePlayback WmfPlayback(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             std::int32_t inch, std::uint16_t objects) {
    constexpr double kHimetricPerInch = 2540;
    const double wide = right - left, high = bottom - top;
    const SIZE pixels = HimetricToPixels(
        {static_cast<long>(wide * kHimetricPerInch / inch), static_cast<long>(high * kHimetricPerInch / inch)});
    const auto [targetWide, targetHigh] = LargestTarget(pixels.cx, pixels.cy, wide, high);
    const double scale = std::max(targetWide / pixels.cx, targetHigh / pixels.cy);
    Page start;
    start.mode = kAnisotropic;
    start.windowOrgX = left, start.windowOrgY = top;
    start.windowExtX = wide * std::min(1.0, kHimetricPerInch / inch);
    start.windowExtY = high * std::min(1.0, kHimetricPerInch / inch);
    start.viewportExtX = pixels.cx, start.viewportExtY = pixels.cy;
    return MetafilePlayback({scale, 0, 0, scale, 0, 0}, objects, start);
}

}  // namespace fixtara
