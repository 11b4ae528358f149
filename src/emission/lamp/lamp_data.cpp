/*
 * Holds the parts of a lamp that need more than a field access: its display name, the ageing
 * lookup, the spectrum and the links to emitter and photometry. The spectrum setters convert their
 * input first and meet in SetSpectrum, which replaces both tables together. The photometry setters
 * meet in TakePhotometry, which also points the photometry back at this lamp.
 */
#include "emission/lamp/lamp_data.h"

#include "emission/factor_table.h"
#include "foundation/spectrum/spectrum.h"

namespace fixtara {

STDMETHODIMP CLampData::FormatIDString(short language, BSTR* out) noexcept {
    const auto thenBlank = [](std::wstring_view text) {
        return text.empty() ? std::wstring() : std::wstring(text) + L' ';
    };
    return GetResult(out, [&] {
        // Manufacturer "M", number "12" and name "Tube" give "M 12 Tube". The lamp's own name
        // stands in only when both article texts are empty.
        const std::wstring article =
            thenBlank(texts_.Text(&Texts::articleNo, language)).append(texts_.Text(&Texts::articleName, language));
        return thenBlank(manufacturer_).append(article.empty() ? texts_.Text(&Texts::name, language) : article);
    });
}

HRESULT CLampData::FactorAt(const CountedArray<double>& factors, double time, double* out) const noexcept {
    if (!out) return E_POINTER;
    // The time must be above 0, which a NaN is not either. The factor is worked out before that
    // condition is looked at.
    return PutIf(time > 0, *out, InterpolateFactorTable(burningTimes_, factors, time));
}

// The two tables may differ in length, and there is one count for both.
STDMETHODIMP CLampData::get_Spectrum(long* count, long** wavelengths, double** values) noexcept {
    if (!count || !wavelengths || !values) return E_POINTER;
    *count = 0;
    *wavelengths = nullptr;
    *values = nullptr;
    if (!wavelengths_.HasValues() || !spectralValues_.HasValues()) return S_FALSE;
    return Guard([&] {
        // The first copy stays owned here until the second has succeeded, so a failure there frees
        // it and leaves the outputs null.
        TaskMem<long> first = CopyToTaskMem<long>(wavelengths_);
        *values = CopyToTaskMem<double>(spectralValues_).Detach();
        *wavelengths = first.Detach();
        *count = static_cast<long>(std::min(wavelengths_.size(), spectralValues_.size()));
    });
}

STDMETHODIMP CLampData::get_Spectrum(VARIANT* wavelengths, VARIANT* values) noexcept {
    if (!wavelengths || !values) return E_POINTER;
    VariantInit(wavelengths);
    VariantInit(values);
    if (!wavelengths_.HasValues() || !spectralValues_.HasValues()) return S_FALSE;
    return Guard([&] {
        // Held back as above. There is no count here, so each array keeps its own length.
        Variant first = LongArrayToVariant(wavelengths_);
        *values = DoubleArrayToVariant(spectralValues_).Detach();
        *wavelengths = first.Detach();
    });
}

STDMETHODIMP CLampData::put_Spectrum(long count, long* wavelengths, double* values) noexcept {
    // Both arrays are converted before SetSpectrum runs, so if either conversion throws, the old
    // pair stays whole.
    return Guard(
        [&] { SetSpectrum(CountedArray<long>::From(count, wavelengths), CountedArray<double>::From(count, values)); });
}

STDMETHODIMP CLampData::put_Spectrum(VARIANT wavelengths, VARIANT values) noexcept {
    return Guard([&] { SetSpectrum(VariantToLongArray(wavelengths), VariantToDoubleArray(values)); });
}

void CLampData::SetSpectrum(std::vector<long> wavelengths, std::vector<double> values) noexcept {
    wavelengths_ = std::move(wavelengths);
    spectralValues_ = std::move(values);
}

// That of a black body, whose temperature also becomes the colour in every language.
void CLampData::SetDefaultSpectrum() {
    // A new lamp has 0 here, so it gets 3000 and the name "3000K".
    if (!Range{1000, 30'000}.Contains(colorTemperature_)) colorTemperature_ = 3000;
    Spectrum blackBody;
    blackBody.SetBlackBody(colorTemperature_);
    SetSpectrum({kWavelengths.begin(), kWavelengths.end()}, {std::begin(blackBody.Values), std::end(blackBody.Values)});
    spectrumName_ = std::to_wstring(colorTemperature_) + L'K';
    for (const long language : texts_.Languages()) texts_.FindOrCreateEntry(LOWORD(language)).color = spectrumName_;
}

STDMETHODIMP CLampData::put_LightEmittingObj(ILightEmittingObj* emitter) noexcept {
    // The photometry keeps its own link to the emitter, which has to follow the lamp's.
    if (photometry_) photometry_->put_LightEmittingObj(emitter);
    return emitter_.Put(emitter);
}

STDMETHODIMP CLampData::put_PhotometricObj(IPhotometricObj* photometry) noexcept {
    const HRESULT result = TakePhotometry(photometry);
    // Null is a valid argument and leaves no photometry to link, hence the second test.
    if (SUCCEEDED(result) && photometry_) photometry_->put_LightEmittingObj(emitter_.Get());
    return result;
}

HRESULT CLampData::TakePhotometry(IUnknown* photometry) noexcept {
    return Guard([&] {
        // Takes IUnknown so that both setters can share it. Null drops the photometry held so far.
        photometry_ = photometry ? As<IPhotometricObj3>(photometry) : nullptr;
        if (photometry_) photometry_->put_LampData(this);
    });
}

}  // namespace fixtara
