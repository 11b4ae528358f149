/*
 * Writes one photometric object as an XML element and reads it back. Plain values are attributes,
 * listed once for both directions; the angles and tables are child elements, one name for each
 * list. Import takes the attributes first, then the children, and builds the lookup grid last.
 */
#include "emission/photometric_obj/photometric_obj.h"

namespace fixtara {

// How it was measured, which stands before the direct ratios; and the rest.
void CPhotometricObj::DescribeMeasurement(const XMLAttributes& xml) {
    xml.Field(L"MeasureTilt", measureTilt_).Field(L"CF", cf_).Field(L"DeltaG", deltaG_).Field(L"DeltaC", deltaC_);
}

void CPhotometricObj::Describe(const XMLAttributes& xml) {
    const auto count = [](const auto& list) { return static_cast<long>(list.size()); };
    xml.Field(L"Symmetry", symmetry_).Field(L"EtaB", etaB_).Field(L"EtaA", etaA_).Field(L"Eta", eta_);
    xml.Field(L"URL", url_).Field(L"MeasureProtocol", measureProtocol_);
    xml.Field(L"Name", name_).Field(L"Manufacturer", manufacturer_);
    // The counts are not read back: after an import, the lists have the length that their elements
    // give them.
    xml.WriteOnly(L"NrGAngles", count(gammas_)).WriteOnly(L"NrCPlanes", count(planes_));
    xml.WriteOnly(L"NrHalfValueAngles", count(halfValues_)).WriteOnly(L"NrIValues", count(intensities_.values));
    xml.Field(L"CutoffBelow", darkBand_.start).Field(L"CutoffAbove", darkBand_.end);

    Peak &peak = intensities_.peak, &brightest = luminances_.peak;
    xml.Field(L"IMax", peak.value).Field(L"CIMax", peak.c).Field(L"GIMax", peak.gamma);
    xml.Field(L"LuminanceMax", brightest.value).Field(L"CLuminanceMax", brightest.c);
    xml.Field(L"GLuminanceMax", brightest.gamma);
}

XMLNode CPhotometricObj::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = parent.CreateChildElement(L"PhotometricObj");
    DescribeMeasurement(XMLAttributes::Writer(element));
    Describe(XMLAttributes::Writer(element));
    WriteSafeArrayXML(element, L"Drr", DoubleArrayToVariant(drr_), kXMLDecimals);
    gammas_.ExportXML(element, L"GAngle");
    planes_.ExportXML(element, L"CPlane");
    halfValues_.ExportXML(element, L"HalfValueAngle");
    intensities_.values.ExportXML(element, L"IValue");
    luminances_.values.ExportXML(element, L"LuminanceValue");
    version_.ExportXML(element);
    return element;
}

// The maxima and cut-offs stay as they are read. Direct ratios that cannot be read end the import, after the
// attributes that come before them.
void CPhotometricObj::ImportXMLNode(const XMLNode& element) {
    DescribeMeasurement(XMLAttributes::Reader(element));
    const std::vector<double> ratios = VariantToDoubleArray(ReadDrrArray(element));
    // The shorter length decides. Three ratios replace the first three entries and leave the
    // others as they were; surplus ones are dropped.
    std::copy_n(ratios.begin(), std::min(ratios.size(), drr_.size()), drr_.begin());
    Describe(XMLAttributes::Reader(element));

    // The lists are about to change one after another, and an import that ends midway must not
    // leave a grid for the earlier angles.
    grid_ = {};
    for (const XMLNode& child : element.ChildElements()) {
        // Names have to match in full here, while the light-emitting object compares prefixes.
        const std::wstring name = child.Name();
        if (name == L"VersionInfo") version_.ImportXML(child);
        if (name == L"GAngle") gammas_.TryImportXML(child);
        if (name == L"CPlane") planes_.TryImportXML(child);
        if (name == L"HalfValueAngle") halfValues_.TryImportXML(child);
        if (name == L"IValue") intensities_.values.TryImportXML(child);
        if (name == L"LuminanceValue") luminances_.values.TryImportXML(child);
    }
    // Waits for the end of the loop, because GAngle and CPlane elements may come in any order and
    // the grid needs both lists.
    quarters_ = FindQuarterPlanes(planes_);
    PrepareLookup();
}

}  // namespace fixtara
