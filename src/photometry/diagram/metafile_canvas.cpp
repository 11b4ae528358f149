#include <cmath>
#include <limits>
#include <optional>

#include "com/property.h"
#include "foundation/archive/memory_archive.h"
#include "foundation/picture/gdi.h"
#include "photometry/diagram/canvas.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

// The longer side of an enhanced metafile in logical units: fine enough to print.
constexpr double kLogicalExtent = 10'000;

constexpr double kMillimetresPerInch = 25.4;

// How far, in logical units, the line of a curve may stray from the curve.
constexpr double kCloseEnough = 0.5;

COLORREF ToColorRef(Color color) { return RGB(color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF); }

void DiscardRecording(HDC dc) { const EnhancedMetafile discarded(CloseEnhMetaFile(dc)); }

// For the functions that tell the size they need when they are given no buffer.
std::vector<std::uint8_t> BitsFrom(auto&& get) {
    std::vector<std::uint8_t> bits(get(0, nullptr));
    Require(!bits.empty() && get(static_cast<UINT>(bits.size()), bits.data()) != 0, E_FAIL);
    return bits;
}

// The 22 bytes before a WMF that tell its size: a box in units of its own, so many to the inch. Tenths of a millimetre
// give any size in them exactly; a larger picture takes the most units that 16 bits can count.
void WritePlaceableHeader(CArchiveBase& archive, CVec2D millimetres) {
    constexpr double kMostUnits = std::numeric_limits<short>::max(), kTenthsPerInch = 254;
    const double longer = std::max(millimetres.x, millimetres.y);
    const double perInch = std::min(kTenthsPerInch, std::floor(kMostUnits * kMillimetresPerInch / longer));
    const auto units = [&](double length) {
        return static_cast<std::uint16_t>(std::lround(length * perInch / kMillimetresPerInch));
    };
    const std::uint16_t words[] = {
        0xCDD7, 0x9AC6, 0, 0, 0, units(millimetres.x), units(millimetres.y), static_cast<std::uint16_t>(perInch), 0, 0};
    std::uint16_t checksum = 0;
    for (const std::uint16_t word : words) {
        archive.WriteInt16(word);
        checksum ^= word;
    }
    archive.WriteInt16(checksum);
}

class MetafileCanvas final : public Canvas {
public:
    MetafileCanvas(CVec2D size, double drawingWidth, PictureFormat format)
        : Canvas(LogicalPerMillimetre(size, format) * size.x / drawingWidth),
          size_(size),
          hairlineDashUnit_(drawingWidth / size.x * std::max(size.x, size.y) / 1000) {
        Require(Range{1, 1e6}.Contains(size.x) && Range{1, 1e6}.Contains(size.y), E_INVALIDARG);
        const RECT frame{0, 0, std::lround(size.x * 100), std::lround(size.y * 100)};
        recording_.Reset(Allocated(CreateEnhMetaFileW(screen_.Get(), nullptr, &frame, nullptr)));
        SetMapMode(Dc(), MM_ANISOTROPIC);
        const double perMillimetre = LogicalPerMillimetre(size, format);
        SetWindowExtEx(Dc(), std::lround(size.x * perMillimetre), std::lround(size.y * perMillimetre), nullptr);
        SetViewportExtEx(Dc(), ScreenPixels().cx, ScreenPixels().cy, nullptr);
        SetBkMode(Dc(), TRANSPARENT);
        enhanced_ = format != PF_WMF;
        pixel_ = std::max(1L, std::lround(size.x * perMillimetre / ScreenPixels().cx));
    }

    void FillPolygon(std::span<const CVec2D> points, Color color) override {
        const std::vector<CVec2D> kept = clip_ && !Inside(points) ? CutPolygon(Tamed(points), *clip_) : Tamed(points);
        if (kept.empty()) return;
        const Selection brush(Dc(), CreateSolidBrush(ToColorRef(color))), pen(Dc(), CreatePen(PS_NULL, 0, 0));
        Polygon(Dc(), Logical(kept).data(), static_cast<int>(kept.size()));
    }

    void DrawPolygon(std::span<const CVec2D> points, const Pen& pen) override {
        if (points.empty()) return;
        if (pen.dashes.empty() && Inside(points))
            return Outline(pen, [&] { Polygon(Dc(), Logical(points).data(), static_cast<int>(points.size())); });
        std::vector<CVec2D> closed(points.begin(), points.end());
        closed.push_back(points.front());
        Stroke(closed, pen);
    }

