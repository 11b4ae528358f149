// A relative spectral distribution, with its kind and its correlated colour temperature (0 when it has none).
#pragma once

#include <vector>

#include "foundation/archive/archive_base.h"
#include "foundation/spectrum/colorimetry.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {

class Spectrum : public _SPECTRUM {
public:
    constexpr Spectrum() noexcept : _SPECTRUM{0, EmissionSpectrum, {}} {}
    constexpr Spectrum(tagSpectrumType type, SpectralValues values, double kelvin) noexcept
        : _SPECTRUM{kelvin, type, {}} {
        std::ranges::copy(values, Values);
    }

    // Works out the colour temperature when the record has none.
    explicit Spectrum(const _SPECTRUM& record) noexcept;

    // Scaled so that the larger of the two end values is 1.
    void SetBlackBody(double kelvin) noexcept;

    // Samples may come in any order and at any wavelengths; ApplySamples interpolates the 81 values from them.
    void BeginSamples() noexcept { samples_.clear(); }
    void AddSample(double nanometres, double value) { samples_.push_back({nanometres, value}); }
    void ApplySamples();

    double CalcColorTemperature() const noexcept;

    void Serialize(CArchiveBase& archive);
    void ExportXML(const XMLNode& parent) const;
    void ImportXML(const XMLNode& element);

private:
    struct Sample {
        double nanometres, value;
    };

    std::vector<Sample> samples_;
};

// A count, then the values. Those that a record lacks stay as they are, and those beyond the 81 are passed over.
void SerializeSpectralValues(CArchiveBase& archive, _SPECTRUM& spectrum);

extern const Spectrum g_spectrumD65;
extern const Spectrum g_spectrumA;
extern const Spectrum g_spectrumEqualEnergy;

}  // namespace fixtara
