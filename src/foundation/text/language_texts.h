// The translatable texts of an object: one record of strings for each language.
#pragma once

#include <string>
#include <vector>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/text/language_table.h"
#include "foundation/text/property_container.h"
#include "foundation/text/strings.h"
#include "foundation/xml/xml_attributes.h"

namespace fixtara {

// What a setter does with a text that is null or empty.
enum class EmptyText { Accepted, NullRefused, Refused };

// `Record` is a struct of std::wstring whose Describe lists them as XML attributes.
template <class Record>
class CLanguagePropertyContainerBase : public CPropertyContainerBase<LANGID, Record> {
public:
    using Field = std::wstring Record::*;

    // The result is S_OK for the language itself, S_FALSE for another, and kNoEntry when there is none at all.
    struct Found {
        const Record* entry;
        HRESULT result;
    };

    Found FindEntry(LANGID language) const noexcept {
        if (entries_.empty()) return {nullptr, kNoEntry};
        for (const LANGID candidate : {language, kNeutralLanguage, kBritishEnglish}) {
            const auto found = entries_.find(candidate);
            if (found != entries_.end()) return {&found->second, candidate == language ? S_OK : S_FALSE};
        }
        return {&entries_.begin()->second, S_FALSE};
    }

    // Valid until the container changes.
    std::wstring_view Text(Field field, LANGID language) const noexcept {
        const Record* entry = FindEntry(language).entry;
        return entry ? TrimText(entry->*field) : std::wstring_view();
    }

    HRESULT GetTextField(Field field, LANGID language, BSTR* out) const noexcept {
        const HRESULT copied = GetText(Text(field, language), out);
        return FAILED(copied) ? copied : FindEntry(language).result;
    }

    HRESULT SetTextField(Field field, LANGID language, const wchar_t* text,
                         EmptyText rule = EmptyText::Accepted) noexcept {
        if (rule == EmptyText::Refused ? IsEmpty(text) : rule == EmptyText::NullRefused && !text) return E_INVALIDARG;
        return Guard([&] {
            std::wstring trimmed(TrimText(View(text)));
            this->FindOrCreateEntry(language).*field = std::move(trimmed);
        });
    }

    // Answers as FindEntry does, and removes only the language itself.
    HRESULT RemoveLanguage(LANGID language) noexcept {
        return entries_.erase(language) ? S_OK : FindEntry(language).result;
    }

    std::vector<long> Languages() const {
        std::vector<long> languages;
        for (const auto& entry : entries_) languages.push_back(entry.first);
        return languages;
    }

    HRESULT GetAvailableLanguages(VARIANT* out) const noexcept {
        return ReplaceVariant(out, [&] { return LongArrayToVariant(Languages()); });
    }

    void SerializeEntries(CArchiveBase& archive, std::same_as<Field> auto... fields) {
        this->SerializeKeepingPresent(archive, [&](Record& entry) { archive.Fields(entry.*fields...); });
    }

    // The strings that a later version added, in a block of their own. Loading overwrites them.
    void SerializeTextsPart2(CArchiveBase& archive, std::same_as<Field> auto... fields) {
        this->SerializeEach(
            archive, [&](Record& entry) { archive.Fields(entry.*fields...); },
            [&](LANGID language) -> Record& { return entries_[language]; });
    }

    // A language without a tag of its own is written as "en-gb". The reader keeps the first of those it meets,
    // so the true one goes before them.
    XMLNode ExportEntriesXML(const XMLNode& parent, std::wstring_view name = L"Text") {
        std::vector<long> languages = Languages();
        const auto isWrittenAsEnglish = [](long id) { return GetLanguageCode(LOWORD(id)) == L"en-gb"; };
        if (const auto english = std::ranges::find(languages, kBritishEnglish); english != languages.end()) {
            std::rotate(std::ranges::find_if(languages, isWrittenAsEnglish), english, english + 1);
        }
        XMLNode element = parent.CreateChildElement(name);
        for (const long id : languages) {
            entries_[LOWORD(id)].Describe(
                XMLAttributes::Writer(element.CreateChildElement(GetLanguageCode(LOWORD(id)))));
        }
        return element;
    }

    void ImportEntriesXML(const XMLNode& element) {
        for (const XMLNode& child : element.ChildElements()) {
            const auto language = FindLanguageByCode(child.Name());
            if (language && !entries_.contains(*language)) entries_[*language].Describe(XMLAttributes::Reader(child));
        }
    }

private:
    using CPropertyContainerBase<LANGID, Record>::entries_;
};

}  // namespace fixtara
