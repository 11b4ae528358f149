/*
 * Stores the lists of a distribution and, when intensities arrive, derives the lookup grid and the
 * dark band from all three, so angles set later change neither.
 */
#include "photometry/distribution/lvk_data.h"

#include "com/error.h"

namespace fixtara {
namespace {

void Replace(std::vector<double>& list, std::vector<double> values) {
    Require(!values.empty(), E_INVALIDARG);
    list = std::move(values);
}

}  // namespace

void CLVKData::SetCPlanes(std::vector<double> planes) { Replace(planes_, std::move(planes)); }
void CLVKData::SetGAngles(std::vector<double> gammas) { Replace(gammas_, std::move(gammas)); }

void CLVKData::SetIntensities(std::vector<double> values) {
    Replace(values_, std::move(values));
    ComputeStatistics();
}

void CLVKData::ComputeStatistics() {
    // A step of 0 makes both axes search instead of divide.
    grid_ = DistributionGrid(planes_, 0, gammas_, 0);
    darkBand_ = FindDarkBand(Table());
}

}  // namespace fixtara
