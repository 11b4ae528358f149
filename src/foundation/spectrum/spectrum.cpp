/*
 * Fills 81 spectral values from a black body, loose samples, an archive or XML. ApplySamples uses
 * up the samples gathered and leaves the kind and colour temperature as they were. ImportXML goes
 * through the constructor from a record, which works out a missing temperature.
 */
#include "foundation/spectrum/spectrum.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fixtara {

Spectrum::Spectrum(const _SPECTRUM& record) noexcept : _SPECTRUM(record) {
    // Negated so that a NaN counts as none, like 0 and negative values.
    if (!(ColorTemperature > 0)) ColorTemperature = CalcColorTemperature();
}

void Spectrum::SetBlackBody(double kelvin) noexcept {
    const double scale =
        std::max(PlanckRadiance(kWavelengths.front(), kelvin), PlanckRadiance(kWavelengths.back(), kelvin));
    std::ranges::transform(kWavelengths, Values,
                           [&](long nanometres) { return PlanckRadiance(nanometres, kelvin) / scale; });
    ColorTemperature = kelvin;
    Type = BlackBodySpectrum;
}

void Spectrum::ApplySamples() {
    constexpr double kSmallestGap = 5;
    std::vector<Sample> samples = std::exchange(samples_, {});
    // A sample without a wavelength has no place, and would leave the order undefined.
    std::erase_if(samples, [](const Sample& sample) { return std::isnan(sample.nanometres); });
    if (samples.empty()) return;
    std::ranges::sort(samples, {}, &Sample::nanometres);
    // Beyond the last sample its value holds; below the first, the line through the first two goes on.
    samples.push_back({std::max<double>(samples.back().nanometres, kWavelengths.back()), samples.back().value});

    // Both lists ascend, so `k` only moves forward; the sample added at 780 nm or beyond stops it
    // before `k + 1` leaves the list.
    std::size_t k = 0;
    for (std::size_t i = 0; i < kSpectrumSize; ++i) {
        while (samples[k + 1].nanometres < kWavelengths[i]) ++k;
        const Sample &a = samples[k], &b = samples[k + 1];
        const double gap = b.nanometres - a.nanometres;
        // Samples of 5 at 400 nm and 6 at 410 nm give 5.5 at 405 nm and 3 at 380 nm. A gap under 5
        // nm takes the earlier value, so duplicates never divide by zero.
        Values[i] =
            gap < kSmallestGap ? a.value : a.value + (kWavelengths[i] - a.nanometres) / gap * (b.value - a.value);
    }
}

double Spectrum::CalcColorTemperature() const noexcept {
    const auto [x, y, Y] = SpectrumToXYZ(Values);
    // Turns x, y and Y back into X and Z: x = y = 1/3 with Y = 1 gives 1 for both. A y of 0 cannot
    // be divided by and answers 0.
    return y == 0 ? 0 : CalcCCTRobertson(x * Y / y, Y, (1 - x - y) * Y / y).value_or(0);
}

void Spectrum::Serialize(CArchiveBase& archive) {
    long blockVersion = 1;
    archive.Fields(blockVersion, Type, ColorTemperature);
    SerializeSpectralValues(archive, *this);
}

void SerializeSpectralValues(CArchiveBase& archive, _SPECTRUM& spectrum) {
    const std::size_t count = archive.Count(kSpectrumSize, sizeof(double));
    archive.Values(std::span(spectrum.Values, std::min(count, kSpectrumSize)));
    // A count of 83 fills 81 values and reads two more doubles away, so that the archive stands at
    // what follows.
    for (std::size_t surplus = kSpectrumSize; surplus < count; ++surplus) archive.ReadDouble();
}

// In spite of its name, the attribute "WaveLength" holds the spectral value.
void Spectrum::ExportXML(const XMLNode& parent) const {
    const XMLNode element = parent.CreateChildElement(L"Spectrum");
    element.SetAttribute(L"ColorTemperature", ColorTemperature);
    element.SetAttribute(L"Type", long{Type});
    const XMLNode values = element.CreateChildElement(L"SpectrumValues");
    for (long i = 0; i < std::ssize(Values); ++i) {
        const XMLNode value = values.CreateChildElement(L"Value");
        value.SetAttribute(L"Index", i);
        value.SetAttribute(L"WaveLength", Values[i], 8);
    }
}

void Spectrum::ImportXML(const XMLNode& element) {
    // Filled apart from the object, so that a wrong number of values fails before anything in it
    // changes.
    _SPECTRUM record{};
    long type = Type;
    element.GetAttributeDouble(L"ColorTemperature", record.ColorTemperature);
    element.GetAttributeInt(L"Type", type);
    record.Type = static_cast<tagSpectrumType>(type);

    const auto list = element.FindChildElement(L"SpectrumValues");
    const std::vector<XMLNode> values = list ? list->ChildElements() : std::vector<XMLNode>();
    Require(values.size() == kSpectrumSize, E_FAIL);
    for (std::size_t i = 0; i < kSpectrumSize; ++i) values[i].GetAttributeDouble(L"WaveLength", record.Values[i]);
    *this = Spectrum(record);
}

}  // namespace fixtara
