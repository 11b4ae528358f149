/*
 * Carries the item to and from an XML element. Describe names the attributes once for both
 * directions; the rest are child elements, recognised on import by the start of their names.
 * Attributes are read first, then the children in document order. Emitters and child items go
 * through AddEmitter and AddChild, so the rules of those hold for an imported tree too. The model
 * is only stored, not applied, since size, position and joints are imported on their own.
 */
#include "product/data_item/data_item.h"

#include "product/data_item/nesting.h"

namespace fixtara {

constexpr wchar_t kEmergency[] = L"Emergency";

void CDataItem::Texts::Describe(const XMLAttributes& xml) {
    xml.Field(L"Description", description).Field(L"ArticleName", articleName).Field(L"ArticleNo", articleNo);
    xml.Field(L"OrderNo", orderNo).Field(L"AdvertisementText", advertisementText);
}

void CDataItem::Describe(const XMLAttributes& xml) {
    xml.Field(L"Manufacturer", manufacturer_).Field(L"ArticleID", articleId_).Field(L"Color", color_);
    xml.Field({L"Width", L"Length", L"Height"}, size_);
    xml.Field({L"RotX", L"RotY", L"RotZ"}, rotation_).Field({L"PosX", L"PosY", L"PosZ"}, position_);
    xml.Field(L"Type", type_).Field(L"Shape3D", shape3D_);
    xml.Field(L"Rotatable", rotatable_).Field(L"IncludedInMeasurement", includedInMeasurement_);
    xml.Field({L"WidthM3D", L"LengthM3D", L"HeightM3D"}, sizeM3D_);
    xml.Field({L"RotXM3D", L"RotYM3D", L"RotZM3D"}, rotationM3D_);
    xml.Field({L"PosXM3D", L"PosYM3D", L"PosZM3D"}, positionM3D_);
    // The index goes out only; an import leaves index_ as it is.
    xml.WriteOnly(L"Index", index_).Field(L"M3DName", m3dName_);
    xml.Field(L"RotationOrder", rotationOrder_, RotationOrderXYZ);
}

XMLNode CDataItem::ExportXMLNode(const XMLNode& parent) {
    const NestingLevel level;
    XMLNode element = parent.CreateChildElement(L"DataItem");
    Describe(XMLAttributes::Writer(element));
    texts_.ExportEntriesXML(element);
    userProperties_.ExportEntriesXML(element);
    // ImportEmitterXML picks the list by this attribute.
    for (ILightEmittingObj2* emitter : normal_) element.ExportChild(emitter).SetAttribute(kEmergency, 0L);
    for (ILightEmittingObj2* emitter : emergency_) element.ExportChild(emitter).SetAttribute(kEmergency, 1L);
    children_.ExportXML(element);
    if (model_) model_->ExportXMLNode(element);
    ExportRotateParamsXML(joints_, element);
    version_.ExportXML(element);
    return element;
}

void CDataItem::ImportXMLNode(const XMLNode& element) {
    const NestingLevel level;
    Describe(XMLAttributes::Reader(element));
    for (const XMLNode& child : element.ChildElements()) {
        const std::wstring name = child.Name();
        if (name.starts_with(L"VersionInfo")) version_.ImportXML(child);
        if (name.starts_with(L"Text")) texts_.ImportEntriesXML(child);
        if (name.starts_with(L"UserProperties")) userProperties_.ImportEntriesXML(child);
        if (name.starts_with(L"LightEmittingObj")) ImportEmitterXML(child);
        if (name.starts_with(L"DataItem")) ImportChildXML(child);
        // Tried on its own, so that a model that cannot be read does not stop the import of the
        // item.
        if (name.starts_with(L"Model3D")) Attempt([&] { ImportModelXML(child); });
        if (name.starts_with(kRotateParams)) ImportRotateParamsXML(joints_, child);
    }
}

void CDataItem::ImportEmitterXML(const XMLNode& element) {
    // An element without the attribute goes to the normal list.
    long isEmergency = 0;
    element.GetAttributeInt(kEmergency, isEmergency);
    // AddEmitter also sets type_ to DT_LUMINAIRE, over whatever the Type attribute said.
    Check(AddEmitter(isEmergency ? emergency_ : normal_, element.ImportChild<LightEmittingObj, ILightEmittingObj2>()));
}

// A child that fails is kept with what it has read.
void CDataItem::ImportChildXML(const XMLNode& element) {
    const auto child = CreateInstance<DataItem, IDataItem7>();
    Tolerate(child->ImportXML(element.Get()));
    // Added only after its own import, so that RequireRoomBelow sees the whole subtree of the
    // child.
    Check(AddChild(child));
}

void CDataItem::ImportModelXML(const XMLNode& element) {
    auto model = FindModel3DDescrCreator(ParseGuid(element.GetAttribute(L"GUID").value_or(L"")));
    // A GUID without a creator falls back to CModel3DDescr.
    if (!model) model = std::make_unique<CModel3DDescr>();
    model->ImportXMLNode(element);
    // Reached only after the import has succeeded, so a failed one leaves the old model.
    model_ = std::move(model);
}

}  // namespace fixtara
