// One filter accessory of a catalogue: what light it lets through, its texts and its picture.
#pragma once

#include <string>

#include "foundation/persistent_object.h"
#include "foundation/picture/picture_container.h"
#include "foundation/spectrum/spectrum.h"
#include "foundation/text/language_texts.h"
#include "product/filter/filter_place.h"

namespace fixtara {

// Holds one filter's ID, its texts for each language, its spectrum with a name, and one picture,
// and offers them through COM properties. The setters pass their rules on to shared helpers, such
// as an ID check or the refusal of empty text. The picture getters meet in FindPicture, with or
// without a size, and differ just in what they turn the result into: an interface pointer or an
// array in a VARIANT. The overrides for storage and XML are private, and are reached through the
// virtual functions of the base.
class CFilterObj final : public FilterPlaceMethods<PersistentObject<FilterObj, IFilterObj, IFilterObjDisp>> {
public:
    // The version goes to PersistentObject by way of the constructors that FilterPlaceMethods
    // inherits.
    CFilterObj() : FilterPlaceMethods(Version{1, 10}) {}

    // Relations name the filter by its ID.
    STDMETHODIMP get_ID(long* out) noexcept override { return Get(id_, out); }
    // A new filter has ID 0, which CFilterRelationObj::AddFilterObjID turns down, so it needs
    // another ID before a relation can list it.
    STDMETHODIMP put_ID(long value) noexcept override { return Put(id_, value, kNotNegative); }

    // Texts for each language.
    STDMETHODIMP get_ArticleNo(short language, BSTR* out) noexcept override {
        // The member pointer picks the text, so the three pairs of methods share one lookup by
        // language.
        return texts_.GetTextField(&Texts::articleNo, language, out);
    }
    STDMETHODIMP put_ArticleNo(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::articleNo, language, text, EmptyText::Refused);
    }
    STDMETHODIMP get_ArticleName(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::articleName, language, out);
    }
    STDMETHODIMP put_ArticleName(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::articleName, language, text, EmptyText::Refused);
    }
    STDMETHODIMP get_Description(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::description, language, out);
    }
    STDMETHODIMP put_Description(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::description, language, text, EmptyText::Refused);
    }

    // The transmission, a modifying spectrum over the 81 wavelengths.
    STDMETHODIMP get_Spectrum(_SPECTRUM* out) noexcept override { return Get(_SPECTRUM(spectrum_), out); }
    STDMETHODIMP put_Spectrum(_SPECTRUM record) noexcept override;
    STDMETHODIMP get_Spectrum(VARIANT* wavelengths, VARIANT* values) noexcept override;
    // Takes the spectrum as two VARIANTs, wavelengths and values, where the other overload takes
    // one record.
    STDMETHODIMP put_Spectrum(VARIANT wavelengths, VARIANT values) noexcept override;
    STDMETHODIMP get_SpectrumName(BSTR* out) noexcept override { return GetText(spectrumName_, out); }
    STDMETHODIMP put_SpectrumName(BSTR value) noexcept override {
        // An empty name is answered before PutText, so the name already stored stays. A new filter
        // still reads as an empty name until one is put.
        return IsEmpty(value) ? E_INVALIDARG : PutText(spectrumName_, value);
    }

    // The one picture, loaded from its source when it is asked for.
    STDMETHODIMP SetPicture(BSTR source) noexcept override;
    // Succeeds whether or not a picture was loaded.
    STDMETHODIMP RemovePicture() noexcept override {
        picture_.Unload();
        return S_OK;
    }
    STDMETHODIMP SavePicture(BSTR path) noexcept override {
        // Saving runs inside Guard because the method is noexcept: an exception that got out of it
        // would end the program.
        return Guard([&] { picture_.SavePicture(path); });
    }
    // Both overloads ask for the picture without a size. The type of out decides which interface
    // PictureOfSize hands back.
    STDMETHODIMP get_Picture(IPicture** out) noexcept override { return PictureOfSize(std::nullopt, out); }
    STDMETHODIMP get_Picture(IDispatch** out) noexcept override { return PictureOfSize(std::nullopt, out); }
    STDMETHODIMP get_PictureFromSize(long size, IPicture** out) noexcept override { return PictureOfSize(size, out); }
    STDMETHODIMP get_PictureFromSize(long size, IDispatch** out) noexcept override { return PictureOfSize(size, out); }
    STDMETHODIMP get_PictureURL(BSTR* out) noexcept override { return GetText(picture_.PictureSource, out); }
    STDMETHODIMP get_PictureSize(long* out) noexcept override { return Get(picture_.Size, out); }
    // Asks the container itself and does not go through FindPicture.
    STDMETHODIMP HasPicture(long* out) noexcept override { return Get(picture_.IsLoaded(), out); }
    STDMETHODIMP GetPictureFromSizeAsSafearray(PictureFormat format, long size, VARIANT* out) noexcept override {
        return PictureAsSafeArray(format, size, out);
    }
    STDMETHODIMP GetPictureFromSizeAsSafearray(long format, long size, VARIANT* out) noexcept override {
        // The plain number is cast to the enum and then takes the same path as the overload above.
        return PictureAsSafeArray(PictureFormat(format), size, out);
    }
    STDMETHODIMP GetPictureAsSafearray(PictureFormat format, VARIANT* out) noexcept override {
        return PictureAsSafeArray(format, std::nullopt, out);
    }
    STDMETHODIMP GetPictureAsSafearray(long format, VARIANT* out) noexcept override {
        return PictureAsSafeArray(PictureFormat(format), std::nullopt, out);
    }

private:
    // The texts of one language. The public methods name a member by pointer, so a new text needs
    // a member here, a pair of methods and a place in Describe.
    struct Texts {
        std::wstring description, articleName, articleNo;

        void Describe(const XMLAttributes& xml);
    };

    // Without a size, the picture whatever its width.
    ComPtr<IPicture> FindPicture(std::optional<long> size);
    template <class I>
    HRESULT PictureOfSize(std::optional<long> size, I** out) noexcept {
        // Finding and converting both happen inside the callback, so that GetResult, not this
        // noexcept method, meets a failure of either.
        return GetResult(out, [&] { return As<I>(FindPicture(size)); });
    }
    HRESULT PictureAsSafeArray(PictureFormat format, std::optional<long> size, VARIANT* out) noexcept {
        return GetResult(out, [&] { return PictureToSafeArray(FindPicture(size), format); });
    }

    void Serialize(CArchiveBase& archive) override;
    void LoadElements(IStorage* storage) override;
    void SaveElements(IStorage* storage, BOOL sameAsLoad) override;
    XMLNode ExportXMLNode(const XMLNode& parent) override;
    void ImportXMLNode(const XMLNode& element) override;

    long id_ = 0;
    std::wstring spectrumName_;
    // Set from the start, so get_Spectrum has values to hand out before a spectrum is put.
    Spectrum spectrum_ = g_spectrumEqualEnergy;
    CLanguagePropertyContainerBase<Texts> texts_;
    PictureContainer picture_;
};

}  // namespace fixtara
