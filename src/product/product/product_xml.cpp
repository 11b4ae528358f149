/*
 * Writes a product as an XML element and reads it back. Describe names the simple attributes once
 * for both directions, and the remaining attributes and the child elements are handled by
 * ExportXMLNode and ImportXMLNode. The import goes through the children in document order and
 * picks a reader by the beginning of each name. Mounting distances are written in two forms, and
 * the one that is read first wins.
 */
#include "product/product/product.h"

#include "foundation/text/numbers.h"

namespace fixtara {
namespace {

constexpr wchar_t kSavePictures[] = L"SavePictures";
constexpr wchar_t kMountingTypes[] = L"MountingTypes";
constexpr wchar_t kDistance[] = L"DefaultDistance";
constexpr wchar_t kHeight[] = L"DefaultMountingHeight";
constexpr wchar_t kUserItem[] = L"UserDataItem";
constexpr wchar_t kClassId[] = L"CLSID";
constexpr wchar_t kCreatorFlag[] = L"CreatorFlag";
constexpr wchar_t kChecksum[] = L"Checksum";
constexpr std::wstring_view kKeyPrefix = L"MT";

// The distances once more, as older readers look for them.
void ExportDistancesXML(const MountingValues& distances, const XMLNode& parent) {
    const XMLNode element = parent.CreateChildElement(kDistance);
    for (const auto& [type, distance] : distances) {
        element.CreateTextElement(std::wstring(kKeyPrefix) + FormatHex(type, Letters::Upper), FormatXML(distance));
    }
}

// The key loses its first two characters and the rest is read as hexadecimal, so MT1A gives type
// 26. A type that already has a distance keeps it, and an empty element adds nothing instead of a
// distance of zero.
void ImportDistancesXML(MountingValues& distances, const XMLNode& element) {
    for (const XMLNode& child : element.ChildElements()) {
        const std::wstring digits = child.Name().erase(0, kKeyPrefix.size());
        const Bstr text = child.Text();
        if (!text.View().empty()) distances.try_emplace(static_cast<long>(ParseHex(digits)), ParseDouble(text.View()));
    }
}

// An item that cannot tell its class is written with the null CLSID, which ImportUserItemXML
// refuses.
void ExportUserItemXML(IUserDataItem& item, const XMLNode& parent) {
    const XMLNode element = parent.CreateChildElement(kUserItem);
    CLSID classId;
    element.SetAttribute(kClassId, FormatGuid(SUCCEEDED(item.GetClassID(&classId)) ? classId : CLSID{}));
    element.ExportChild(&item);
}

// The class id decides which object is created, so a null one is refused first. The content is the
// first child node; without one the item gets null and decides itself whether it accepts that.
ComPtr<IUserDataItem> ImportUserItemXML(const XMLNode& element) {
    const CLSID classId = ParseGuid(element.GetExactAttribute(kClassId).value_or(L""));
    Require(classId != CLSID{}, kBadFormat);
    auto item = CreateInstance<IUserDataItem>(classId);
    const auto content = CXMLChildIterator(element).NextNode();
    Check(item->ImportXML(content ? content->Get() : nullptr));
    return item;
}

// A missing attribute, or a text that does not convert to a 32-bit integer, leaves the value as it
// was.
void ReadExactInteger(const XMLNode& element, const wchar_t* name, long& value) {
    if (const auto text = element.GetExactAttribute(name))
        Attempt([&] { value = Variant::Converted(Variant(*text), VT_I4).lVal; });
}

}  // namespace

void CProduct::Texts::Describe(const XMLAttributes& xml) {
    xml.Field(L"Description", description).Field(L"Family", family).Field(L"Assortment", assortment);
    xml.Field(L"OrderNo", orderNo).Field(L"ArticleNo", articleNo).Field(L"ArticleName", articleName);
    xml.Field(L"ExtraRef", extraRef).Field(L"AdvertisementText", advertisementText);
}

// Writer and reader share this list, so a name changed here changes the format, and files with the
// old name lose that value on reading.
void CProduct::Describe(const XMLAttributes& xml) {
    xml.Flag(kSavePictures, savePictures_)
        .Field(L"ReferencePlane", referencePlane_)
        .Field(L"MountingType", mountingType_);
    xml.Field(L"TimeStamp", timeStamp_).Field(L"ArticleID", articleId_).Field(L"Type", type_);
    xml.Field(L"Manufacturer", manufacturer_).Field(L"Language", language_).Field(L"Country", country_);
    xml.Field(L"GrossPrice", grossPrice_).Field(L"Currency", currency_);
}

// A child for each mounting type that has a value, with only the values that it has: a default put in their place
// would come back as a value of its own.
void CProduct::ExportMountingValuesXML(const XMLNode& parent) const {
    const XMLNode element = parent.CreateChildElement(kMountingTypes);
    // Only the keys of this union count; the values are looked up again below. Distances {1: 0.5}
    // and heights {1: 2.0, 3: 2.5} give the types 1 and 3: the first child gets both attributes,
    // the second only a height.
    MountingValues either = distances_;
    either.insert(heights_.begin(), heights_.end());
    for (const auto& [type, value] : either) {
        const XMLNode child = element.CreateChildElement(MountingTypeToName(type));
        if (distances_.contains(type)) child.SetAttribute(kDistance, distances_.at(type));
        if (heights_.contains(type)) child.SetAttribute(kHeight, heights_.at(type));
    }
}

// An attribute that is not there makes no entry, which keeps the difference between no value and
// zero. A type that already has a value keeps it.
void CProduct::ImportMountingValuesXML(const XMLNode& element) {
    for (const XMLNode& child : element.ChildElements()) {
        const long type = MountingTypeFromName(child.Name());
        double value = 0;
        if (child.GetAttributeDouble(kDistance, value)) distances_.try_emplace(type, value);
        if (child.GetAttributeDouble(kHeight, value)) heights_.try_emplace(type, value);
    }
}

XMLNode CProduct::ExportXMLNode(const XMLNode& parent) {
    XMLNode element = parent.CreateChildElement(L"Product");
    Describe(XMLAttributes::Writer(element));
    // VARIANT_TRUE is -1, so the attribute is set from -1 or 0, not from 1.
    element.SetAttribute(L"UseAdvancedJointMode", long{advancedJointMode_ ? VARIANT_TRUE : VARIANT_FALSE});
    element.SetAttribute(kCreatorFlag, creatorFlag_);
    element.SetAttribute(kChecksum, checksum_);
    texts_.ExportEntriesXML(element);
    ExportMountingValuesXML(element);
    userProperties_.ExportEntriesXML(element);
    // Has to follow the mounting types: the import keeps the first distance of a type, so this
    // copy only fills in what they did not give.
    ExportDistancesXML(distances_, element);
    dataItems_.ExportXML(element);
    if (filters_) element.ExportChild(filters_.Get());
    for (IUserDataItem* item : userDataItems_) ExportUserItemXML(*item, element);
    pictures_.ExportXML(element);
    userPictures_.ExportXML(element);
    version_.ExportXML(element);
    return element;
}

void CProduct::ImportXMLNode(const XMLNode& element) {
    // The attribute serves as the mark of a product element. The test stands before the first
    // assignment, so a foreign element changes nothing.
    Require(element.GetAttribute(kSavePictures).has_value(), kBadFormat);
    Describe(XMLAttributes::Reader(element));
    if (bool advanced = false; element.GetUseAdvancedJointMode(advanced)) advancedJointMode_ = advanced;
    for (const XMLNode& child : element.ChildElements()) {
        const std::wstring name = child.Name();
        // The tests look at the beginning of a name only, so UserDataItem does not pass for
        // DataItem. They are not exclusive: a new prefix that begins like one of these would be
        // read twice.
        if (name.starts_with(L"VersionInfo")) version_.ImportXML(child);
        if (name.starts_with(L"Text")) texts_.ImportEntriesXML(child);
        if (name.starts_with(L"UserProperties")) userProperties_.ImportEntriesXML(child);
        if (name.starts_with(kMountingTypes)) ImportMountingValuesXML(child);
        if (name.starts_with(kDistance)) ImportDistancesXML(distances_, child);
        // A data item or filter controller that fails ends the import with what was read so far
        // already in place, whereas a user data item or an image that fails is left out and the
        // import goes on.
        if (name.starts_with(L"DataItem")) Check(AddItem(child.ImportChild<DataItem, IDataItem>()));
        if (name.starts_with(L"FilterController"))
            Check(TakeFilters(child.ImportChild<FilterController, IFilterController>()));
        if (name.starts_with(kUserItem)) Attempt([&] { return AddUserItem(ImportUserItemXML(child)); });
        if (name.starts_with(L"Image")) Attempt([&] { pictures_.AppendFromXML(child); });
        if (name.starts_with(L"UserPictures")) userPictures_.ImportXML(child);
    }
    // Read after the children, so the values of the file have the last word over whatever adding
    // the items does to them.
    ReadExactInteger(element, kCreatorFlag, creatorFlag_);
    ReadExactInteger(element, kChecksum, checksum_);
}

}  // namespace fixtara
