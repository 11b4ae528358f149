// A light distribution while it is imported: what a parser found, for the calculator to work on.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "photometry/distribution/grid.h"
#include "typelib/interfaces.h"

namespace fixtara {

class CLVKData {
public:
    // In degrees and cd/klm. An empty list is refused; the intensities come last.
    void SetCPlanes(std::vector<double> planes);
    void SetGAngles(std::vector<double> gammas);
    void SetIntensities(std::vector<double> values);

    TableView Table() const noexcept { return {planes_, gammas_, values_}; }

    // In degrees and cd/klm.
    double IntensityAt(double c, double gamma) const noexcept {
        if (!grid_.Covers(values_, darkBand_, c, gamma)) return 0;
        return std::max(0.0, grid_.InterpolateLinear(values_, c, gamma, Symmetry == LDTSYM_ROTSYM));
    }

    // IntensityAt(planes[c], gammas[g]) for each plane and, within it, each angle, as take(c, g, intensity). Each
    // angle is looked up once, not once for every direction.
    template <class Take>
    void ForEachIntensity(std::span<const double> planes, std::span<const double> gammas, Take take) const {
        const auto covered = [&](double c, double gamma) { return grid_.Covers(values_, darkBand_, c, gamma); };
        std::vector<DistributionGrid::Place> along(gammas.size());
        for (std::size_t g = 0; g < gammas.size(); ++g) {
            if (covered(0, gammas[g])) along[g] = grid_.GammaAt(gammas[g]);
        }
        for (std::size_t c = 0; c < planes.size(); ++c) {
            DistributionGrid::Place across;
            for (std::size_t g = 0; g < gammas.size(); ++g) {
                if (!covered(planes[c], gammas[g])) {
                    take(c, g, 0.0);
                    continue;
                }
                if (!across.bracket) across = grid_.PlaneAt(planes[c], Symmetry == LDTSYM_ROTSYM);
                take(c, g, std::max(0.0, grid_.InterpolateLinear(values_, across, along[g])));
            }
        }
    }

    LDTType Type = LDTTYPE_POINT_NOROTSYM;
    LDTSymmetry Symmetry = LDTSYM_NOSYM;
    double LampFlux = 1000;

private:
    void ComputeStatistics();

    std::vector<double> planes_, gammas_, values_;
    DistributionGrid grid_;
    DarkBand darkBand_;
};

}  // namespace fixtara
