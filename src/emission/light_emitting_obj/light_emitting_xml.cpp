/*
 * Carries a light-emitting object to an XML element and back. Describe lists the attributes once
 * for both directions: a Writer makes it an export, a Reader an import. What does not fit into an
 * attribute goes into child elements, which ImportXMLNode tells apart by the start of their names.
 */
#include "emission/light_emitting_obj/light_emitting_obj.h"

namespace fixtara {

constexpr wchar_t kIntervals[] = L"LuminaireMaintenanceInterval";
// Import compares these names as prefixes. The first two part after "LuminaireMaintenance", so no
// child element can match both.
constexpr wchar_t kFactors[] = L"LuminaireMaintenanceFactor";
constexpr wchar_t kCondition[] = L"EnvironmentCondition";

void CLightEmittingObj::Describe(const XMLAttributes& xml) {
    // The power passes through a local, not a member: an export hands 0 to the attribute, and an
    // import hands what was read to AdoptParasiticPower.
    double parasiticPower = 0;
    xml.Field(L"LumDistType", lumDistType_).Field(L"LVKRotation", lvkRotation_);
    xml.Field(L"RotDist", rotDist_).Field(L"RotMax", rotMax_).Field(L"RotMin", rotMin_);
    xml.Field(L"TiltDist", tiltDist_).Field(L"TiltMax", tiltMax_).Field(L"TiltMin", tiltMin_);
    xml.Field(L"Shape2D", shape2D_).Field({L"Width", L"Length", L"Height"}, size_);
    xml.Field({L"RotX", L"RotY", L"RotZ"}, rotation_).Field({L"PosX", L"PosY", L"PosZ"}, position_);
    // MissingValues and Index go out but are not read back, so an import leaves index_ as it was.
    xml.Field(L"DimValue", dimValue_).Field(L"Name", name_).WriteOnly(L"MissingValues", 0).WriteOnly(L"Index", index_);
    xml.Field(L"HeightC0", heightC0_).Field(L"HeightC90", heightC90_);
    xml.Field(L"HeightC180", heightC180_).Field(L"HeightC270", heightC270_);
    xml.Field(L"MaintenanceLeoType", maintenanceLuminaireType_).Field(L"ParasiticPower", parasiticPower);
    xml.Field(L"StandbyPower", standbyPower_).Field(L"ChargingPower", chargingPower_);
    xml.Flag(L"LampCanOverridePhotometry", lampCanOverridePhotometry_).Field(L"LampUpdateFlags", lampUpdateFlags_);
    xml.Field(L"ID", id_);
    // Comes after the fields, so that an import has already set standbyPower_ and chargingPower_.
    // An export passes here too, with 0.
    AdoptParasiticPower(parasiticPower);
}

void CLightEmittingObj::ExportMaintenanceXML(const XMLNode& parent) const {
    const XMLNode element = parent.CreateChildElement(L"LuminaireMaintenanceFactors");
    intervals_.ExportXML(element, kIntervals);
    // For other readers: ImportMaintenanceXML does not look at this count, but at the condition on
    // each child.
    element.SetAttribute(L"NrEnvironmentConditions", static_cast<long>(factors_.size()));
    for (long condition = 0; condition < std::ssize(factors_); ++condition) {
        // The position in factors_ is written to the element, since import finds the entry by this
        // number and not by the order of the elements.
        factors_[condition].ExportXML(element, kFactors).SetAttribute(kCondition, condition);
    }
}

void CLightEmittingObj::ImportMaintenanceXML(const XMLNode& element) {
    for (const XMLNode& child : element.ChildElements()) {
        // Declared inside the loop, so that a condition read from one child cannot carry over to
        // the next.
        long condition = EC_UNDEF;
        child.GetAttributeInt(kCondition, condition);
        // The condition comes from the file and becomes a subscript, hence the range check. An
        // element with a number outside factors_ is skipped.
        if (child.Name().starts_with(kFactors) && IsIndexOf(condition, factors_))
            factors_[condition].TryImportXML(child);
        if (child.Name().starts_with(kIntervals)) intervals_.TryImportXML(child);
    }
}

XMLNode CLightEmittingObj::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = parent.CreateChildElement(L"LightEmittingObj");
    Describe(XMLAttributes::Writer(element));
    texts_.ExportEntriesXML(element);
    ExportMaintenanceXML(element);
    selection_.ExportXML(element);
    // An object without photometry writes no element for it.
    if (photometry_) element.ExportChild(photometry_.Get());
    lamps_.ExportXML(element);
    version_.ExportXML(element);
    return element;
}

void CLightEmittingObj::ImportXMLNode(const XMLNode& element) {
    Describe(XMLAttributes::Reader(element));
    for (const XMLNode& child : element.ChildElements()) {
        // The tests are independent prefixes, none the start of another: "LampSelectionData" does
        // not match "LampData". A child that matches none is passed over.
        const std::wstring name = child.Name();
        if (name.starts_with(L"VersionInfo")) version_.ImportXML(child);
        if (name.starts_with(L"LampData")) Check(AddLamp(child.ImportChild<LampData, ILampData>()));
        if (name.starts_with(L"PhotometricObj"))
            put_PhotometricObj(child.ImportChild<PhotometricObj, IPhotometricObj>().Get());
        if (name.starts_with(L"Text")) texts_.ImportEntriesXML(child);
        if (name.starts_with(L"LuminaireMaintenanceFactors")) ImportMaintenanceXML(child);
        if (name.starts_with(L"LampSelectionData")) selection_.ImportXML(child);
    }
}

}  // namespace fixtara
