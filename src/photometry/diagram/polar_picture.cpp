/*
 * Renders the diagram into the bytes of a picture file, and hands them out as they are, as a
 * picture object or as a Variant. Every route ends in RenderLVKPicture, which creates the canvas
 * for the format, draws on it and then finishes it.
 */
#include "photometry/diagram/polar_picture.h"

#include "foundation/arrays/variant_arrays.h"
#include "foundation/picture/gdi.h"
#include "foundation/storage/primitives.h"
#include "photometry/diagram/draw_polar.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

PolarLVKSettings PlainSettings(PictureFormat format, long size) {
    PolarLVKSettings settings;
    ApplyPictureFormat(settings, format, size);
    return settings;
}

// Turns the size of the settings into drawing units, which are hundredths of a millimetre in every format, so that a
// pen of one line unit is as wide on paper in a metafile as in a bitmap.
std::unique_ptr<Canvas> CreateCanvas(PolarLVKSettings& settings) {
    if (settings.IsMetafile()) {
        constexpr float kUnitsPerMillimetre = 100;
        // Taken before the size is scaled, as the metafile needs both: 2000 millimetres become
        // 200000 units.
        const CVec2D millimetres{settings.fWidth, settings.fHeight};
        settings.fWidth *= kUnitsPerMillimetre;
        settings.fHeight *= kUnitsPerMillimetre;
        return CreateMetafileCanvas(millimetres, settings.fWidth, settings.ePictureFormat);
    }

    // Below 1 the cast to whole pixels would give 0. A NaN fails the comparison too.
    Require(settings.fWidth >= 1 && settings.fHeight >= 1, E_INVALIDARG);
    // Multiplied as double, and checked before the casts; with both sides at least 1, neither can
    // exceed the limit by itself.
    Require(double{settings.fWidth} * settings.fHeight <= static_cast<double>(kMostDiagramPixels), E_INVALIDARG);
    const SIZE pixels{static_cast<long>(settings.fWidth), static_cast<long>(settings.fHeight)};
    const SIZE units = PixelsToHimetric(pixels);
    settings.fWidth = static_cast<float>(units.cx);
    settings.fHeight = static_cast<float>(units.cy);
    return CreateRasterCanvas(pixels, units.cx);
}

}  // namespace

// Takes a copy of the settings, because CreateCanvas rewrites their size in drawing units. It must
// run before the drawing, which reads that size.
std::vector<std::uint8_t> RenderLVKPicture(IEulumdat& source, PolarLVKSettings settings) {
    const std::unique_ptr<Canvas> canvas = CreateCanvas(settings);
    CDrawPolarLVK(source, settings, *canvas).Draw();
    return canvas->Finish(settings.ePictureFormat);
}

ComPtr<IPictureDisp> CreateLVKPictureDisp(IEulumdat& source, const PolarLVKSettings& settings) {
    ComPtr<IPictureDisp> picture;
    // A length of 0 lets OleLoadPicture read the stream to its end.
    Check(OleLoadPicture(CreateMemoryStream(RenderLVKPicture(source, settings)), 0, TRUE, IID_PPV_ARGS(&picture)));
    return picture;
}

ComPtr<IPictureDisp> GetObjectLVKPicture(IEulumdat& source) {
    return CreateLVKPictureDisp(source, PlainSettings(PF_EMF, 0));
}

Variant GetObjectLVKPictureAsSafearray(IEulumdat& source, PictureFormat format, long size) {
    return BytesToVariant(RenderLVKPicture(source, PlainSettings(format, size)));
}

}  // namespace fixtara::LuminairePutInGraphs
