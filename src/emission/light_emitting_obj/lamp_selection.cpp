/*
 * Converts a list of lamp selection entries between its own strings and four outer forms: an array
 * of COM records, a flat VARIANT array, the binary archive and XML. The VARIANT and archive forms
 * walk the fields through WithFields, so its order is part of both formats. The two Assign methods
 * build a new list first and swap it in at the end, so a failure leaves the old entries.
 */
#include "emission/light_emitting_obj/lamp_selection.h"

#include "com/property.h"
#include "foundation/arrays/variant_arrays.h"

namespace fixtara {
namespace {

constexpr wchar_t kElement[] = L"LampSelectionData";
// The field count has to equal the number of fields that WithFields visits, because the flat array
// is cut into entries by it.
constexpr std::size_t kFieldCount = 8, kSmallestStored = 40;

// An element that cannot be converted leaves the field as it is.
template <class T>
void Convert(const VARIANT& element, T& field) {
    Attempt([&] {
        // The field's own type picks the VARIANT type to convert to; what is neither long nor
        // double is taken as text.
        if constexpr (std::is_same_v<T, long>) {
            field = Variant::Converted(element, VT_I4).lVal;
        } else if constexpr (std::is_same_v<T, double>) {
            field = Variant::Converted(element, VT_R8).dblVal;
        } else {
            field = View(Variant::Converted(element, VT_BSTR).bstrVal);
        }
    });
}

}  // namespace

void LampSelectionEntry::Describe(const XMLAttributes& xml) {
    xml.Field(L"ParamsVersion", ParamsVersion, 1)
        .Field(L"LampType", LampType)
        .Field(L"DesignationType", DesignationType);
    xml.Field(L"Manufacturer", Manufacturer).Field(L"SocketType", SocketType).Field(L"BallastType", BallastType);
    xml.Field(L"Power", Power).Field(L"Voltage", Voltage);
}

HRESULT LampSelectionList::CopyTo(long* count, LampSelectionData** records) const noexcept {
    if (!count || !records) return E_POINTER;
    *count = 0;
    *records = nullptr;
    if (entries_.empty()) return S_FALSE;
    return Guard([&] {
        std::vector<Bstr> texts;  // Ours until nothing can fail any more.
        // The records only borrow these pointers, and texts goes on owning the strings.
        const auto text = [&](const std::wstring& value) { return texts.emplace_back(value).Get(); };
        std::vector<LampSelectionData> copies;
        for (const LampSelectionEntry& e : entries_) {
            copies.push_back({e.ParamsVersion, text(e.LampType), static_cast<LampDesignationType>(e.DesignationType),
                              text(e.Manufacturer), text(e.SocketType), text(e.BallastType), e.Power, e.Voltage});
        }
        *records = CopyToTaskMem<LampSelectionData>(copies).Detach();
        *count = static_cast<long>(copies.size());
        // The array is complete, so the strings now pass to the caller, who has to free each of
        // them and then the array. Had something thrown earlier, texts would have freed them.
        for (Bstr& handedOut : texts) static_cast<void>(handedOut.Detach());
    });
}

HRESULT LampSelectionList::Assign(long count, const LampSelectionData* records) noexcept {
    if (!IsArrayGiven(count, records)) return E_POINTER;
    return Guard([&] {
        const auto text = [](BSTR value) { return std::wstring(View(value)); };
        std::vector<LampSelectionEntry> entries;
        // A null pointer or a negative count gives an empty span, which clears the list.
        for (const LampSelectionData& r : std::span(records, records ? std::max(count, 0L) : 0)) {
            entries.push_back({r.ParamsVersion, text(r.LampType), r.DesignationType, text(r.Manufacturer),
                               text(r.SocketType), text(r.BallastType), r.Power, r.Voltage});
        }
        entries_ = std::move(entries);
    });
}

HRESULT LampSelectionList::CopyTo(VARIANT* out) noexcept {
    // An empty list is told by S_FALSE and an empty VARIANT, not by an array of length 0.
    if (out && entries_.empty()) {
        VariantInit(out);
        return S_FALSE;
    }
    return ReplaceVariant(out, [&] {
        std::vector<Variant> elements;
        // The entries are laid end to end without separators: two entries give 16 elements, the
        // second starting at index 8.
        for (LampSelectionEntry& entry : entries_)
            entry.WithFields([&](auto&... field) { (elements.emplace_back(field), ...); });
        return VariantArrayToVariant(std::move(elements));
    });
}

HRESULT LampSelectionList::Assign(const VARIANT* fields) noexcept {
    if (!fields) return E_INVALIDARG;
    return Guard([&] {
        const std::vector<Variant> elements = VariantToVariantArray(*fields);
        // Whole entries only: 17 elements make two, and the last element is ignored.
        std::vector<LampSelectionEntry> entries(elements.size() / kFieldCount);
        // One iterator runs through all entries. The comma fold goes from left to right, so each
        // field takes the next element in order.
        auto element = elements.begin();
        for (LampSelectionEntry& entry : entries)
            entry.WithFields([&](auto&... field) { (Convert(*element++, field), ...); });
        entries_ = std::move(entries);
    });
}

void LampSelectionList::Serialize(CArchiveBase& archive) {
    // The same call loads and saves, one entry at a time.
    archive.Items(entries_, kSmallestStored, [&](LampSelectionEntry& entry) {
        entry.WithFields([&](auto&... field) { archive.Fields(field...); });
    });
}

void LampSelectionList::ExportXML(const XMLNode& parent) {
    const XMLNode element = parent.CreateChildElement(kElement);
    // The list and its entries use the same element name, one nested in the other.
    for (LampSelectionEntry& entry : entries_)
        entry.Describe(XMLAttributes::Writer(element.CreateChildElement(kElement)));
}

void LampSelectionList::ImportXML(const XMLNode& element) {
    // Adds to the entries already present, and takes each child as an entry whatever its name.
    for (const XMLNode& child : element.ChildElements()) entries_.emplace_back().Describe(XMLAttributes::Reader(child));
}

}  // namespace fixtara
