// From an object's EULUMDAT view to a picture of its polar diagram.
#pragma once

#include <vector>

#include "com/owners.h"
#include "photometry/diagram/settings.h"

namespace fixtara::LuminairePutInGraphs {

// The picture file, in the format of the settings. E_FAIL for a number that is no format.
std::vector<std::uint8_t> RenderLVKPicture(IEulumdat& source, PolarLVKSettings settings);
ComPtr<IPictureDisp> CreateLVKPictureDisp(IEulumdat& source, const PolarLVKSettings& settings);

// In the plain look; the picture object is a metafile of 2000 by 2000 millimetres.
ComPtr<IPictureDisp> GetObjectLVKPicture(IEulumdat& source);
Variant GetObjectLVKPictureAsSafearray(IEulumdat& source, PictureFormat format, long size);

}  // namespace fixtara::LuminairePutInGraphs
