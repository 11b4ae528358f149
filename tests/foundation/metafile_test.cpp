#include <gtest/gtest.h>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/picture/gdi.h"
#include "foundation/picture/picture_check.h"
#include "foundation/picture/picture_list.h"
#include "support/expect.h"
#include "support/host.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/recorded_metafiles.h"

namespace fixtara {
namespace {

constexpr COLORREF kOrange = RGB(200, 100, 50);

// Monochrome brushes and masks, as GDI records them, convert to every format that a picture converts to.
TEST(Metafile, OfMonochromeBrushesAndMasksConvertsInEveryFormat) {
    const GdiplusSession session;
    for (const auto& [name, file] : MonochromeMetafiles()) {
        PictureList list;
        Variant bytes = BytesToVariant(file);
        ASSERT_EQ(CODE_OF(list.AddPictureFromSafearray(&bytes)), S_OK) << name;
        for (const PictureFormat format : {PF_WMF, PF_EMF})
            EXPECT_EQ(CODE_OF(list.GetPictureAsSafearray(format, 0)), E_FAIL) << name;
        for (const PictureFormat format : {PF_BMP, PF_PNG, PF_JPG, PF_GIF, PF_TIF}) {
            const Pixels pixels = Decode(RecordIn(list.GetPictureAsSafearray(format, 0)));
            EXPECT_TRUE(pixels.Shows(kOrange, pixels.width / 2, pixels.height / 2, 0, 8)) << name << ' ' << format;
        }
    }
}

}  // namespace
}  // namespace fixtara
