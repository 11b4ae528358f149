/*
 * Writes a lamp as a LampData element and reads it back. Single values are attributes, listed once
 * in Describe for both directions, while tables, texts and photometry are child elements. The
 * reader goes through the children in whatever order they come and picks the target by name.
 */
#include "emission/lamp/lamp_data.h"

namespace fixtara {

// The attributes of one language's text entry.
void CLampData::Texts::Describe(const XMLAttributes& xml) {
    xml.Field(L"Color", color).Field(L"Name", name).Field(L"ArticleNo", articleNo);
    xml.Field(L"ArticleName", articleName).Field(L"Description", description);
}

void CLampData::Describe(const XMLAttributes& xml) {
    xml.Flag(L"Dimmable", dimmable_).Field(L"ColorIndex", colorIndex_).Field(L"TotalLoad", totalLoad_);
    xml.Field(L"LampLoad", lampLoad_).Field(L"CorrectionFactor", correctionFactor_).Field(L"TotalFlux", totalFlux_);
    // The index is written for information but not read back, so an imported lamp keeps the place
    // it already has.
    xml.Field(L"NoLamps", noLamps_).WriteOnly(L"Index", index_).Field(L"LifeTime", lifeTime_);
    xml.Field(L"Manufacturer", manufacturer_).Field(L"LampType", lampType_).Field(L"DesignationType", designationType_);
    xml.Field(L"Socket", socket_).Field(L"Ballast", ballast_).Field(L"Voltage", voltage_);
    xml.Field(L"EmergencyBallastLumenFactor", emergencyBallastLumenFactor_);
    // The third argument names the default of an enumerated attribute, here the same value as the
    // field's initialiser.
    xml.Field(L"MaintenanceLampType", maintenanceLampType_, LAMP_UNDEF).Field(L"BeamAngle", beamAngle_);
    xml.Field(L"RGBColor", rgbColor_).Field(L"ColorTemperature", colorTemperature_).Field(L"Diameter", diameter_);
    xml.Field(L"Length", length_).Field(L"Width", width_).Field(L"Height", height_).Field(L"EAN", ean_);
    xml.Field(L"GrossPrice", grossPrice_)
        .Field(L"Currency", currency_)
        .Field(L"LampAdaptionFactor", lampAdaptionFactor_);
    xml.Field(L"EvaluationPowerType", evaluationPowerType_, EPT_KVG).Field(L"TimeStamp", timeStamp_);
    xml.Field(L"ArticleID", articleID_).Field(L"LampDataSource", lampDataSource_, LDS_UNKNOWN);
    xml.Field(L"BallastLumenFactor", ballastLumenFactor_).Field(L"SpectrumName", spectrumName_);
}

// The pictures are not written, although the reader takes them.
XMLNode CLampData::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = parent.CreateChildElement(L"LampData");
    Describe(XMLAttributes::Writer(element));
    lumenFactors_.ExportXML(element, L"LumenMaintenanceFactor");
    survivalFactors_.ExportXML(element, L"SurvivalFactor");
    burningTimes_.ExportXML(element, L"BurningTime");
    texts_.ExportEntriesXML(element);
    wavelengths_.ExportXML(element, L"Wavelength");
    spectralValues_.ExportXML(element, L"SpectralIntensity");
    // A lamp without photometry simply has no such child.
    if (photometry_) element.ExportChild(photometry_.Get());
    version_.ExportXML(element);
    return element;
}

void CLampData::ImportXMLNode(const XMLNode& element) {
    Describe(XMLAttributes::Reader(element));
    // Nothing is reset first: a table whose element is absent keeps its contents. On a new lamp
    // that is the default spectrum from the constructor.
    for (const XMLNode& child : element.ChildElements()) {
        const std::wstring name = child.Name();
        if (name.starts_with(L"VersionInfo")) version_.ImportXML(child);
        // Compared by prefix, so longer names that begin this way are taken too. None of the names
        // tested here begins with another, so at most one branch fits a child.
        if (name.starts_with(L"Text")) texts_.ImportEntriesXML(child);
        if (name.starts_with(L"LumenMaintenanceFactor")) lumenFactors_.TryImportXML(child);
        if (name.starts_with(L"SurvivalFactor")) survivalFactors_.TryImportXML(child);
        if (name.starts_with(L"BurningTime")) burningTimes_.TryImportXML(child);
        if (name.starts_with(L"Wavelength")) wavelengths_.TryImportXML(child);
        if (name == L"SpectralIntensity") spectralValues_.TryImportXML(child);
        // A picture that fails is left out, and the rest of the lamp is still read.
        if (name == L"Image") Attempt([&] { pictures_.AppendFromXML(child); });
        // Goes through the setter rather than the field, so that the photometry is linked to the
        // lamp and its emitter.
        if (name == L"PhotometricObj") put_PhotometricObj(child.ImportChild<PhotometricObj, IPhotometricObj>().Get());
    }
}

}  // namespace fixtara
