#include <gtest/gtest.h>

#include <random>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/picture/gdi.h"
#include "support/costs.h"
#include "support/luminaires.h"
#include "support/mapping_sequences.h"
#include "support/picture_files.h"
#include "support/products.h"
#include "support/recorded_metafiles.h"

namespace fixtara {
namespace {

// A host's DC on a surface of `side` pixels, which the host saved before it hands it over.
class HostDC {
public:
    explicit HostDC(int side) {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = std::make_unique<Selection>(dc_.Get(),
                                              CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        SetMapMode(dc_.Get(), MM_ANISOTROPIC);
        SetWindowExtEx(dc_.Get(), 1, 1, nullptr);
        SetViewportExtEx(dc_.Get(), 1, 1, nullptr);
        saved_ = SaveDC(dc_.Get());
    }

    HDC Get() const noexcept { return dc_.Get(); }

    // Whether the host's own state is there as it left it: its save, and its mapping.
    bool KeptTheHostsState() const {
        SIZE window = {};
        GetWindowExtEx(dc_.Get(), &window);
        return RestoreDC(dc_.Get(), -1) && SaveDC(dc_.Get()) == saved_ && GetMapMode(dc_.Get()) == MM_ANISOTROPIC &&
               window.cx == 1 && window.cy == 1;
    }

private:
    MemoryDC dc_ = CreateScreenCompatibleDC();
    std::unique_ptr<Selection> bitmap_;
    int saved_ = 0;
};

// As a host draws a picture that it was handed: at its own size in pixels or at `side`, from the top.
HRESULT Render(IPicture* picture, HDC dc, int side) {
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    Check(picture->get_Width(&width));
    Check(picture->get_Height(&height));
    const SIZE own = HimetricToPixels({width, height});
    return picture->Render(dc, 0, 0, side ? side : own.cx, side ? side : own.cy, 0, height, width, -height, nullptr);
}

// Every picture that the library takes, ordinary ones of every kind, metafiles as GDI records them and short sequences
// of mapping records at the edges of what the player computes, is handed out as a picture that a host draws, at its
// own size and at 16 x 16, into a DC that it saved first: the call answers, and the host's state, its save and its
// mapping, are as the host left them. They convert too, but for cursors, which GDI+ does not read.
TEST(DrawnPictures, LeaveTheHostsStateAsTheyFoundIt) {
    NamedFiles files = MonochromeMetafiles();
    for (const auto& [name, file] : OrdinaryPictures()) files.emplace_back(name, file);
    files.emplace_back("EMF that saves twice and restores once",
                       Emf(Record().I32(33, 8).I32(33, 8).I32(34, 12, -1).I32(42, 24, 0, 0, 50, 50)));
    files.emplace_back("placeable WMF that saves and does not restore",
                       PlaceableMetafile(100, 100, 96, Record().I32(3).U16(0x001E).I32(7).U16(0x0418, 50, 50, 0, 0)));
    std::mt19937_64 random(45);
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    while (files.size() < 200) files.emplace_back("mapping sequence", MakeMappingSequence(below).file);
    const auto product = Imported(kEulumdat);
    int drawn = 0, converted = 0;
    for (const auto& [name, file] : files) {
        Variant bytes = BytesToVariant(file);
        if (product->AddPictureFromSafearray(&bytes) != S_OK) continue;
        ComPtr<IPicture> picture;
        ASSERT_EQ(product->get_Picture(0, &picture), S_OK) << name;
        for (const int side : {0, 16}) {
            HostDC dc(1024);
            EXPECT_NE(AnswerOf([&] { return Render(picture.Get(), dc.Get(), side); }), kNoAnswer) << name;
            EXPECT_TRUE(dc.KeptTheHostsState()) << name << " at " << side;
        }
        // A metafile that GDI+ measures at no pixel, such as one of a reference device of 25 mm a pixel, converts to
        // nothing, as it did.
        for (const PictureFormat format : {PF_PNG, PF_TIF}) {
            Variant made;
            converted += product->GetPictureAsSafearray(format, 0, &made) == S_OK;
        }
        ++drawn;
        ASSERT_EQ(product->RemovePicture(0), S_OK);
    }
    EXPECT_GT(drawn, 60);
    EXPECT_GT(converted, 2 * drawn - 8);
}

}  // namespace
}  // namespace fixtara
