#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <numeric>

#include "com/object.h"
#include "foundation/constants.h"
#include "foundation/eulumdat_impl.h"
#include "foundation/picture/ole_picture.h"
#include "photometry/diagram/canvas.h"
#include "photometry/diagram/draw_polar.h"
#include "photometry/diagram/polar_picture.h"
#include "support/expect.h"
#include "support/pictures.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

// A downlight of 400 cd/klm, round in C0-C180 and narrower in C90-C270.
struct Source : Object<IEulumdatImpl> {
    STDMETHODIMP get_EtaBelow(double* out) noexcept override { return Get(100.0, out); }
    STDMETHODIMP get_GAngles(long* count, double** values) noexcept override {
        std::vector<double> gammas;
        for (int gamma = 0; gamma <= 180; gamma += 5) gammas.push_back(gamma);
        *count = static_cast<long>(gammas.size());
        *values = CopyToTaskMem<double>(gammas).Detach();
        return S_OK;
    }
    STDMETHODIMP get_Eta(double* out) noexcept override { return FAILED(failure) ? failure : Get(72.5, out); }
    STDMETHODIMP get_I(double c, double gamma, LDTInterpolation, double* out) noexcept override {
        *out = intensity(c, gamma);
        return *out > 0 ? S_OK : kInvalidIndex;
    }

    double peak = 0.4;
    std::function<double(double c, double gamma)> intensity = [this](double c, double gamma) {
        return gamma < g_dPi / 2 ? peak * std::pow(std::cos(gamma), std::abs(std::sin(c)) > 0.5 ? 6 : 1) : 0;
    };
    HRESULT failure = S_OK;
};

// Every character is half as wide as it is high, unless the text is taller.
struct EvenMeasure : TextMeasure {
    CVec2D Measure(std::wstring_view text, const Font& font) override {
        return {text.size() * font.size / 2, font.size * tallness};
    }
    double Descent(const Font&) override { return 0; }

    double tallness = 1;
};

// Only the records of the old format, as a reader that knows nothing newer plays them.
Pixels PlayOldRecords(const Record& file, int size) {
    constexpr int kPlaceableHeader = 22;
    const Owner<HMETAFILE, DeleteMetaFile> metafile(
        SetMetaFileBitsEx(file.size() - kPlaceableHeader, &file[kPlaceableHeader]));
    const MemoryDC dc = CreateScreenCompatibleDC();
    BITMAPINFO format{};
    format.bmiHeader = {sizeof format.bmiHeader, size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    RGBQUAD* bits = nullptr;
    const Selection bitmap(
        dc.Get(), CreateDIBSection(dc.Get(), &format, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0));
    PatBlt(dc.Get(), 0, 0, size, size, WHITENESS);
    SetMapMode(dc.Get(), MM_ANISOTROPIC);
    const auto* header = reinterpret_cast<const std::int16_t*>(file.data());
    SetWindowExtEx(dc.Get(), header[5], header[6], nullptr);
    SetViewportExtEx(dc.Get(), size, size, nullptr);
    Require(PlayMetaFile(dc.Get(), metafile.Get()), E_FAIL);
    GdiFlush();
    Pixels pixels{size, size, {}};
    for (const RGBQUAD& pixel : std::span(bits, size * size))
        pixels.colors.push_back(RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue));
    return pixels;
}

// A raster file decoded, or a metafile played onto a white square of that many pixels.
Pixels PictureIn(PictureFormat format, const Record& file, int size) {
    return format == PF_WMF ? PlayOldRecords(file, size) : format == PF_EMF ? Play(file, size) : Decode(file);
}

class Diagram : public testing::Test {
protected:
    Record Render(PictureFormat format, long size) {
        ApplyPictureFormat(settings_, format, size);
        return RenderLVKPicture(*source_, settings_);
    }

    ComPtr<Source> source_ = Make<Source>();
    PolarLVKSettings settings_;
    EvenMeasure measure_;
};

