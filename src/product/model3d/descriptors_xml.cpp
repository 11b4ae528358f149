/*
 * Carries descriptors to and from XML. The same Describe functions serve both directions, with a
 * Writer or a Reader deciding which way the values go. Export attempts each part by itself, while
 * import empties the descriptor first and then sorts the child elements by how their names begin.
 */
#include "product/model3d/descriptors.h"

#include "foundation/text/strings.h"
#include "foundation/xml/xml_arrays.h"

namespace fixtara {
namespace {

constexpr wchar_t kAttributes[] = L"Attributes";
constexpr wchar_t kSurface[] = L"LightEmittingObjData";
constexpr std::array kSizeNames = {L"SizeX", L"SizeY", L"SizeZ"};

// An entry that cannot be read ends the list, and those before it stay.
void ReadAttributes(const XMLNode& element, ModelAttributes& attributes) {
    attributes.clear();
    Attempt([&] {
        for (const XMLNode& entry : element.ChildElements()) attributes[entry.Name()] = entry.Text().View();
    });
}

}  // namespace

void TransformationData::Describe(const XMLAttributes& xml) {
    xml.Field(kSizeNames, Size)
        .Field({L"PosX", L"PosY", L"PosZ"}, Position)
        .Field({L"RotX", L"RotY", L"RotZ"}, Rotation);
}

void LightEmittingSurface::Describe(const XMLAttributes& xml) {
    // Flag works on a long, so the bool goes through a local copy: into it before the call for
    // writing, and back after it for reading.
    long useRotation = UseRotationInM3D;
    TransformationData::Describe(xml);
    xml.Field(L"Shape2D", Shape2D).Field(L"Name", Name).Flag(L"UseRotationInM3D", useRotation);
    UseRotationInM3D = useRotation != 0;
}

// The element has one size for both parts, and that of the transformation wins. Only the element itself has to be
// made: every part after it is written as far as it goes.
XMLNode CModel3DDescrBase::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = parent.CreateChildElement(L"Model3D");
    Attempt([&] { element.SetAttribute(L"GUID", FormatGuid(GetClassID())); });
    Attempt([&] {
        const XMLNode attributes = element.CreateChildElement(kAttributes);
        for (const auto& entry : Attributes) {  // No structured binding: clang 14 cannot capture one.
            // The key becomes the name of an element, so an attribute whose key is no valid XML
            // name is left out.
            if (IsXMLName(entry.first)) Attempt([&] { attributes.CreateTextElement(entry.first, entry.second); });
        }
    });
    if (Volume) Attempt([&] { WriteBlobAsBase64(element, *Volume); });
    if (Emitters) {
        Attempt([&] { XMLAttributes::Writer(element).Field(kSizeNames, Emitters->Size); });
        for (LightEmittingSurface& surface : Emitters->Surfaces) {
            Attempt([&] { surface.Describe(XMLAttributes::Writer(element.CreateChildElement(kSurface))); });
        }
    }
    // Has to follow the emitters, as both write SizeX, SizeY and SizeZ. With emitters of 1, 2, 3
    // and a transformation of 4, 5, 6 the element ends up with 4, 5, 6, and import gives that size
    // to both.
    if (Transformation) Attempt([&] { Transformation->Describe(XMLAttributes::Writer(element)); });
    return element;
}

void CModel3DDescrBase::ImportXMLNode(const XMLNode& element) {
    Clear();
    // Import creates the transformation and the emitters in any case, even if the element says
    // nothing of them.
    Transformation.emplace().Describe(XMLAttributes::Reader(element));
    Emitters.emplace().Size = Transformation->Size;
    bool volumeMet = false;
    for (const XMLNode& child : element.ChildElements()) {
        const std::wstring name = child.Name();
        if (name.starts_with(kAttributes)) ReadAttributes(child, Attributes);
        if (name.starts_with(kSurface)) Emitters->Surfaces.emplace_back().Describe(XMLAttributes::Reader(child));
        // The exchange marks the volume as met before it is decoded, so a second one is ignored
        // even when the first could not be read.
        if (name.starts_with(L"SATVolume") && !std::exchange(volumeMet, true)) {
            Attempt([&] { Volume = ReadBlobFromBase64(child); });
        }
    }
}

XMLNode CDataItemDescr::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = CModel3DDescrBase::ExportXMLNode(parent);
    if (Joints) Attempt([&] { ExportRotateParamsXML(*Joints, element); });
    return element;
}

void CDataItemDescr::ImportXMLNode(const XMLNode& element) {
    // Clears the descriptor, joints included, so it has to run before they are read.
    CModel3DDescrBase::ImportXMLNode(element);
    for (const XMLNode& child : element.ChildElements()) {
        // Each matching element starts from fresh joints, so the last one replaces those before
        // it.
        if (child.Name().starts_with(kRotateParams)) ImportRotateParamsXML(Joints.emplace(), child);
    }
}

}  // namespace fixtara
