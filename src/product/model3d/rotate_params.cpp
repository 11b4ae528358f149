/*
 * Writes and reads the joint limits of a data item as one child element for each axis, through one
 * Describe for both directions.
 */
#include "product/model3d/rotate_params.h"

#include "foundation/xml/xml_attributes.h"

namespace fixtara {
namespace {

// The order is that of the entries in RotateParams: index 0 is written as XAxisParameters.
constexpr std::array kAxisNames = {L"XAxisParameters", L"YAxisParameters", L"ZAxisParameters"};
constexpr int kAngleDecimals = 1;

void Describe(const XMLAttributes& xml, tagAxisRotateParameters& axis) {
    xml.Flag(L"IsRotatable", axis.bIsRotatable).Field(L"Min", axis.dMin).Field(L"Max", axis.dMax);
    xml.Field(L"Step", axis.dStep).Field(L"DefaultAngle", axis.dDefaultAngle);
}

}  // namespace

// Takes a copy because Describe needs an axis it may change, even for writing.
void ExportRotateParamsXML(RotateParams params, const XMLNode& parent) {
    const XMLNode element = parent.CreateChildElement(kRotateParams);
    for (std::size_t axis = 0; axis < params.size(); ++axis) {
        Describe(XMLAttributes::Writer(element.CreateChildElement(kAxisNames[axis]), kAngleDecimals), params[axis]);
    }
}

// An axis without an element keeps the values that params came with.
void ImportRotateParamsXML(RotateParams& params, const XMLNode& element) {
    for (const XMLNode& child : element.ChildElements()) {
        for (std::size_t axis = 0; axis < params.size(); ++axis) {
            if (child.Name().starts_with(kAxisNames[axis])) Describe(XMLAttributes::Reader(child), params[axis]);
        }
    }
}

}  // namespace fixtara
