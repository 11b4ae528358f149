// Fluxes and direct ratios of a light distribution.
#pragma once

#include <array>
#include <vector>

#include "photometry/distribution/direct_ratio_tables.h"
#include "photometry/distribution/lvk_data.h"

namespace fixtara {

// In lumen per 1000 lumen of lamp flux.
struct Fluxes {
    double luminaire = 0, downward = 0, upward = 0;
};

using DirectRatios = std::array<double, kRoomCount>;

// The share of each class in a linear luminaire, from its downward flux per unit of intensity and radian across it.
std::array<double, kLinearClassCount> ClassifyLinearDistribution(double fluxRatio) noexcept;

class CPhotometricCalc {
public:
    // The source must outlive the calculator. E_FAIL when it has no planes or no gamma angles.
    explicit CPhotometricCalc(const CLVKData& source);

    const Fluxes& GetFluxes() const noexcept { return fluxes_; }

    // All 0 when there is no flux.
    DirectRatios ComputeDirectRatios() const noexcept;

private:
    std::vector<double> MeanIntensityOverC() const;
    Fluxes ComputeFluxes() const noexcept;
    double IntegrateFlux(std::size_t angleCount) const noexcept;
    double ZoneFlux(double from, double to) const noexcept;
    double ZoneMeanC0C180(std::size_t zone) const noexcept;
    DirectRatios DirectRatiosPoint() const noexcept;
    DirectRatios DirectRatiosLinear() const noexcept;

    const CLVKData& source_;
    std::span<const double> gammas_;
    std::vector<double> means_;  // One for each gamma angle.
    Fluxes fluxes_;
};

}  // namespace fixtara
