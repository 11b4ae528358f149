/*
 * Overwrites the look of a diagram in place, while colours, planes and scale that the caller has
 * set stay as they are.
 */
#include "photometry/diagram/settings.h"

namespace fixtara::LuminairePutInGraphs {

void ApplyPictureFormat(PolarLVKSettings& settings, PictureFormat format, long size) {
    constexpr float kUsualPixels = 100;
    settings.strFontName = L"Arial";
    settings.dFrameWidth = settings.dGridWidth = settings.dCurveWidth = 0;
    settings.ePictureFormat = format;
    settings.bShowCurveLegend = settings.bShowUnitLabel = settings.bShowLORLabel = false;
    settings.bShowAngleLabels = settings.bShowScaleLabels = false;
    settings.bFillCurves = true;
    // A metafile without a given size keeps its width and height; a pixel format falls back to 100
    // by 100.
    if (size > 0 || !settings.IsMetafile())
        settings.fWidth = settings.fHeight = size > 0 ? static_cast<float>(size) : kUsualPixels;
}

}  // namespace fixtara::LuminairePutInGraphs
