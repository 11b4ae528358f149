// Named values that a host attaches to an object, each with a display name and a value for each language.
#pragma once

#include <string>

#include "foundation/text/language_texts.h"

namespace fixtara {

struct UserPropertyTextContainer {
    std::wstring displayName, value;

    void Describe(const XMLAttributes& xml) { xml.Field(L"DisplayName", displayName).Field(L"Value", value); }
};

using CUserProperty = CLanguagePropertyContainerBase<UserPropertyTextContainer>;

// Names are compared exactly. A name that is not there answers kNoEntry.
class CUserPropertyContainer : public CPropertyContainerBase<std::wstring, CUserProperty> {
public:
    static constexpr LANGID kAllLanguages = 0xFFFF;

    CUserProperty* FindEntry(const std::wstring& name) noexcept;

    HRESULT AddUserProperty(const wchar_t* name, LANGID language, const wchar_t* displayName,
                            const wchar_t* value) noexcept;
    HRESULT GetUserProperty(const wchar_t* name, LANGID language, BSTR* displayName, BSTR* value) noexcept;
    HRESULT RemoveUserProperty(const wchar_t* name, LANGID language) noexcept;

    void SerializeEntries(CArchiveBase& archive);
    void ExportEntriesXML(const XMLNode& parent);
    void ImportEntriesXML(const XMLNode& element);
};

}  // namespace fixtara
