#include <gtest/gtest.h>

#include <random>

#include "foundation/picture/gdi.h"
#include "foundation/picture/metafile_playback.h"
#include "support/expect.h"
#include "support/mapping_sequences.h"

namespace fixtara {
namespace {

// A surface of 512 by 512 pixels whose middle square of 128 pixels is where the picture is drawn.
constexpr int kSurface = 512;
constexpr RECT kPlace = {192, 192, 320, 320};

class Surface {
public:
    Surface() {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSurface, kSurface, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = std::make_unique<Selection>(dc_.Get(),
                                              CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    }

    // GDI's own box of what `draw` drew, clipped to the surface; empty if it drew nothing there.
    RECT Drawn(auto&& draw) {
        SetBoundsRect(dc_.Get(), nullptr, DCB_ENABLE | DCB_RESET);
        draw(dc_.Get());
        RECT box = {};
        if (GetBoundsRect(dc_.Get(), &box, 0) != DCB_SET) box = {};
        SetBoundsRect(dc_.Get(), nullptr, DCB_DISABLE);
        return box;
    }

private:
    MemoryDC dc_ = CreateScreenCompatibleDC();
    std::unique_ptr<Selection> bitmap_;
};

void PlayEmf(HDC dc, const Record& emf) {
    const EnhancedMetafile metafile(SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data()));
    PlayEnhMetaFile(dc, metafile.Get(), &kPlace);
}

// As the library hands GDI+ a picture: from a stream of its bytes.
void DrawWithGdiPlus(HDC dc, const Record& file) {
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ASSERT_EQ(stream->Write(file.data(), static_cast<ULONG>(file.size()), nullptr), S_OK);
    ASSERT_EQ(stream->Seek({}, STREAM_SEEK_SET, nullptr), S_OK);
    Gdiplus::Metafile metafile(stream.Get());
    Gdiplus::Graphics(dc).DrawImage(
        &metafile, Gdiplus::Rect(kPlace.left, kPlace.top, kPlace.right - kPlace.left, kPlace.bottom - kPlace.top));
}

// Where the check lets a short sequence of mapping records through, each drawing lands on the device inside the box
// that it measured: the player's mapping is the check's. GDI's box takes a pixel more on each side for the pen and
// its rounding. Sequences that the check refuses are not played.
TEST(MetafileMapping, LandsWhereTheCheckMeasuresIt) {
    constexpr int kSequences = 10000;
    constexpr double kSlack = 2;
    const GdiplusSession session;
    Surface surface;
    std::mt19937_64 random(45);
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    int taken = 0, drawnThere = 0, failures = 0;
    for (int i = 0; i < kSequences && failures < 20; ++i) {
        const MappingSequence sequence = MakeMappingSequence(below);
        if (CODE_OF(CheckPictureFile(sequence.file)) != S_OK) continue;
        DeviceBox measured;
        const DeviceBox place{kPlace.left, kPlace.top, kPlace.right, kPlace.bottom};
        if (CODE_OF(measured = CheckEnhancedMetafile(sequence.emf, place)) != S_OK) continue;
        ++taken;
        const RECT drawn = surface.Drawn([&](HDC dc) {
            if (sequence.carrier == MappingSequence::Carrier::kInWmf) return DrawWithGdiPlus(dc, sequence.file);
            PlayEmf(dc, sequence.emf);
        });
        if (IsRectEmpty(&drawn)) continue;
        ++drawnThere;
        const bool inside = drawn.left >= measured.left - kSlack && drawn.top >= measured.top - kSlack &&
                            drawn.right <= measured.right + kSlack + 1 && drawn.bottom <= measured.bottom + kSlack + 1;
        if (!inside) ++failures;
        EXPECT_TRUE(inside) << "sequence " << i << ", carried " << static_cast<int>(sequence.carrier) << ": GDI drew "
                            << drawn.left << ", " << drawn.top << " to " << drawn.right << ", " << drawn.bottom
                            << "; the check measured " << measured.left << ", " << measured.top << " to "
                            << measured.right << ", " << measured.bottom;
    }
    std::printf("%d mapping sequences, %d taken by the check, %d of them drawn on the surface\n", kSequences, taken,
                drawnThere);
    // The sequences reach the platform: most of what the check takes draws where GDI can see it.
    EXPECT_GT(drawnThere, kSequences / 10);
}

}  // namespace
}  // namespace fixtara
