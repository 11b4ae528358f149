// How a polar diagram is to look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "typelib/interfaces.h"

namespace fixtara::LuminairePutInGraphs {

// Alpha, red, green and blue, from the top byte down.
using Color = std::uint32_t;

constexpr Color kBlack = 0xFF000000;

enum class CurveMode { MainPlanes, MainPlanesAndMaximum, GivenPlanes };
enum class DiagramKind { Automatic, Downward, BothWays, Upward };

struct LVKPlane {
    double dC;  // In degrees; a negative one is left out.
    Color clrCurve;
};

// A width is a factor of the line unit; 0 is the thinnest line that the device can draw.
struct PolarLVKSettings {
    bool bShowCurveLegend = true;
    bool bShowUnitLabel = true;
    Color clrBackground = 0xFFFFFFFF;
    bool bFillCurves = false;
    Color clrCurveFill = 0xFFFFFF00;
    bool bMonochrome = false;
    double dCurveWidth = 1;
    double dGridWidth = 1;
    Color clrGrid = 0xFFD3D3D3;
    bool bSpareFlag = false;
    double dFrameWidth = 1;
    Color clrFrame = kBlack;
    std::wstring strFontName = L"Arial";
    float fWidth = 2000, fHeight = 2000;  // Millimetres for a metafile, else pixels.
    PictureFormat ePictureFormat = PF_EMF;

    bool bShowLORLabel = true;
    bool bShowAngleLabels = true;
    bool bShowScaleLabels = true;
    CurveMode nCurveMode = CurveMode::MainPlanes;
    double dMinScale = 0;  // In cd/klm.
    std::vector<LVKPlane> vecPlanes;

    DiagramKind nDiagramKind = DiagramKind::Automatic;

    bool IsMetafile() const noexcept { return ePictureFormat == PF_EMF || ePictureFormat == PF_WMF; }
};

// The plain look that hosts are handed: filled curves, hairlines, no text. A size below 1 means the usual one.
void ApplyPictureFormat(PolarLVKSettings& settings, PictureFormat format, long size);

}  // namespace fixtara::LuminairePutInGraphs