TEST(Scale, IsTheNextConvenientValue) {
    const std::tuple<double, double, int> cases[] = {{10.5, 12, 6},    {16.2, 17.5, 7},     {99, 100, 5},
                                                     {0.037, 0.04, 5}, {1234, 1250, 5},     {1000, 1000, 5},
                                                     {0.04, 0.04, 5},  {0.0012, 0.0012, 6}, {3e-7, 3e-7, 6}};
    for (const auto& [value, maximum, rings] : cases) {
        EXPECT_DOUBLE_EQ(NiceScale(value).maximum, maximum);
        EXPECT_EQ(NiceScale(value).rings, rings);
    }
    EXPECT_EQ(ClassifyDistribution(80, 97), DiagramKind::Downward);
    EXPECT_EQ(ClassifyDistribution(80, 3), DiagramKind::Upward);
    EXPECT_EQ(ClassifyDistribution(80, 50), DiagramKind::BothWays);
    EXPECT_EQ(ClassifyDistribution(0, 0), DiagramKind::Downward);
}

TEST_F(Diagram, ADownlightGetsMostOfTheHeight) {
    // 1980 units less a legend of 39 + 54 + 44 + 9; the middle of the rest, 917, moves up by 641.
    const PolarLayout layout(*source_, settings_, measure_);
    EXPECT_EQ((std::vector{layout.width, layout.height, layout.center.x, layout.center.y, layout.radius}),
              (std::vector<double>{1980, 1834, 990, 276, 1558}));
    EXPECT_EQ(layout.scale.maximum, 500);
    EXPECT_EQ(layout.curves[0].points[0].y, 276 + 1246);
}

TEST_F(Diagram, MonochromeCurvesDifferByTheirDashes) {
    settings_.bMonochrome = true;
    settings_.nCurveMode = CurveMode::GivenPlanes;
    for (const double c : {0, -10, 15, 30, 45, 60, 75}) settings_.vecPlanes.push_back({c, 0xFF123456});
    std::vector<float> gaps;
    for (const LVKCurve& curve : PolarLayout(*source_, settings_, measure_).curves)
        gaps.push_back(curve.pen.dashes.empty() ? 0 : curve.pen.dashes[3]);
    EXPECT_EQ(gaps, (std::vector<float>{0, 5, 10, 2.5, 2, 0}));

    settings_.nCurveMode = CurveMode(3);
    EXPECT_EQ(CODE_OF(PolarLayout(*source_, settings_, measure_)), E_INVALIDARG);
}