    void DrawLine(CVec2D from, CVec2D to, const Pen& pen) override { Stroke(std::array{from, to}, pen); }

    void DrawEllipse(const Box& bounds, const Pen& pen) override {
        if (Inside(std::array{CVec2D{bounds.x, bounds.y}, CVec2D{bounds.x + bounds.width, bounds.y + bounds.height}}))
            return Outline(pen, [&] { OnBox(Ellipse, bounds); });
        Stroke(FlattenEllipse(bounds, FromDevice(kCloseEnough)), pen);
    }

    void Write(std::wstring_view text, const Font& font, CVec2D corner) override {
        const Selection selected(Dc(), MakeFont(font));
        const POINT at = Logical(CVec2D{corner.x + Padding(font), corner.y});
        TextOutW(Dc(), at.x, at.y, text.data(), static_cast<int>(text.size()));
    }

    CVec2D Measure(std::wstring_view text, const Font& font) override {
        const Selection selected(screen_.Get(), MakeFont(font));
        SIZE extent{};
        GetTextExtentPoint32W(screen_.Get(), text.data(), static_cast<int>(text.size()), &extent);
        return {FromDevice(extent.cx) + 2 * Padding(font), FromDevice(extent.cy)};
    }

    double Descent(const Font& font) override {
        const Selection selected(screen_.Get(), MakeFont(font));
        TEXTMETRICW metrics{};
        GetTextMetricsW(screen_.Get(), &metrics);
        return FromDevice(metrics.tmDescent);
    }

    void SetClip(const Box& area, std::span<const Box> holes) override {
        clip_ = area;
        SaveDC(Dc());
        OnBox(IntersectClipRect, area);
        for (const Box& hole : holes) OnBox(ExcludeClipRect, hole);
    }

    void ResetClip() override {
        clip_.reset();
        RestoreDC(Dc(), -1);
    }

    std::vector<std::uint8_t> Finish(PictureFormat format) override {
        const EnhancedMetafile metafile(Allocated(CloseEnhMetaFile(recording_.Detach())));
        if (format == PF_EMF)
            return BitsFrom([&](UINT size, BYTE* bits) { return GetEnhMetaFileBits(metafile.Get(), size, bits); });

        // The conversion keeps the enhanced metafile inside, for the readers that know it.
        const auto converted = BitsFrom([&](UINT size, BYTE* bits) {
            return GetWinMetaFileBits(metafile.Get(), size, bits, MM_ANISOTROPIC, screen_.Get());
        });
        CMemoryArchive file;
        Require(std::max(ScreenPixels().cx, ScreenPixels().cy) <= std::numeric_limits<short>::max(), E_INVALIDARG);
        WritePlaceableHeader(file, size_);
        file.WriteBuffer(converted.data(), converted.size());
        return {file.Content().begin(), file.Content().end()};
    }

private:
    // The conversion to the old format keeps the coordinates as they are, but they must be pixels of the reference
    // device there, whose mapping the old format can tell; and they must fit in 16 bits.
    static double LogicalPerMillimetre(CVec2D size, PictureFormat format) {
        if (format != PF_WMF) return kLogicalExtent / std::max(size.x, size.y);
        const MemoryDC screen = CreateScreenCompatibleDC();
        return static_cast<double>(std::max(GetDeviceCaps(screen.Get(), HORZRES), 1)) /
               std::max(GetDeviceCaps(screen.Get(), HORZSIZE), 1);
    }

    HDC Dc() const { return recording_.Get(); }

    // The size of the picture on the reference device, in whose pixels a metafile counts.
    SIZE ScreenPixels() const {
        const auto capability = [&](int index) { return std::max(GetDeviceCaps(screen_.Get(), index), 1); };
        return {std::lround(size_.x * capability(HORZRES) / capability(HORZSIZE)),
                std::lround(size_.y * capability(VERTRES) / capability(VERTSIZE))};
    }

    long Logical(double length) const { return std::lround(ToDevice(length)); }
    POINT Logical(CVec2D point) const { return {std::lround(ToDevice(point).x), std::lround(ToDevice(point).y)}; }

    std::vector<POINT> Logical(std::span<const CVec2D> points) const {
        std::vector<POINT> logical;
        for (const CVec2D point : points) logical.push_back(Logical(point));
        return logical;
    }

