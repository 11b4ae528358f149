/*
 * Integrates a light distribution into fluxes and weighs it with tabled factors to get direct
 * ratios for ten rooms. The constructor first averages the intensity over the planes, and then
 * integrates the fluxes from these means. The ratios are worked out on request: a linear luminaire
 * is weighted by its mean intensity in each zone, another one by its flux in each zone, and both
 * sums are divided by the flux of the luminaire. The calculator keeps a view of the source's gamma
 * list, which must not be replaced meanwhile.
 */
#include "photometry/distribution/photometric_calc.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "com/error.h"
#include "foundation/constants.h"

namespace fixtara {
namespace {

constexpr double kZoneWidth = 5;

// The solid angle between two cones around the vertical.
double SolidAngle(double from, double to) {
    return g_d2Pi * std::abs(std::cos(from * g_dDegToRad) - std::cos(to * g_dDegToRad));
}

double ZoneStart(std::size_t zone) { return kZoneWidth * static_cast<double>(zone); }

}  // namespace

// Between two limits the shares split linearly and add up to 1. A ratio of 2.8 lies between 8/3
// and pi, so the first class gets 0.133 / 0.475 = 0.28 and the second 0.72. Above pi the first
// class takes all.
std::array<double, kLinearClassCount> ClassifyLinearDistribution(double fluxRatio) noexcept {
    // The flux ratio of each class; between two of them, both count.
    constexpr std::array<double, kLinearClassCount> kLimits = {g_dPi, 8.0 / 3, 3 * g_dPi / 4, 64.0 / 35};
    std::array<double, kLinearClassCount> shares{};
    for (std::size_t upper = 0, lower = 1; lower < kLinearClassCount; ++upper, ++lower) {
        if (fluxRatio < kLimits[lower]) continue;
        shares[upper] = std::min((fluxRatio - kLimits[lower]) / (kLimits[upper] - kLimits[lower]), 1.0);
        shares[lower] = 1 - shares[upper];
        return shares;
    }
    // Below the last limit only the last class counts, and by less than 1; a ratio of 0 gives
    // shares of 0 and so direct ratios of 0.
    shares.back() = fluxRatio / kLimits.back();
    return shares;
}

CPhotometricCalc::CPhotometricCalc(const CLVKData& source) : source_(source), gammas_(source.Table().gammas) {
    Require(!gammas_.empty() && !source.Table().planes.empty(), E_FAIL);
    means_ = MeanIntensityOverC();
    fluxes_ = ComputeFluxes();
}

DirectRatios CPhotometricCalc::ComputeDirectRatios() const noexcept {
    if (fluxes_.luminaire == 0) return {};
    DirectRatios ratios = source_.Type == LDTTYPE_LINE ? DirectRatiosLinear() : DirectRatiosPoint();
    for (double& ratio : ratios) ratio /= fluxes_.luminaire;
    return ratios;
}

// Each plane stands for half the gap to either of its neighbours.
std::vector<double> CPhotometricCalc::MeanIntensityOverC() const {
    const std::span<const double> planes = source_.Table().planes;
    // The gap across C0 is shared by the last plane and the first. Planes 0, 90, 180 and 270 have
    // a seam of 90 and widths of 90 each, together the 360 that the sums are divided by.
    const double seam = planes.size() == 1 ? 360 : 360 - planes.back();
    const auto widthAt = [&](std::size_t c) {
        const double below = c == 0 ? seam : planes[c] - planes[c - 1];
        const double above = c + 1 == planes.size() ? seam : planes[c + 1] - planes[c];
        return (below + above) / 2;
    };
    std::vector<double> means(gammas_.size());
    source_.ForEachIntensity(
        planes, gammas_, [&](std::size_t c, std::size_t g, double intensity) { means[g] += widthAt(c) * intensity; });
    for (double& mean : means) mean /= 360;
    return means;
}

Fluxes CPhotometricCalc::ComputeFluxes() const noexcept {
    const double total = IntegrateFlux(gammas_.size());
    if (gammas_.back() <= 90) return {total, total, 0};
    const auto horizontal = std::ranges::find_if(gammas_, [](double gamma) { return gamma >= 90; });
    // The count includes the first angle at or above 90, whose cell then stops at that angle
    // itself. With angles 80, 90 and 100 the downward part ends at 90, not at 95.
    const double downward = IntegrateFlux(std::min<std::size_t>(horizontal - gammas_.begin() + 1, gammas_.size()));
    return {total, downward, total - downward};
}

// From the first gamma angle to the last of so many; each stands for half the gap to either of its neighbours.
double CPhotometricCalc::IntegrateFlux(std::size_t angleCount) const noexcept {
    double flux = 0;
    for (std::size_t g = 0; g < angleCount; ++g) {
        const double before = gammas_[g == 0 ? g : g - 1], after = gammas_[g + 1 == angleCount ? g : g + 1];
        flux += SolidAngle((before + gammas_[g]) / 2, (gammas_[g] + after) / 2) * means_[g];
    }
    return flux;
}

// Each gamma angle stands for the cone from half the gap below it to half the gap above it; of those cones, only what
// lies inside the zone counts.
double CPhotometricCalc::ZoneFlux(double from, double to) const noexcept {
    const std::size_t last = gammas_.size() - 1;
    const auto cellStart = [&](std::size_t g) { return g == 0 ? gammas_[0] : (gammas_[g - 1] + gammas_[g]) / 2; };
    const auto cellEnd = [&](std::size_t g) { return g == last ? gammas_[last] : (gammas_[g] + gammas_[g + 1]) / 2; };

    std::size_t g = 0;
    while (g < last && cellEnd(g) <= from) ++g;
    double flux = 0;
    for (; g <= last && cellStart(g) < to; ++g) {
        // Clips the cell to the zone. With angles 10 degrees apart the cell of 10 runs from 5 to
        // 15, so the zone from 5 to 10 takes its lower half and the next zone its upper half.
        const double start = std::max(cellStart(g), from), end = std::min(cellEnd(g), to);
        if (end > start) flux += SolidAngle(start, end) * means_[g];
    }
    return flux;
}

double CPhotometricCalc::ZoneMeanC0C180(std::size_t zone) const noexcept {
    double sum = 0;
    // Samples the middle of each degree: zone 2 is read at 10.5, 11.5 and so on up to 14.5.
    for (const double offset : {0.5, 1.5, 2.5, 3.5, 4.5}) {
        const double gamma = ZoneStart(zone) + offset;
        sum += (source_.IntensityAt(0, gamma) + source_.IntensityAt(180, gamma)) / 2;
    }
    return sum / 5;
}

DirectRatios CPhotometricCalc::DirectRatiosPoint() const noexcept {
    DirectRatios sums{};
    for (std::size_t zone = 0; zone < kLowerZoneCount; ++zone) {
        const double flux = ZoneFlux(ZoneStart(zone), ZoneStart(zone + 1));
        for (std::size_t room = 0; room < kRoomCount; ++room) sums[room] += flux * PointDirectTable[room][zone];
    }
    return sums;
}

DirectRatios CPhotometricCalc::DirectRatiosLinear() const noexcept {
    std::array<double, 2 * kLowerZoneCount> means;
    for (std::size_t zone = 0; zone < means.size(); ++zone) means[zone] = ZoneMeanC0C180(zone);
    const double total = std::accumulate(means.begin(), means.end(), 0.0);
    const auto shares =
        ClassifyLinearDistribution(total > 0.001 ? fluxes_.downward / total / (kZoneWidth * g_dDegToRad) : 0);

    DirectRatios sums{};
    for (std::size_t room = 0; room < kRoomCount; ++room) {
        for (std::size_t kind = 0; kind < kLinearClassCount; ++kind) {
            const auto& row = LinearDirectTable[room][kind];
            // A row has 18 factors, so of the 36 means only those below the horizontal enter this
            // sum.
            sums[room] += shares[kind] * std::inner_product(std::begin(row), std::end(row), means.begin(), 0.0);
        }
    }
    return sums;
}

}  // namespace fixtara
