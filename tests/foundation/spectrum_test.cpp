/*
 * Checks the Spectrum type through its colour temperatures, its filling from loose samples, and
 * its binary and XML forms. The tests read `Values` as 81 samples 5 nm apart from 380 to 780 nm,
 * so index 70 stands for 380 + 70 * 5 = 730 nm.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/spectrum/spectrum.h"
#include "support/expect.h"
#include "support/records.h"

namespace fixtara {
namespace {

TEST(Spectrum, ColourTemperaturesAreThoseOfTheTables) {
    EXPECT_NEAR(g_spectrumEqualEnergy.CalcColorTemperature(), 5454.0, 0.05);
    EXPECT_NEAR(g_spectrumD65.CalcColorTemperature(), 6502.3, 0.05);
    EXPECT_NEAR(g_spectrumA.CalcColorTemperature(), 2855.6, 0.05);

    Spectrum spectrum;
    EXPECT_EQ(spectrum.CalcColorTemperature(), 0);
    spectrum.Values[70] = 1;
    EXPECT_EQ(spectrum.CalcColorTemperature(), 0);
    spectrum.SetBlackBody(6500);
    EXPECT_EQ(spectrum.Values[0], 1);
    EXPECT_NEAR(spectrum.Values[13], 1.0675, 5e-5);  // 445 nm, the largest
    EXPECT_NEAR(*std::ranges::max_element(spectrum.Values), 1.0675, 5e-5);
    EXPECT_NEAR(spectrum.Values[80], 0.5764, 5e-5);
    for (const auto& [kelvin, found] : {std::pair(6500, 6498.0), {3000, 2999.9}, {2856, 2856.1}}) {
        spectrum.SetBlackBody(kelvin);
        EXPECT_NEAR(spectrum.CalcColorTemperature(), found, 0.05);
    }
    // These checks read what the loop's last round left, so 2856 has to stay last among the pairs.
    // At that temperature the 780 nm end is 1, where at 6500 it is the 380 nm end.
    EXPECT_EQ(spectrum.Type, BlackBodySpectrum);
    EXPECT_EQ(spectrum.ColorTemperature, 2856);
    EXPECT_NEAR(spectrum.Values[0], 0.04058, 5e-6);
    EXPECT_NEAR(spectrum.Values[36], 0.41396, 5e-6);
    EXPECT_EQ(spectrum.Values[80], 1);
}

TEST(Spectrum, SamplesAreInterpolatedAndExtended) {
    using Points = std::vector<std::pair<double, double>>;
    // In the first case the line from 400 to 500 nm rises 0.004 per nm, so 380 nm is 0.2 - 20 *
    // 0.004 = 0.12, while beyond 700 nm the value stays 1. A sample at NaN is dropped, which
    // leaves the one at 600 nm to fill the range.
    const std::pair<Points, Points> cases[] = {
        {{{700, 1}, {400, 0.2}, {500, 0.6}}, {{380, 0.12}, {500, 0.6}, {600, 0.8}, {705, 1}, {780, 1}}},
        {{{550, 0.5}}, {{380, 0.5}, {780, 0.5}}},
        {{{500, 0.2}, {502, 0.8}, {900, 0.8}}, {{380, 0.2}, {500, 0.2}, {780, 0.8}}},
        {{{std::nan(""), 9}, {600, 0.5}}, {{380, 0.5}, {780, 0.5}}}};
    for (const auto& [samples, expected] : cases) {
        Spectrum spectrum;
        spectrum.BeginSamples();
        for (const auto& [nanometres, value] : samples) spectrum.AddSample(nanometres, value);
        spectrum.ApplySamples();
        for (const auto& [nanometres, value] : expected)
            EXPECT_NEAR(spectrum.Values[int(nanometres - 380) / 5], value, 1e-12);
    }
}

TEST(Spectrum, SurplusValuesInARecordArePassedOver) {
    // The record counts 83 values, and the two past the 81st must still be read, or the archive
    // would not be at its end.
    CMemoryArchive archive(Record().I32(9, 2).F64(3000).I32(83).F64(0.5).Zeros(82 * 8));
    Spectrum spectrum;
    spectrum.Serialize(archive);
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_EQ(Stored([&](auto& out) { spectrum.Serialize(out); }),
              Record().I32(1, 2).F64(3000).I32(81).F64(0.5).Zeros(80 * 8));
}

TEST(Spectrum, XMLHoldsExactly81Values) {
    const XMLNode parent = ParseXML(L"<a/>");
    g_spectrumEqualEnergy.ExportXML(parent);
    EXPECT_TRUE(
        XMLOf(parent).starts_with(L"<a><Spectrum ColorTemperature='0.000' Type='3'><SpectrumValues>"
                                  L"<Value Index='0' WaveLength='1.00000000'/>"));
    const XMLNode element = parent.ChildElements()[0];
    Spectrum spectrum;
    spectrum.ImportXML(element);
    // The exported attribute says 0.000, so this figure comes from the values on import.
    EXPECT_NEAR(spectrum.ColorTemperature, 5454.0, 0.05);
    element.ChildElements()[0].CreateChildElement(L"Value");
    EXPECT_EQ(CODE_OF(spectrum.ImportXML(element)), E_FAIL);
}

}  // namespace
}  // namespace fixtara
