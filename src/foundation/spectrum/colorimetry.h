// Colour science over 81 values from 380 nm to 780 nm in steps of 5 nm.
#pragma once

#include <array>
#include <optional>
#include <span>

namespace fixtara {

constexpr std::size_t kSpectrumSize = 81;

using SpectralValues = std::span<const double, kSpectrumSize>;

// In nanometres.
constexpr auto kWavelengths = [] {
    std::array<long, kSpectrumSize> wavelengths{};
    for (std::size_t i = 0; i < kSpectrumSize; ++i) wavelengths[i] = 380 + 5 * static_cast<long>(i);
    return wavelengths;
}();

// In watts per square metre and metre of wavelength.
double PlanckRadiance(double nanometres, double kelvin) noexcept;

// The CIE 1931 chromaticity, and the tristimulus value Y.
struct Chromaticity {
    double x, y, Y;
};

Chromaticity SpectrumToXYZ(SpectralValues values) noexcept;

// The correlated colour temperature in kelvin; none for black, and for colours beyond the table (1667 K to infinity).
std::optional<double> CalcCCTRobertson(double X, double Y, double Z) noexcept;

}  // namespace fixtara
