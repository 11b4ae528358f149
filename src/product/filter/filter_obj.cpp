#include "product/filter/filter_obj.h"

#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"

namespace fixtara {
namespace {

constexpr wchar_t kPicture[] = L"FilterPicture";

}  // namespace

// A filter only ever modifies the light of a lamp, whatever the record says.
STDMETHODIMP CFilterObj::put_Spectrum(_SPECTRUM record) noexcept {
    record.Type = ModifyingSpectrum;
    spectrum_ = Spectrum(record);
    return S_OK;
}

STDMETHODIMP CFilterObj::get_Spectrum(VARIANT* wavelengths, VARIANT* values) noexcept {
    if (!wavelengths || !values) return E_POINTER;
    VariantInit(wavelengths);
    VariantInit(values);
    return Guard([&] {
        Variant first = LongArrayToVariant(kWavelengths);
        *values = DoubleArrayToVariant(spectrum_.Values).Detach();
        *wavelengths = first.Detach();
    });
}

// Samples at any wavelengths, which the 81 values are interpolated from. Kind and colour temperature stay.
STDMETHODIMP CFilterObj::put_Spectrum(VARIANT wavelengths, VARIANT values) noexcept {
    return Guard([&] {
        const std::vector<long> nanometres = VariantToLongArray(wavelengths);
        const std::vector<double> transmission = VariantToDoubleArray(values);
        Require(nanometres.size() == transmission.size(), E_INVALIDARG);
        spectrum_.BeginSamples();
        for (std::size_t i = 0; i < nanometres.size(); ++i) spectrum_.AddSample(nanometres[i], transmission[i]);
        spectrum_.ApplySamples();
    });
}

// A source that does not load leaves the filter without a picture, but with that source.
STDMETHODIMP CFilterObj::SetPicture(BSTR source) noexcept {
    return Guard([&] {
        RequirePictureSource(source);
        picture_ = PictureContainer(source);
        picture_.LoadPicture();
    });
}

ComPtr<IPicture> CFilterObj::FindPicture(std::optional<long> size) {
    if (size) RequirePictureSize(*size);
    ComPtr<IPicture> picture = picture_.GetPicture();
    Require(!size || picture_.HasAboutWidth(*size), kNotFound);
    return picture;
}

void CFilterObj::Serialize(CArchiveBase& archive) {
    archive.Fields(id_, spectrumName_, spectrum_);
    texts_.SerializeEntries(archive, &Texts::description, &Texts::articleName, &Texts::articleNo);
}

// Of several pictures the last one counts.
void CFilterObj::LoadElements(IStorage* storage) {
    LoadFromContentsStream(storage);
    for (CStorageEnumHelper element(storage); element.Next(kPicture);) {
        if (element.IsStorage()) picture_.LoadFromStorage(element.OpenStorage());
    }
}

// Only the source and the width are kept, and only of a picture that can be shown.
void CFilterObj::SaveElements(IStorage* storage, BOOL) {
    SaveToContentsStream(storage);
    if (!picture_.IsAvailable()) return DestroyElements(storage, kPicture);
    WriteSubStorage(storage, kPicture, [&](IStorage* picture) { picture_.SaveToStorage(picture, false); });
}

void CFilterObj::Texts::Describe(const XMLAttributes& xml) {
    xml.Field(L"Description", description).Field(L"ArticleName", articleName).Field(L"ArticleNo", articleNo);
}

XMLNode CFilterObj::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = parent.CreateChildElement(L"FilterObj");
    element.SetAttribute(L"ID", id_);
    element.SetAttribute(L"SpectrumName", spectrumName_);
    spectrum_.ExportXML(element);
    texts_.ExportEntriesXML(element);
    version_.ExportXML(element);
    if (picture_.IsAvailable()) picture_.ExportXML(element);
    return element;
}

// A spectrum of another length, or a picture without a source, is passed over.
void CFilterObj::ImportXMLNode(const XMLNode& element) {
    element.GetAttributeInt(L"ID", id_);
    element.GetAttributeString(L"SpectrumName", spectrumName_);
    for (const XMLNode& child : element.ChildElements()) {
        const std::wstring name = child.Name();
        if (name.starts_with(CFXDVersionInfoHolder::kName)) version_.ImportXML(child);
        if (name.starts_with(L"Text")) texts_.ImportEntriesXML(child);
        if (name.starts_with(L"Spectrum")) Attempt([&] { spectrum_.ImportXML(child); });
        if (name.starts_with(L"Image")) Attempt([&] { picture_.ImportXML(child); });
    }
}

}  // namespace fixtara
