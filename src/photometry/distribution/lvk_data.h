// A light distribution while it is imported: what a parser found, for the calculator to work on.
#pragma once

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