    void OnBox(auto&& function, const Box& box) const {
        const POINT from = Logical(CVec2D{box.x, box.y}), to = Logical(CVec2D{box.x + box.width, box.y + box.height});
        function(Dc(), from.x, from.y, to.x, to.y);
    }

    void Outline(const Pen& pen, auto&& draw) const {
        const Selection selected(Dc(), MakePen(pen));
        SelectObject(Dc(), GetStockObject(NULL_BRUSH));
        draw();
    }

    // Viewers take the size of a metafile from what it records, clipped or not, so nothing is recorded beyond the clip.
    bool Inside(std::span<const CVec2D> points) const {
        return !clip_ || std::ranges::all_of(points, [&](CVec2D point) { return clip_->Contains(point); });
    }

    void Stroke(std::span<const CVec2D> line, const Pen& pen) const {
        const std::vector<CVec2D> tamed = Tamed(line);
        const auto pieces = clip_ ? CutPath(tamed, *clip_) : std::vector<std::vector<CVec2D>>{tamed};
        // A WMF has no pen with a pattern of its own, so each dash is a line.
        Outline(pen, [&] {
            for (const std::vector<CVec2D>& piece : pieces) {
                for (const auto& dash : CutIntoDashes(piece, pen.dashes, std::max(pen.width, hairlineDashUnit_)))
                    Polyline(Dc(), Logical(dash).data(), static_cast<int>(dash.size()));
            }
        });
    }

    // Finite, and far beyond any picture, however wild the values of a distribution are.
    static std::vector<CVec2D> Tamed(std::span<const CVec2D> points) {
        const auto tamed = [](double value) { return value > -1e12 ? std::min(value, 1e12) : -1e12; };
        std::vector<CVec2D> result;
        for (const CVec2D point : points) result.push_back(CVec2D{tamed(point.x), tamed(point.y)});
        return result;
    }

    // No line is thinner than a pixel of the reference device. The old format counts in those pixels, where a cosmetic
    // pen is one wide; an enhanced metafile counts finer, and viewers that take a cosmetic pen for one logical unit
    // wide would draw it there too thin to see, so its thinnest pen is geometric and as wide as the pixel.
    HPEN MakePen(const Pen& pen) const {
        const long width = std::max(Logical(pen.width), pixel_);
        if (width <= 1 && !enhanced_) return CreatePen(PS_SOLID, 0, ToColorRef(pen.color));
        const LOGBRUSH brush{BS_SOLID, ToColorRef(pen.color), 0};
        return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, width, &brush, 0, nullptr);
    }

    // Left to itself, GDI would take any other font for one that is missing.
    // The font's own character set travels with it, so that a symbol font keeps its letters in the old format too.
    HFONT MakeFont(const Font& font) const {
        LOGFONTW wanted{};
        View(font.family).copy(wanted.lfFaceName, LF_FACESIZE - 1);
        wanted.lfCharSet = DEFAULT_CHARSET;
        BYTE found = DEFAULT_CHARSET;
        Require(EnumFontFamiliesExW(screen_.Get(), &wanted, StopAtFirst, reinterpret_cast<LPARAM>(&found), 0) == 0,
                E_INVALIDARG);
        wanted.lfCharSet = found;
        wanted.lfHeight = -Logical(font.size);
        return CreateFontIndirectW(&wanted);
    }

    static int CALLBACK StopAtFirst(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM charSet) {
        *reinterpret_cast<BYTE*>(charSet) = font->lfCharSet;
        return 0;
    }

    // As much as GDI+ leaves, so that both kinds of picture have the same layout.
    static double Padding(const Font& font) { return font.size / 6; }

    CVec2D size_;  // In millimetres.
    // A dash pattern counts in widths of the pen; a hairline's, which has none, in thousandths of the longer side.
    double hairlineDashUnit_;
    std::optional<Box> clip_;  // In drawing units.
    MemoryDC screen_ = CreateScreenCompatibleDC();
    Owner<HDC, DiscardRecording> recording_;
    bool enhanced_ = true;
    long pixel_ = 1;  // A pixel of the reference device, in logical units.
};

}  // namespace

std::unique_ptr<Canvas> CreateMetafileCanvas(CVec2D millimetres, double drawingWidth, PictureFormat format) {
    return std::make_unique<MetafileCanvas>(millimetres, drawingWidth, format);
}

}  // namespace fixtara::LuminairePutInGraphs
