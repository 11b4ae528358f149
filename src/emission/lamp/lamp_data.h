// One set of lamps: what they are, what they give and draw, how they age, and their spectrum.
#pragma once

#include <string>

#include "foundation/arrays/counted_array.h"
#include "foundation/persistent_object.h"
#include "foundation/picture/picture_methods.h"
#include "foundation/text/language_texts.h"

namespace fixtara {

// Keeps a lamp's properties in plain fields, which the accessors reach through small Get and Put
// helpers. Two other paths walk the same fields: SerializeFields for the binary record and
// Describe for the XML attributes. A new property that is to be stored therefore needs a place in
// both, and in the binary record that place is at the end, behind a new version, because older
// records are read by position. Construction, and a binary load that finds no wavelengths, both
// end in SetDefaultSpectrum.
class CLampData final
    : public PictureMethods<
          PersistentObject<LampData, ILampData5, ILampDataDisp5, CPersistStreamInitBase, ILampDataInternal>> {
public:
    // 1.5 is the last version that SerializeFields asks for, so the two have to be raised
    // together. The field initialisers have already run when the body starts, so the default
    // spectrum sees a colour temperature of 0 and turns it into 3000.
    CLampData() : PictureMethods(Version{1, 5}) { SetDefaultSpectrum(); }

    // Texts for each language.
    STDMETHODIMP get_Name(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::name, language, out);
    }
    STDMETHODIMP put_Name(short language, BSTR text) noexcept override {
        // Name and colour ask for NullRefused. The article number, article name and description
        // leave the treatment of empty text to the default of SetTextField.
        return texts_.SetTextField(&Texts::name, language, text, EmptyText::NullRefused);
    }
    STDMETHODIMP get_Color(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::color, language, out);
    }
    STDMETHODIMP put_Color(short language, BSTR text) noexcept override {
        // A colour set here lasts until SetDefaultSpectrum runs again, which writes the
        // temperature over it in each language present.
        return texts_.SetTextField(&Texts::color, language, text, EmptyText::NullRefused);
    }
    STDMETHODIMP get_ArticleNo(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::articleNo, language, out);
    }
    STDMETHODIMP put_ArticleNo(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::articleNo, language, text);
    }
    STDMETHODIMP get_ArticleName(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::articleName, language, out);
    }
    STDMETHODIMP put_ArticleName(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::articleName, language, text);
    }
    STDMETHODIMP get_Description(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::description, language, out);
    }
    STDMETHODIMP put_Description(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::description, language, text);
    }
    STDMETHODIMP get_AvailableLanguages(VARIANT* out) noexcept override { return texts_.GetAvailableLanguages(out); }
    // Builds its text afresh on each call from the manufacturer and the texts of the one language
    // asked for; nothing of it is stored.
    STDMETHODIMP FormatIDString(short language, BSTR* out) noexcept override;

    // Light and power.
    STDMETHODIMP get_NoLamps(long* out) noexcept override { return Get(noLamps_, out); }
    STDMETHODIMP put_NoLamps(long value) noexcept override { return Put(noLamps_, value); }
    STDMETHODIMP get_TotalFlux(double* out) noexcept override { return Get(totalFlux_, out); }
    STDMETHODIMP put_TotalFlux(double value) noexcept override { return Put(totalFlux_, value); }
    STDMETHODIMP get_CorrectionFactor(double* out) noexcept override { return Get(correctionFactor_, out); }
    // The range holds for this setter only. The binary and XML readers fill the field directly and
    // do not come through here.
    STDMETHODIMP put_CorrectionFactor(double value) noexcept override { return Put(correctionFactor_, value, {0, 10}); }
    STDMETHODIMP get_TotalLoad(double* out) noexcept override { return Get(totalLoad_, out); }
    STDMETHODIMP put_TotalLoad(double value) noexcept override { return Put(totalLoad_, value); }
    STDMETHODIMP get_LampLoad(double* out) noexcept override { return Get(lampLoad_, out); }
    STDMETHODIMP put_LampLoad(double value) noexcept override { return Put(lampLoad_, value); }
    STDMETHODIMP get_Voltage(double* out) noexcept override { return Get(voltage_, out); }
    STDMETHODIMP put_Voltage(double value) noexcept override { return Put(voltage_, value); }
    STDMETHODIMP get_BallastLumenFactor(double* out) noexcept override { return Get(ballastLumenFactor_, out); }
    STDMETHODIMP put_BallastLumenFactor(double value) noexcept override { return Put(ballastLumenFactor_, value); }
    STDMETHODIMP get_EmergencyBallastLumenFactor(double* out) noexcept override {
        return Get(emergencyBallastLumenFactor_, out);
    }
    STDMETHODIMP put_EmergencyBallastLumenFactor(double value) noexcept override {
        return Put(emergencyBallastLumenFactor_, value);
    }
    STDMETHODIMP get_LampAdaptionFactor(double* out) noexcept override { return Get(lampAdaptionFactor_, out); }
    STDMETHODIMP put_LampAdaptionFactor(double value) noexcept override { return Put(lampAdaptionFactor_, value); }
    STDMETHODIMP get_BeamAngle(double* out) noexcept override { return Get(beamAngle_, out); }
    // The upper limit is a full turn. As with the correction factor, the readers bypass it.
    STDMETHODIMP put_BeamAngle(double value) noexcept override { return Put(beamAngle_, value, {0, 360}); }
    STDMETHODIMP get_ColorIndex(long* out) noexcept override { return Get(colorIndex_, out); }
    STDMETHODIMP put_ColorIndex(long value) noexcept override { return Put(colorIndex_, value); }
    STDMETHODIMP get_ColorTemperature(long* out) noexcept override { return Get(colorTemperature_, out); }
    // Changes the number alone. The spectrum, its name and the colour texts stay as they were, and
    // SetDefaultSpectrum reads the new value only if a later binary load brings no wavelengths.
    STDMETHODIMP put_ColorTemperature(long value) noexcept override { return Put(colorTemperature_, value); }
    STDMETHODIMP get_RGBColor(long* out) noexcept override { return Get(rgbColor_, out); }
    // Laid out as the RGB macro of Windows does it, with red in the lowest byte: pure red is
    // 0x0000FF and pure blue 0xFF0000.
    STDMETHODIMP put_RGBColor(long value) noexcept override { return Put(rgbColor_, value); }
    STDMETHODIMP get_Dimmable(long* out) noexcept override { return Get(dimmable_, out); }
    // A long in the interface and in the binary record, but written to XML as a flag.
    STDMETHODIMP put_Dimmable(long value) noexcept override { return Put(dimmable_, value); }
    STDMETHODIMP get_EvaluationPowerType(long* out) noexcept override { return Get(evaluationPowerType_, out); }
    STDMETHODIMP put_EvaluationPowerType(long value) noexcept override { return Put(evaluationPowerType_, value); }

    // The catalogue.
    STDMETHODIMP get_Manufacturer(BSTR* out) noexcept override { return GetText(manufacturer_, out); }
    STDMETHODIMP put_Manufacturer(BSTR value) noexcept override { return PutText(manufacturer_, value); }
    STDMETHODIMP get_LampType(BSTR* out) noexcept override { return GetText(lampType_, out); }
    STDMETHODIMP put_LampType(BSTR value) noexcept override { return PutText(lampType_, value); }
    STDMETHODIMP get_Socket(BSTR* out) noexcept override { return GetText(socket_, out); }
    STDMETHODIMP put_Socket(BSTR value) noexcept override { return PutText(socket_, value); }
    STDMETHODIMP get_Ballast(BSTR* out) noexcept override { return GetText(ballast_, out); }
    STDMETHODIMP put_Ballast(BSTR value) noexcept override { return PutText(ballast_, value); }
    STDMETHODIMP get_EAN(BSTR* out) noexcept override { return GetText(ean_, out); }
    STDMETHODIMP put_EAN(BSTR value) noexcept override { return PutText(ean_, value); }
    STDMETHODIMP get_Currency(BSTR* out) noexcept override { return GetText(currency_, out); }
    STDMETHODIMP put_Currency(BSTR value) noexcept override { return PutText(currency_, value); }
    STDMETHODIMP get_GrossPrice(double* out) noexcept override { return Get(grossPrice_, out); }
    STDMETHODIMP put_GrossPrice(double value) noexcept override { return Put(grossPrice_, value); }
    STDMETHODIMP get_Diameter(double* out) noexcept override { return Get(diameter_, out); }
    STDMETHODIMP put_Diameter(double value) noexcept override { return Put(diameter_, value); }
    STDMETHODIMP get_Length(double* out) noexcept override { return Get(length_, out); }
    STDMETHODIMP put_Length(double value) noexcept override { return Put(length_, value); }
    STDMETHODIMP get_Width(double* out) noexcept override { return Get(width_, out); }
    STDMETHODIMP put_Width(double value) noexcept override { return Put(width_, value); }
    STDMETHODIMP get_Height(double* out) noexcept override { return Get(height_, out); }
    STDMETHODIMP put_Height(double value) noexcept override { return Put(height_, value); }
    STDMETHODIMP get_DesignationType(long* out) noexcept override { return Get(designationType_, out); }
    STDMETHODIMP put_DesignationType(long value) noexcept override { return Put(designationType_, value); }
    STDMETHODIMP get_ArticleID(long* out) noexcept override { return Get(articleID_, out); }
    STDMETHODIMP put_ArticleID(long value) noexcept override { return Put(articleID_, value); }
    STDMETHODIMP get_TimeStamp(long* out) noexcept override { return Get(timeStamp_, out); }
    STDMETHODIMP put_TimeStamp(long value) noexcept override { return Put(timeStamp_, value); }
    STDMETHODIMP get_LampDataSource(long* out) noexcept override { return Get(lampDataSource_, out); }
    // MarkLampsAsImported calls this on each lamp of an emitter, through ILampData4, after its
    // data came from a file.
    STDMETHODIMP put_LampDataSource(long value) noexcept override { return Put(lampDataSource_, value); }

    // Ageing: two tables of factors, each parallel to the burning times.
    STDMETHODIMP get_MaintenanceLampType(long* out) noexcept override { return Get(maintenanceLampType_, out); }
    STDMETHODIMP put_MaintenanceLampType(long value) noexcept override { return Put(maintenanceLampType_, value); }
    STDMETHODIMP get_LifeTime(double* out) noexcept override { return Get(lifeTime_, out); }
    // The condition is a value above 0, so the 0 that a new lamp starts with can be read but not
    // set again.
    STDMETHODIMP put_LifeTime(double value) noexcept override { return PutIf(value > 0, lifeTime_, value); }
    // The times are the common axis of both factor tables. The lookup searches them from the front
    // and stops at the first one greater than the time asked for, so they have to be kept in
    // rising order.
    STDMETHODIMP get_NrBurningTimes(long* out) noexcept override { return GetCount(burningTimes_, out); }
    STDMETHODIMP get_BurningTime(long index, double* out) noexcept override { return GetAt(burningTimes_, index, out); }
    STDMETHODIMP put_BurningTime(long index, double value) noexcept override {
        // Moving one time shifts the meaning of the factor at the same index in both tables.
        return PutAt(burningTimes_, index, value);
    }
    STDMETHODIMP get_BurningTimes(long* count, double** values) noexcept override {
        // The array is allocated with the COM task allocator, so the caller releases it with
        // CoTaskMemFree.
        return burningTimes_.CopyToTaskMem(count, values);
    }
    STDMETHODIMP put_BurningTimes(long count, double* values) noexcept override {
        // Replaces the times alone; neither factor table is resized to match. With five times and
        // three factors, a lookup uses the first three pairs and gives 0 beyond the third time.
        return burningTimes_.Assign(count, values);
    }
    STDMETHODIMP get_BurningTimes(VARIANT* out) noexcept override { return burningTimes_.CopyToVariant(out); }
    STDMETHODIMP put_BurningTimes(VARIANT* values) noexcept override { return burningTimes_.Assign(values); }
    // Counts this table by itself, so it may differ from the number of burning times.
    STDMETHODIMP get_NrLumenMaintenanceFactors(long* out) noexcept override { return GetCount(lumenFactors_, out); }
    STDMETHODIMP get_LumenMaintenanceFactor(long index, double* out) noexcept override {
        return GetAt(lumenFactors_, index, out);
    }
    STDMETHODIMP put_LumenMaintenanceFactor(long index, double value) noexcept override {
        return PutAt(lumenFactors_, index, value);
    }
    STDMETHODIMP get_LumenMaintenanceFactors(long* count, double** values) noexcept override {
        return lumenFactors_.CopyToTaskMem(count, values);
    }
    STDMETHODIMP put_LumenMaintenanceFactors(long count, double* values) noexcept override {
        return lumenFactors_.Assign(count, values);
    }
    STDMETHODIMP get_LumenMaintenanceFactors(VARIANT* out) noexcept override {
        return lumenFactors_.CopyToVariant(out);
    }
    STDMETHODIMP put_LumenMaintenanceFactors(VARIANT* values) noexcept override { return lumenFactors_.Assign(values); }
    STDMETHODIMP get_NrSurvivalFactors(long* out) noexcept override { return GetCount(survivalFactors_, out); }
    STDMETHODIMP get_SurvivalFactor(long index, double* out) noexcept override {
        return GetAt(survivalFactors_, index, out);
    }
    STDMETHODIMP put_SurvivalFactor(long index, double value) noexcept override {
        return PutAt(survivalFactors_, index, value);
    }
    STDMETHODIMP get_SurvivalFactors(long* count, double** values) noexcept override {
        return survivalFactors_.CopyToTaskMem(count, values);
    }
    STDMETHODIMP put_SurvivalFactors(long count, double* values) noexcept override {
        return survivalFactors_.Assign(count, values);
    }
    STDMETHODIMP get_SurvivalFactors(VARIANT* out) noexcept override { return survivalFactors_.CopyToVariant(out); }
    STDMETHODIMP put_SurvivalFactors(VARIANT* values) noexcept override { return survivalFactors_.Assign(values); }
    STDMETHODIMP get_LumenMaintenanceFactorFromBurningTime(double time, double* out) noexcept override {
        // With times 1000 and 2000 and factors 1 and 0.9, time 1500 gives 1 + 500 * (0.9 - 1) /
        // 1000 = 0.95, and time 3000 gives 0. While no factors are stored, the answer is 1.
        return FactorAt(lumenFactors_, time, out);
    }
    STDMETHODIMP get_SurvivalFactorFromBurningTime(double time, double* out) noexcept override {
        // Reads the same burning times as the lumen factors, so a change to them moves both
        // curves.
        return FactorAt(survivalFactors_, time, out);
    }

    // The spectrum: wavelengths in nanometres, and a value for each.
    STDMETHODIMP get_SpectrumName(BSTR* out) noexcept override { return GetText(spectrumName_, out); }
    // Only a label: setting it does not touch the curve, and setting a curve does not rename it.
    // SetDefaultSpectrum is the one place that changes both.
    STDMETHODIMP put_SpectrumName(BSTR value) noexcept override { return PutText(spectrumName_, value); }
    // Counts the wavelengths alone. If there are fewer spectral values, get_Spectrum reports the
    // smaller number.
    STDMETHODIMP get_NrWaveLengths(long* out) noexcept override { return GetCount(wavelengths_, out); }
    // Without wavelengths or without values it answers S_FALSE, with a count of 0 and both
    // pointers null. Otherwise the caller owns two separate arrays and has to free each.
    STDMETHODIMP get_Spectrum(long* count, long** wavelengths, double** values) noexcept override;
    STDMETHODIMP put_Spectrum(long count, long* wavelengths, double* values) noexcept override;
    STDMETHODIMP get_Spectrum(VARIANT* wavelengths, VARIANT* values) noexcept override;
    // The arguments are passed by value but, as usual in COM, still belong to the caller, who
    // clears them after the call.
    STDMETHODIMP put_Spectrum(VARIANT wavelengths, VARIANT values) noexcept override;

    // The owner, and what the lamp owns.
    STDMETHODIMP get_index(long* out) noexcept override { return Get(index_, out); }
    // Refuses negative values, so the initial -1 marks a lamp that has not been given a place yet.
    STDMETHODIMP put_index(long value) noexcept override { return Put(index_, value, kNotNegative); }
    STDMETHODIMP get_LightEmittingObj(ILightEmittingObj** out) noexcept override {
        return HandOut(emitter_.Get(), out);
    }
    STDMETHODIMP get_LightEmittingObj(IDispatch** out) noexcept override { return emitter_.HandOutIfSet(out); }
    // Passes the emitter on to the photometry as well, so that both name the same owner.
    STDMETHODIMP put_LightEmittingObj(ILightEmittingObj* emitter) noexcept override;
    STDMETHODIMP get_PhotometricObj(IPhotometricObj** out) noexcept override {
        return HandOutOptional(photometry_, out);
    }
    STDMETHODIMP get_PhotometricObj(IDispatch** out) noexcept override { return HandOutOptional(photometry_, out); }
    // Null is allowed and removes the photometry. Otherwise the object has to offer
    // IPhotometricObj3, the interface that the field keeps.
    STDMETHODIMP put_PhotometricObj(IPhotometricObj* photometry) noexcept override;
    STDMETHODIMP put_PhotometricObj(IDispatch* photometry) noexcept override { return TakePhotometry(photometry); }
    STDMETHODIMP AddPicture(BSTR source) noexcept override {
        // An exception that left a noexcept method would end the process, so Guard has to catch it
        // and turn it into an HRESULT.
        return Guard([&] { pictures_.AddPicture(source); });
    }

