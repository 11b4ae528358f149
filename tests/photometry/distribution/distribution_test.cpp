/*
 * Checks the photometric arithmetic against answers known beforehand: a brute-force search, a
 * parabola, and the closed forms of solid angle and projected area. The tests climb from finding
 * an angle in a list, through interpolation and intensity lookup, to fluxes and direct ratios
 * computed from a filled CLVKData. Intensities are listed plane by plane, with gamma running
 * fastest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/constants.h"
#include "photometry/distribution/luminance.h"
#include "photometry/distribution/photometric_calc.h"

namespace fixtara {
namespace {

using Numbers = std::vector<double>;

// The expected index is that of the last angle not above x + 0.0001, or 0 if there is none. Of
// equal angles the later one wins, and order is not required: in {10, 30, 20, 400} an x of 35
// gives 2, since the search from the end meets 20 before 30.
TEST(AngleAxis, FindsWhatAPlainSearchFindsInAnyList) {
    const Numbers lists[] = {
        {0, 5, 10, 15}, {0, 0.01, 0.02, 0.03, 90, 90, 359.99}, {10, 30, 20, 400}, {-20, -10, 5}, {0}};
    for (const Numbers& angles : lists) {
        const AngleAxis axis(AngleAxis::Kind::Planes, angles, 7);
        for (double x = 0; x <= 360; x += 0.00499) {
            auto expected = static_cast<int>(std::ssize(angles)) - 1;
            while (expected > 0 && angles[expected] > x + 0.0001) --expected;
            ASSERT_EQ(axis.Find(x).lower, expected) << x;
        }
    }
    EXPECT_EQ(FindAngleIndex(lists[0], 3, 9.99995), 2);
    EXPECT_EQ(FindAngleIndex(lists[0], 3, 9.9998), 1);
}

// The last plane near a quarter wins; without one, the index stands where it would among even planes.
TEST(Statistics, QuarterPlanesAreFoundOrEstimated) {
    // 89.97 and 90.03 both count as 90, and the later one gives 2. 269.9 is too far from 270, so
    // c270 is estimated: 5 * 3 / 4 = 3.75, cut to 3. Seven planes give 1.75, 3.5 and 5.25, cut to
    // 1, 3 and 5.
    const QuarterPlanes found = FindQuarterPlanes(Numbers{0, 89.97, 90.03, 179.96, 269.9});
    const QuarterPlanes none = FindQuarterPlanes(Numbers{0, 10, 20, 30, 40, 50, 60});
    EXPECT_EQ((std::vector<long>{found.c90, found.c180, found.c270, none.c90, none.c180, none.c270}),
              (std::vector<long>{2, 3, 3, 1, 3, 5}));
}

TEST(DistributionGrid, QuadraticInterpolationIsExactForAParabolaAlsoAcrossTheSeam) {
    const Numbers planes{0, 90, 180, 300, 330}, gammas{0, 10, 25, 30, 60};
    // Planes below 100 are counted one turn on, so that 330, 0 and 90 become 330, 360 and 450 and
    // the curve stays smooth where the circle closes.
    const auto parabola = [](double c, double gamma) {
        return (c < 100 ? c + 360 : c) * (c < 100 ? c + 360 : c) + gamma * gamma;
    };
    Numbers table;
    for (const double c : planes) {
        for (const double gamma : gammas) table.push_back(parabola(c, gamma));
    }
    const DistributionGrid grid(planes, 0, gammas, 0);
    for (const double c : {335, 355})
        EXPECT_NEAR(grid.InterpolateQuadratic(table, c, 20, false), parabola(c, 20), 1e-6);
    EXPECT_EQ(grid.InterpolateQuadratic(table, 335, 5, false), grid.InterpolateLinear(table, 335, 5, false));
}

TEST(LVKData, TheLastAngleIsInsideAndTheDarkBandIsNot) {
    for (const double last : {60, 105, 125}) {
        CLVKData data;
        data.SetCPlanes({0, 180});
        data.SetGAngles({0, last});
        data.SetIntensities({100, 50, 300, 50});
        EXPECT_DOUBLE_EQ(data.IntensityAt(360, last), 50) << last;
        // Plane 270 lies halfway between 180, which has 300, and 360, which is plane 0 with 100:
        // the mean is 200.
        EXPECT_DOUBLE_EQ(data.IntensityAt(270, 0), 200);
        EXPECT_EQ(data.IntensityAt(0, last + 0.001), 0);
    }
    const Numbers plane{0}, gammas{0, 60, 65, 90, 95, 100, 180};
    const DarkBand down = FindDarkBand({plane, gammas, Numbers{9, 9, 0.001, 0, 0, 0, 0}});
    const DarkBand up = FindDarkBand({plane, gammas, Numbers{0, 0, 0, 0, 0, 9}});
    EXPECT_EQ((Numbers{down.start, down.end, up.start, up.end}), (Numbers{65, 180, 0, 95}));
}

// The flux of a zone is 2 pi (cos from - cos to) times 1000, however coarse or uneven the gamma angles are.
TEST(PhotometricCalc, AnIsotropicSourceMeetsTheClosedFormsOnAnyGrid) {
    DirectRatios expected{};
    for (std::size_t room = 0; room < kRoomCount; ++room) {
        for (std::size_t zone = 0; zone < kLowerZoneCount; ++zone) {
            const double share = (std::cos(5 * zone * g_dDegToRad) - std::cos(5 * (zone + 1) * g_dDegToRad)) / 2;
            expected[room] += share * PointDirectTable[room][zone];
        }
    }
    for (const double step : {5.0, 7.5, 15.0, 22.5, 0.0}) {
        Numbers gammas{0, 3, 20, 45, 62, 90, 91, 180};
        // A step of 0 keeps the uneven list above, which the fill loop must then leave alone. With
        // 22.5 there are 9 angles, and they cut through the 5 degree zones.
        if (step > 0) gammas = Numbers(static_cast<std::size_t>(180 / step) + 1);
        for (std::size_t i = 0; step > 0 && i < gammas.size(); ++i) gammas[i] = step * static_cast<double>(i);
        CLVKData data;
        data.SetCPlanes({0, 120, 240});
        data.SetGAngles(gammas);
        data.SetIntensities(Numbers(3 * gammas.size(), 1000));
        const CPhotometricCalc calc(data);
        EXPECT_NEAR(calc.GetFluxes().luminaire, 4000 * g_dPi, 1e-9) << step;
        EXPECT_NEAR(calc.GetFluxes().downward, 2000 * g_dPi, 1e-9) << step;
        const DirectRatios ratios = calc.ComputeDirectRatios();
        for (std::size_t room = 0; room < kRoomCount; ++room) EXPECT_NEAR(ratios[room], expected[room], 1e-12) << step;
    }
}

TEST(PhotometricCalc, LinearClassesBlendWithoutAJump) {
    EXPECT_EQ(ClassifyLinearDistribution(4), (std::array<double, 4>{1, 0, 0, 0}));
    EXPECT_EQ(ClassifyLinearDistribution(8.0 / 3), (std::array<double, 4>{0, 1, 0, 0}));
    // Half of 64/35 gives the fourth class half its weight and the others nothing, so the weights
    // need not add up to 1.
    EXPECT_EQ(ClassifyLinearDistribution(32.0 / 35), (std::array<double, 4>{0, 0, 0, 0.5}));
    for (const double side : {-1e-9, 1e-9}) EXPECT_NEAR(ClassifyLinearDistribution(64.0 / 35 + side)[3], 1, 1e-6);
}

TEST(Luminance, TheProjectedAreaIsThatOfABoxACylinderOrASphere) {
    // Tilted by 60 degrees, the box shows 1000 * 500 * 0.5 = 250,000 and no side, as the height in
    // that plane is 0. A width of 0 makes a body round: 100 * 20 for the cylinder seen from the
    // side, pi * 50 * 50 for the sphere.
    const LuminousShape box{1000, 500, 100, 0, 0, 0}, cylinder{100, 0, 20}, sphere{100, 0, 100};
    EXPECT_NEAR(ProjectedLuminousArea(box, g_dPi, g_dPi / 3), 250'000, 1e-6);
    EXPECT_NEAR(ProjectedLuminousArea(box, 0, g_dPi / 2), 100'000, 1e-6);
    EXPECT_NEAR(ProjectedLuminousArea(cylinder, 0, g_dPi / 2), 2000, 1e-6);
    EXPECT_NEAR(ProjectedLuminousArea(sphere, 1, 1), g_dPi * 2500, 1e-6);
}

}  // namespace
}  // namespace fixtara