TEST_F(Diagram, NamesOfCurvesThatDoNotFitInARowBeginTheNext) {
    const double twoCurves = PolarLayout(*source_, settings_, measure_).height;
    settings_.nCurveMode = CurveMode::GivenPlanes;
    for (const double c : {0.0, 15.0, 22.5, 45.0, 200.0, 345.0}) settings_.vecPlanes.push_back({c, kBlack});
    const PolarLayout layout(*source_, settings_, measure_);

    // Each name is its line, a gap, and half a font size for each character; 1980 units less a margin have room for 4.
    std::vector<int> rows;
    std::wstring names;
    for (const auto& [name, x, row] : layout.curveLegend) {
        rows.push_back(row);
        names += name + L'|';
        EXPECT_LE(x + 6.75 * layout.unit + name.size() * layout.smallFontSize / 2, layout.width - layout.unit) << name;
    }
    EXPECT_EQ(rows, (std::vector{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(names, L"C0 - C180|C15 - C195|C22.5 - C202.5|C45 - C225|C200 - C20|C345 - C165|");
    EXPECT_EQ(twoCurves - layout.height, 44 + 9);

    // However many there are, the diagram keeps half of the height.
    for (int c = 0; c < 400; ++c) settings_.vecPlanes.push_back({c * 0.9, kBlack});
    const PolarLayout crowded(*source_, settings_, measure_);
    EXPECT_GE(crowded.height, 990);
    EXPECT_LT(crowded.curveLegend.size(), crowded.curves.size());
    settings_.vecPlanes.clear();
    EXPECT_TRUE(PolarLayout(*source_, settings_, measure_).curveLegend.empty());
}

TEST_F(Diagram, LabelsKeepClearOfTheCurvesAndInsideTheFrame) {
    const PolarLayout layout(*source_, settings_, measure_);
    const CPolarLVKLegend legend(layout, settings_);
    std::wstring texts;
    for (const Label& label : legend.LayoutScaleLabels(measure_, *source_)) texts += label.text + L' ';
    EXPECT_EQ(texts, L"200 300 ");

    texts.clear();
    for (const auto& [text, box] : legend.LayoutAngleLabels(measure_)) {
        texts += text;
        EXPECT_TRUE(box.x > 19 && box.y > 19 && box.x + box.width < 1961 && box.y + box.height < 1815) << text;
    }
    // The spokes of 105 degrees meet the top, where a downlight has no labels.
    EXPECT_EQ(texts, L"0°15°30°45°60°75°90°90°75°60°45°30°15°");
    // The plot area is lower than it is wide, but a spoke still runs along its angle.
    EXPECT_NEAR(layout.Spoke(45).x, layout.Spoke(45).y, 1e-9);
}

TEST_F(Diagram, AValueGivesWayToACurveThatRunsThroughIt) {
    // A flat bottom at 270 cd/klm, below the ring of 300 by more than a fifth of a ring, but through its tall value.
    source_->intensity = [](double, double gamma) { return gamma <= g_dPi / 4 ? 0.27 / std::cos(gamma) : 0; };
    measure_.tallness = 5;
    const PolarLayout layout(*source_, settings_, measure_);
    std::wstring texts;
    for (const Label& label : CPolarLVKLegend(layout, settings_).LayoutScaleLabels(measure_, *source_))
        texts += label.text + L' ';
    EXPECT_EQ(std::pair(layout.scale.maximum, texts), std::pair(600.0, std::wstring(L"200 400 500 ")));
}

// Keeps what is written, and where.
struct TextCanvas : Canvas {
    TextCanvas() : Canvas(1) {}
    CVec2D Measure(std::wstring_view text, const Font& font) override { return measure.Measure(text, font); }
    double Descent(const Font&) override { return 0; }
    void FillPolygon(std::span<const CVec2D>, Color) override {}
    void DrawPolygon(std::span<const CVec2D>, const Pen&) override {}
    void DrawLine(CVec2D, CVec2D, const Pen&) override {}
    void DrawEllipse(const Box&, const Pen&) override {}
    void Write(std::wstring_view text, const Font&, CVec2D corner) override { texts.emplace_back(text, corner); }
    void SetClip(const Box&, std::span<const Box>) override {}
    void ResetClip() override {}
    std::vector<std::uint8_t> Finish(PictureFormat) override { return {}; }

    EvenMeasure measure;
    std::vector<std::pair<std::wstring, CVec2D>> texts;
};

TEST_F(Diagram, TheBandBelowNamesTheUnitTheRatioAndTheCurves) {
    settings_.bShowScaleLabels = settings_.bShowAngleLabels = false;
    TextCanvas canvas;
    CDrawPolarLVK(*source_, settings_, canvas).Draw();

    // The band begins at 1834, a unit is 19.8, and a character 27.225 wide, or 22.275 in the smaller font. The ratio
    // of 72.5 % ends a unit before the right edge, 1980; the curves follow the first line and half a unit.
    const std::pair<std::wstring, CVec2D> expected[] = {{L"cd/klm", {19.8, 1853.8}},
                                                        {L"h = ", {1980 - 19.8 - 7 * 27.225, 1853.8}},
                                                        {L"73%", {1980 - 19.8 - 3 * 27.225, 1853.8}},
                                                        {L"C0 - C180", {19.8 + 6.75 * 19.8, 1917.8}},
                                                        {L"C90 - C270", {19.8 + 16 * 19.8 + 9 * 22.275, 1917.8}}};
    ASSERT_EQ(canvas.texts.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(canvas.texts[i].first, expected[i].first);
        EXPECT_NEAR(canvas.texts[i].second.x, expected[i].second.x, 1e-9) << expected[i].first;
        EXPECT_NEAR(canvas.texts[i].second.y, expected[i].second.y, 1e-9) << expected[i].first;
    }
}

TEST_F(Diagram, EveryFormatShowsFillCurvesAndRingsWhereTheyBelong) {
    constexpr int kSize = 400;
    for (const PictureFormat format : {PF_WMF, PF_BMP, PF_PNG, PF_JPG, PF_EMF, PF_GIF, PF_TIF}) {
        SCOPED_TRACE(format);
        const bool isMetafile = format == PF_WMF || format == PF_EMF;
        const Pixels pixels = PictureIn(format, Render(format, isMetafile ? 2000 : kSize), kSize);
        ASSERT_EQ(pixels.width, kSize);
        // The centre is at (200, 61.4), and 400 cd/klm are 336.6 pixels from it.
        const auto shows = [&](COLORREF color, double gamma, double intensity, int reach) {
            const double r = intensity / 400 * 336.6, angle = gamma * g_dDegToRad;
            return pixels.Shows(color, 200 + r * std::sin(angle), 61.4 + r * std::cos(angle), reach, 30);
        };
        EXPECT_TRUE(shows(RGB(255, 255, 0), 7, 200, 0));
        if (format == PF_JPG) continue;  // It smears the colour of a hairline.
        EXPECT_TRUE(shows(RGB(255, 0, 0), -52, 400 * std::cos(52 * g_dDegToRad), 2));
        EXPECT_TRUE(shows(RGB(0, 0, 255), 22, 400 * std::pow(std::cos(22 * g_dDegToRad), 6), 2));
        EXPECT_TRUE(shows(RGB(211, 211, 211), 67, 240, 2));
        EXPECT_FALSE(shows(RGB(211, 211, 211), 67, 200, 2));
        EXPECT_TRUE(pixels.Shows(0, 2, 200, 2) && pixels.Shows(0, 200, 397, 2));
    }
}

// A pen of one line unit is a third of a millimetre on paper, and a pixel or two on a screen.
TEST_F(Diagram, PensAreAsWideInAMetafileAsInABitmap) {
    for (const auto& [format, size] : {std::pair(PF_PNG, 400L), {PF_EMF, 106L}, {PF_EMF, 2000L}, {PF_WMF, 2000L}}) {
        SCOPED_TRACE(testing::Message() << format << ' ' << size);
        ApplyPictureFormat(settings_, format, size);
        settings_.dFrameWidth = settings_.dGridWidth = settings_.dCurveWidth = 1;
        const Record file = RenderLVKPicture(*source_, settings_);
        const Pixels pixels = PictureIn(format, file, 400);
        EXPECT_TRUE(pixels.Shows(0, 2, 200, 1));
        EXPECT_FALSE(pixels.Shows(0, 6, 200, 0));
    }
}

TEST_F(Diagram, MetafilesTellTheirSize) {
    long width = 0;
    As<IPicture>(GetObjectLVKPicture(*source_))->get_Width(&width);
    EXPECT_EQ(width, 200'000);

    const Record file = Render(PF_WMF, 254);
    const auto* header = reinterpret_cast<const std::uint16_t*>(file.data());
    EXPECT_EQ(Record(Bytes(file).first(4)), Hex("D7CDC69A"));
    EXPECT_NEAR(double(header[5]) / header[7], 10, 0.05);
    EXPECT_EQ(std::accumulate(header, header + 11, 0, std::bit_xor()), 0);
    // The enhanced metafile travels in comment records, behind their mark.
    EXPECT_NE(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()).find("WMFC"),
              std::string_view::npos);
}

TEST_F(Diagram, TheUnusualIsAnsweredAndNotDrawn) {
    EXPECT_EQ(Decode(Render(PF_PNG, -1)).width, 100);
    EXPECT_EQ(CODE_OF(Render(PictureFormat(7), 10)), E_FAIL);
    for (const long size : {16'385L, 50'000L, LONG_MAX}) EXPECT_EQ(CODE_OF(Render(PF_BMP, size)), E_INVALIDARG);
    EXPECT_EQ(CODE_OF(Render(PF_EMF, LONG_MAX)), E_INVALIDARG);

    source_->failure = E_UNEXPECTED;
    EXPECT_EQ(CODE_OF(Render(PF_PNG, 100)), E_UNEXPECTED);
    source_->failure = S_OK;

    source_->peak = 0;
    const Pixels dark = Decode(Render(PF_PNG, 100));
    EXPECT_TRUE(dark.Shows(RGB(211, 211, 211), 50, 50, 50, 10));
    EXPECT_FALSE(dark.Shows(RGB(0, 0, 255), 50, 50, 50));
}

// Pictures from outside may have 8,192 by 8,192 pixels; the library's own diagrams were always drawn larger.
TEST_F(Diagram, IsDrawnLargerThanAPictureFromOutsideMayBe) {
    const Record file = Render(PF_PNG, 8193);
    EXPECT_EQ(Record(Bytes(file).subspan(16, 8)), Hex("00002001 00002001"));
}

TEST_F(Diagram, AFontIsNeededOnlyForAText) {
    for (const PictureFormat format : {PF_PNG, PF_EMF}) {
        settings_ = {};
        settings_.ePictureFormat = format;
        settings_.fWidth = settings_.fHeight = 400;
        EXPECT_EQ(CODE_OF(RenderLVKPicture(*source_, settings_)), S_OK);
        ApplyPictureFormat(settings_, format, 400);
        settings_.strFontName = L"No Such Font";
        EXPECT_EQ(CODE_OF(RenderLVKPicture(*source_, settings_)), S_OK);
        settings_.bShowUnitLabel = true;
        EXPECT_EQ(CODE_OF(RenderLVKPicture(*source_, settings_)), E_INVALIDARG);
    }
}

TEST(Cut, KeepsWhatLiesInsideABox) {
    const Box box{0, 0, 100, 50};
    // A spoke from the centre leaves at the right edge; a line across enters and leaves; one outside is gone.
    const auto spoke = CutPath(std::array{CVec2D{50, 25}, CVec2D{250, 125}}, box);
    ASSERT_EQ(spoke.size(), 1u);
    EXPECT_EQ(spoke[0], (std::vector<CVec2D>{{50, 25}, {100, 50}}));
    const auto across = CutPath(std::array{CVec2D{-50, 10}, CVec2D{150, 10}, CVec2D{150, 40}, CVec2D{50, 40}}, box);
    EXPECT_EQ(across, (std::vector<std::vector<CVec2D>>{{{0, 10}, {100, 10}}, {{100, 40}, {50, 40}}}));
    EXPECT_TRUE(CutPath(std::array{CVec2D{-1, -1}, CVec2D{-1, 60}}, box).empty());

    // A ring of radius 40 round (50, 25) leaves a tall box on the left and the right: two arcs, ending on its edges.
    const std::vector<CVec2D> ring = FlattenEllipse({10, -15, 80, 80}, 0.01);
    for (const CVec2D point : ring) EXPECT_NEAR(std::hypot(point.x - 50, point.y - 25), 40, 0.01);
    const Box tall{20, -100, 60, 300};
    const auto arcs = CutPath(ring, tall);
    ASSERT_EQ(arcs.size(), 2u);
    for (const auto& arc : arcs) {
        for (const CVec2D end : {arc.front(), arc.back()}) {
            EXPECT_TRUE(end.x == 20 || end.x == 80) << end.x << ' ' << end.y;
            EXPECT_NEAR(std::abs(end.y - 25), std::sqrt(40 * 40 - 30 * 30), 0.05);
        }
        for (const CVec2D point : arc) EXPECT_TRUE(tall.Contains(point));
    }

    // A triangle over a corner keeps that corner and runs along both edges; one wholly inside stays as it is.
    const std::vector<CVec2D> corner = CutPolygon(std::array{CVec2D{50, 25}, CVec2D{120, 25}, CVec2D{50, 95}}, box);
    EXPECT_TRUE(
        std::ranges::is_permutation(corner, std::vector<CVec2D>{{50, 25}, {100, 25}, {100, 45}, {95, 50}, {50, 50}}));
    const std::array inside{CVec2D{10, 10}, CVec2D{20, 10}, CVec2D{10, 20}};
    EXPECT_EQ(CutPolygon(inside, box), (std::vector<CVec2D>(inside.begin(), inside.end())));
    EXPECT_TRUE(CutPolygon(std::array{CVec2D{200, 0}, CVec2D{300, 0}, CVec2D{200, 10}}, box).empty());
}

TEST(Cut, DashesEndWhereverThePatternLeavesThem) {
    using Pieces = std::vector<std::vector<CVec2D>>;
    const std::array straight{CVec2D{0, 0}, CVec2D{10, 0}};
    const std::array dashGap{2.0f, 1.0f};
    EXPECT_EQ(CutIntoDashes(straight, dashGap, 1),
              (Pieces{{{0, 0}, {2, 0}}, {{3, 0}, {5, 0}}, {{6, 0}, {8, 0}}, {{9, 0}, {10, 0}}}));
    // A gap that turns a corner; a dash ends exactly at the end.
    const std::array corner{CVec2D{0, 0}, CVec2D{3, 0}, CVec2D{3, 3}};
    const std::array even{1.0f, 1.0f};
    EXPECT_EQ(CutIntoDashes(corner, even, 2), (Pieces{{{0, 0}, {2, 0}}, {{3, 1}, {3, 3}}}));

    // Dashes of no length are dots; a pattern of no length at all, or finer than any picture, draws the line whole.
    const std::array dots{0.0f, 2.0f};
    EXPECT_EQ(CutIntoDashes(straight, dots, 1),
              (Pieces{{{0, 0}, {0, 0}}, {{2, 0}, {2, 0}}, {{4, 0}, {4, 0}}, {{6, 0}, {6, 0}}, {{8, 0}, {8, 0}}}));
    const Pieces whole{{straight.begin(), straight.end()}};
    const std::array nothing{0.0f, 0.0f}, backwards{-1.0f, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_EQ(CutIntoDashes(straight, nothing, 1), whole);
    EXPECT_EQ(CutIntoDashes(straight, backwards, 1), whole);
    EXPECT_EQ(CutIntoDashes(straight, dashGap, 0), whole);
    EXPECT_EQ(CutIntoDashes(straight, dashGap, 1e-9), whole);
    EXPECT_TRUE(CutIntoDashes({}, dashGap, 1).empty());

    // A polygon of no points draws nothing, in either kind of metafile.
    for (const PictureFormat format : {PF_EMF, PF_WMF}) {
        const auto canvas = CreateMetafileCanvas({100, 100}, 100, format);
        canvas->DrawPolygon({}, Pen{0, 1, dashGap});
        canvas->DrawPolygon({}, Pen{0, 1});
        EXPECT_FALSE(canvas->Finish(format).empty());
    }
}

// What a metafile's records tell, in millimetres.
struct Recorded {
    Box bounds, frame;
    double pixel;                    // Of the reference device.
    std::vector<double> blackLines;  // The length of each line drawn by a black pen.
    std::vector<double> penWidths;   // Of the pens that draw.
};

template <class T>
T At(const Record& file, std::size_t offset) {
    T value;
    std::memcpy(&value, &file.at(offset + sizeof value - 1) - (sizeof value - 1), sizeof value);
    return value;
}

double LengthOf(std::span<const CVec2D> line) {
    double length = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    return length;
}

Recorded ReadEnhanced(const Record& file) {
    constexpr int kPolyline16 = 87, kSelect = 37, kPen = 38, kExtPen = 95, kWindowExtent = 9;
    const double deviceX = At<std::int32_t>(file, 72), millimetresX = At<std::int32_t>(file, 80);
    const double deviceY = At<std::int32_t>(file, 76), millimetresY = At<std::int32_t>(file, 84);
    const auto box = [&](std::size_t at, double x, double y) {
        const double left = At<std::int32_t>(file, at) * x, top = At<std::int32_t>(file, at + 4) * y;
        return Box{left, top, At<std::int32_t>(file, at + 8) * x - left, At<std::int32_t>(file, at + 12) * y - top};
    };
    Recorded recorded{
        box(8, millimetresX / deviceX, millimetresY / deviceY), box(24, 0.01, 0.01), millimetresX / deviceX, {}, {}};
    std::map<std::uint32_t, bool> blackPens;
    bool black = false;
    double perMillimetre = 1;
    for (std::size_t at = 0; at < file.size(); at += At<std::uint32_t>(file, at + 4)) {
        const auto type = At<std::uint32_t>(file, at);
        if (type == kWindowExtent) perMillimetre = At<std::int32_t>(file, at + 8) / recorded.frame.width;
        if (type == kPen || type == kExtPen) {
            const std::size_t style = at + (type == kPen ? 12 : 28), colour = at + (type == kPen ? 24 : 40);
            blackPens[At<std::uint32_t>(file, at + 8)] = (At<std::uint32_t>(file, colour) & 0xFFFFFF) == 0;
            if ((At<std::uint32_t>(file, style) & PS_STYLE_MASK) != PS_NULL)
                recorded.penWidths.push_back(At<std::int32_t>(file, style + 4) / perMillimetre);
        }
        if (type == kSelect && blackPens.contains(At<std::uint32_t>(file, at + 8)))
            black = blackPens[At<std::uint32_t>(file, at + 8)];
        if (type == kPolyline16 && black) {
            std::vector<CVec2D> line;
            for (std::uint32_t i = 0; i < At<std::uint32_t>(file, at + 24); ++i)
                line.push_back({At<std::int16_t>(file, at + 28 + 4 * i) / perMillimetre,
                                At<std::int16_t>(file, at + 30 + 4 * i) / perMillimetre});
            recorded.blackLines.push_back(LengthOf(line));
        }
    }
    return recorded;
}

// The lines drawn by a black pen in the old records of a placeable WMF, in millimetres, whose size it tells.
std::pair<CVec2D, std::vector<double>> ReadOld(const Record& file) {
    constexpr std::uint16_t kPolyline = 0x325, kSelect = 0x12D, kDelete = 0x1F0, kPen = 0x2FA, kWindowExtent = 0x20C;
    constexpr std::uint16_t kMadeObjects[] = {kPen, 0x2FB, 0x2FC, 0x142, 0x6FF, 0xF7};
    const double perInch = At<std::uint16_t>(file, 14);
    const CVec2D size{At<std::int16_t>(file, 10) / perInch * 25.4, At<std::int16_t>(file, 12) / perInch * 25.4};
    enum Held { kNothing, kBlackPen, kOtherPen, kOther };
    std::vector<Held> objects;  // The table of objects, whose free slot a new object takes.
    std::vector<double> lines;
    bool black = false;
    double perMillimetre = 1;
    for (std::size_t at = 22 + 18; At<std::uint16_t>(file, at + 4) != 0; at += 2 * At<std::uint32_t>(file, at)) {
        const auto function = At<std::uint16_t>(file, at + 4);
        const std::size_t parameters = at + 6;
        if (function == kWindowExtent) perMillimetre = At<std::int16_t>(file, parameters + 2) / size.x;
        if (std::ranges::count(kMadeObjects, function)) {
            const bool blackPen = (At<std::uint32_t>(file, parameters + 6) & 0xFFFFFF) == 0;
            const Held holds = function != kPen ? kOther : blackPen ? kBlackPen : kOtherPen;
            const auto free = std::ranges::find(objects, kNothing);
            if (free == objects.end())
                objects.push_back(holds);
            else
                *free = holds;
        }
        if (function == kDelete) objects.at(At<std::uint16_t>(file, parameters)) = kNothing;
        if (function == kSelect && objects.at(At<std::uint16_t>(file, parameters)) != kOther)
            black = objects.at(At<std::uint16_t>(file, parameters)) == kBlackPen;
        if (function == kPolyline && black) {
            std::vector<CVec2D> line;
            for (int i = 0; i < At<std::int16_t>(file, parameters); ++i)
                line.push_back({At<std::int16_t>(file, parameters + 2 + 4 * i) / perMillimetre,
                                At<std::int16_t>(file, parameters + 4 + 4 * i) / perMillimetre});
            lines.push_back(LengthOf(line));
        }
    }
    return {size, lines};
}

// Light both ways, and more of it to one side: a street light turned into an uplight by the sign of gamma.
double StreetLight(double c, double gamma, bool upward) {
    const double towards = upward ? g_dPi - gamma : gamma;
    return towards < g_dPi / 2 ? 0.5 * std::cos(towards) * (1 + 0.8 * std::cos(c)) : 0.05;
}

TEST_F(Diagram, AMetafileRecordsNothingBeyondItsFrame) {
    const std::function<double(double, double)> sources[] = {
        source_->intensity, [](double c, double g) { return StreetLight(c, g, false); },
        [](double c, double g) { return StreetLight(c, g, true); }};
    for (const auto& intensity : sources) {
        source_->intensity = intensity;
        for (const bool legend : {false, true}) {
            settings_ = {};
            ApplyPictureFormat(settings_, PF_EMF, 300);
            settings_.bShowCurveLegend = settings_.bShowUnitLabel = settings_.bShowLORLabel = legend;
            settings_.bShowAngleLabels = settings_.bShowScaleLabels = legend;
            const Recorded recorded = ReadEnhanced(RenderLVKPicture(*source_, settings_));
            SCOPED_TRACE(testing::Message() << legend << " bounds " << recorded.bounds.x << ' ' << recorded.bounds.y
                                            << ' ' << recorded.bounds.width << ' ' << recorded.bounds.height);
            EXPECT_EQ(std::vector({recorded.frame.x, recorded.frame.y, recorded.frame.width, recorded.frame.height}),
                      std::vector<double>({0, 0, 300, 300}));
            // The plot area lies half a percent inside the frame; a pixel of the device is a quarter of a millimetre.
            EXPECT_GE(recorded.bounds.x, 1);
            EXPECT_GE(recorded.bounds.y, 1);
            EXPECT_LE(recorded.bounds.x + recorded.bounds.width, 299.5);
            EXPECT_LE(recorded.bounds.y + recorded.bounds.height, 299.5);
            // Some viewers draw a pen of width 0 one logical unit wide, which is far too thin to see here.
            ASSERT_FALSE(recorded.penWidths.empty());
            EXPECT_GE(std::ranges::min(recorded.penWidths), recorded.pixel - 0.02);
        }
    }
}

TEST_F(Diagram, AWmfIsAsLargeAsAskedAndSquareWhenTheDiagramIs) {
    for (const long size : {300L, 254L, 2000L}) {
        const auto& [millimetres, lines] = ReadOld(Render(PF_WMF, size));
        EXPECT_NEAR(millimetres.x, size, 1e-9);
        EXPECT_NEAR(millimetres.y, size, 1e-9);
    }
}

// Dash and gap are five widths of the pen (Part of the drawing), in either kind of metafile, whatever its logical
// units.
TEST_F(Diagram, DashesAreMultiplesOfThePenWidthInBothKinds) {
    for (const PictureFormat format : {PF_EMF, PF_WMF}) {
        SCOPED_TRACE(format);
        ApplyPictureFormat(settings_, format, 300);
        settings_.bMonochrome = true;
        settings_.nCurveMode = CurveMode::GivenPlanes;
        settings_.vecPlanes = {{0, kBlack}, {90, kBlack}};
        settings_.dCurveWidth = 1;
        const Record file = RenderLVKPicture(*source_, settings_);
        std::vector<double> dashes = format == PF_EMF ? ReadEnhanced(file).blackLines : ReadOld(file).second;
        ASSERT_GT(dashes.size(), 20u);
        std::ranges::sort(dashes);
        // A pen of one line unit is 0.38 mm wide; rounding to the pixels of a WMF, a quarter of a millimetre.
        EXPECT_NEAR(dashes[dashes.size() / 2], 5 * 0.38, format == PF_EMF ? 0.05 : 0.3);
        EXPECT_LT(dashes.back(), 5 * 0.38 + (format == PF_EMF ? 0.1 : 0.6));
    }
}

TEST(Line2D, MeetsAnotherAndTravelsByItsName) {
    double t = 0, u = 0;
    EXPECT_FALSE(CLine2D().Intersect({{0, 1}, {2, 1}}, t, u));
    EXPECT_TRUE(CLine2D({0, 0}, {0, 10}).Intersect({{-2, 5}, {8, 5}}, t, u));
    EXPECT_EQ(std::pair(t, u), std::pair(0.5, 0.2));

    const Record wire = Record().I32(1).Str(L"CLine2D").Hex("04000600").F64(1, 2, 4, 6, 3, 4);
    const auto line = CMemoryArchive(wire).ReadObject();
    EXPECT_EQ(Stored([&](auto& archive) { archive.WriteObject(line.get()); }), wire);
}

}  // namespace
}  // namespace fixtara::LuminairePutInGraphs
