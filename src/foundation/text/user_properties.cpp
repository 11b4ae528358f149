#include "foundation/text/user_properties.h"

namespace fixtara {

using Texts = UserPropertyTextContainer;

CUserProperty* CUserPropertyContainer::FindEntry(const std::wstring& name) noexcept {
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : &found->second;
}

HRESULT CUserPropertyContainer::AddUserProperty(const wchar_t* name, LANGID language, const wchar_t* displayName,
                                                const wchar_t* value) noexcept {
    if (IsEmpty(name) || IsEmpty(displayName) || IsEmpty(value)) return E_INVALIDARG;
    return Guard([&] {
        Texts texts{std::wstring(TrimText(displayName)), std::wstring(TrimText(value))};
        FindOrCreateEntry(name).FindOrCreateEntry(language) = std::move(texts);
    });
}

HRESULT CUserPropertyContainer::GetUserProperty(const wchar_t* name, LANGID language, BSTR* displayName,
                                                BSTR* value) noexcept {
    if (IsEmpty(name)) return E_INVALIDARG;
    if (!displayName || !value) return E_POINTER;
    return Guard([&] {
        const CUserProperty none;
        const CUserProperty* found = FindEntry(name);
        const CUserProperty& property = found ? *found : none;
        Bstr first(property.Text(&Texts::displayName, language));
        *value = WStringToBSTR(property.Text(&Texts::value, language));
        *displayName = first.Detach();
        return property.FindEntry(language).result;
    });
}

HRESULT CUserPropertyContainer::RemoveUserProperty(const wchar_t* name, LANGID language) noexcept {
    if (IsEmpty(name)) return E_INVALIDARG;
    return Guard([&] {
        if (language == kAllLanguages) return entries_.erase(name) ? S_OK : kNoEntry;
        CUserProperty* property = FindEntry(name);
        return property ? property->RemoveLanguage(language) : kNoEntry;
    });
}

void CUserPropertyContainer::SerializeEntries(CArchiveBase& archive) {
    SerializeKeepingPresent(archive, [&](CUserProperty& property) {
        property.SerializeEntries(archive, &Texts::displayName, &Texts::value);
    });
}

void CUserPropertyContainer::ExportEntriesXML(const XMLNode& parent) {
    const XMLNode element = parent.CreateChildElement(L"UserProperties");
    for (auto& [name, property] : entries_) property.ExportEntriesXML(element, name);
}

void CUserPropertyContainer::ImportEntriesXML(const XMLNode& element) {
    for (const XMLNode& child : element.ChildElements()) {
        const auto [entry, isNew] = entries_.try_emplace(child.Name());
        if (isNew) entry->second.ImportEntriesXML(child);
    }
}

}  // namespace fixtara