private:
    // The texts of one language. Colour and name belong to the oldest part of the binary record,
    // the other three to the part added with version 1.3, which is why they are serialized in two
    // steps.
    struct Texts {
        std::wstring color, name, description, articleNo, articleName;

        // Serves reading and writing alike; the XMLAttributes object passed in decides which.
        void Describe(const XMLAttributes& xml);
    };

    HRESULT FactorAt(const CountedArray<double>& factors, double time, double* out) const noexcept;
    HRESULT TakePhotometry(IUnknown* photometry) noexcept;
    void SetSpectrum(std::vector<long> wavelengths, std::vector<double> values) noexcept;
    void SetDefaultSpectrum();

    void Serialize(CArchiveBase& archive) override;
    void SerializeStream(CArchiveBase& archive) override;
    // The predicate tells whether the record goes as far as a given version. Serialize answers
    // from the version number, SerializeStream from the bytes that are left.
    void SerializeUpTo(CArchiveBase& archive, const std::function<bool(Version)>& reaches);
    void SerializeFields(CArchiveBase& archive, const std::function<bool(Version)>& reaches);
    void LoadElements(IStorage* storage) override;
    void SaveElements(IStorage* storage, BOOL sameAsLoad) override;
    void Describe(const XMLAttributes& xml);
    XMLNode ExportXMLNode(const XMLNode& parent) override;
    void ImportXMLNode(const XMLNode& element) override;

    // One Texts entry for each language, found by its language number.
    CLanguagePropertyContainerBase<Texts> texts_;

    long noLamps_ = 0;
    double totalFlux_ = 0, totalLoad_ = 0, lampLoad_ = 0, voltage_ = 0, beamAngle_ = 0;
    // Factors start at 1, which changes nothing in a product, while the quantities above start at
    // 0.
    double correctionFactor_ = 1, ballastLumenFactor_ = 1, emergencyBallastLumenFactor_ = 1, lampAdaptionFactor_ = 1;
    // The constructor replaces this 0 at once, so a new lamp reports 3000.
    long colorIndex_ = 0, colorTemperature_ = 0, rgbColor_ = RGB(255, 255, 255);
    // EPT_KVG is also the default that Describe names for the XML attribute, so the two have to
    // agree.
    long dimmable_ = 0, evaluationPowerType_ = EPT_KVG;

    std::wstring manufacturer_, lampType_, socket_, ballast_, ean_, currency_;
    double grossPrice_ = 0, diameter_ = 0, length_ = 0, width_ = 0, height_ = 0;
    long designationType_ = LAMP_DESIGNATION_UNDEF, articleID_ = 0, timeStamp_ = 0x20060101;
    long lampDataSource_ = LDS_UNKNOWN;

    // A binary load sets a value outside the known types back to LAMP_UNDEF.
    long maintenanceLampType_ = LAMP_UNDEF;
    double lifeTime_ = 0;
    // Matched by index: entry i of either factor table belongs to burning time i. Lengths may
    // differ, and entries without a partner are ignored by the lookup.
    CountedArray<double> burningTimes_, lumenFactors_, survivalFactors_;

    std::wstring spectrumName_;
    // Also matched by index with the values below. SetSpectrum replaces the two together, whereas
    // the binary and XML readers fill them one after the other.
    CountedArray<long> wavelengths_;
    CountedArray<double> spectralValues_;

    long index_ = -1;
    // The emitter hands out its lamps, so a counted reference back to it would form a cycle that
    // keeps both alive.
    BackLink<ILightEmittingObj> emitter_;
    // A counted reference. The photometry is told of this lamp in TakePhotometry.
    ComPtr<IPhotometricObj3> photometry_;
};

}  // namespace fixtara
