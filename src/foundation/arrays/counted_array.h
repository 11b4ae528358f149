// A table of numbers in all its forms: count and block, VARIANT, archive and XML.
#pragma once

#include <vector>

#include "com/property.h"
#include "foundation/archive/archive_base.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/xml/xml_arrays.h"

namespace fixtara {

template <class T>
class CountedArray : public std::vector<T> {
public:
    using std::vector<T>::vector;
    using std::vector<T>::operator=;

    bool HasValues() const noexcept { return !this->empty(); }

    // An empty table is handed out as nothing, with the answer `whenEmpty`.
    HRESULT CopyToTaskMem(long* count, T** values, HRESULT whenEmpty = S_FALSE) const noexcept {
        if (!count || !values) return E_POINTER;
        *count = 0;
        *values = nullptr;
        if (!HasValues()) return whenEmpty;
        return Guard([&] {
            *values = fixtara::CopyToTaskMem<T>(*this).Detach();
            *count = static_cast<long>(this->size());
        });
    }

    HRESULT CopyToVariant(VARIANT* out, HRESULT whenEmpty = S_FALSE) const noexcept {
        const HRESULT result = GetResult(out, [&] { return HasValues() ? DoubleArrayToVariant(*this) : Variant(); });
        return FAILED(result) || HasValues() ? result : whenEmpty;
    }

    // A count below 1 gives an empty table; a block must come with any other.
    static CountedArray From(long count, const T* values) {
        if (count <= 0) return {};
        Require(IsArrayGiven(count, values), E_POINTER);
        return CountedArray(values, values + count);
    }

    HRESULT Assign(long count, const T* values) noexcept {
        return Guard([&] { *this = From(count, values); });
    }

    HRESULT Assign(const VARIANT* values) noexcept {
        return values ? Guard([&] { *this = VariantToDoubleArray(*values); }) : E_INVALIDARG;
    }

    void Serialize(CArchiveBase& archive) { SerializeValues(archive, archive.Count(this->size(), sizeof(T))); }

    // The values alone, for a record that has their count elsewhere. A short table is stored filled up with zeros.
    void SerializeValues(CArchiveBase& archive, std::uint64_t count) {
        if (archive.IsLoading()) {
            *this = archive.ReadItems<CountedArray>(count);
        } else {
            Require(count <= std::numeric_limits<std::uint32_t>::max() / sizeof(T), STG_E_MEDIUMFULL);
            const auto present = std::span(*this).first(std::min(this->size(), static_cast<std::size_t>(count)));
            std::vector<T> zeros(static_cast<std::size_t>(count) - present.size());
            archive.Values(present);
            archive.Values(std::span(zeros));
        }
    }

    XMLNode ExportXML(const XMLNode& parent, const wchar_t* name) const {
        return WriteArrayXML(parent, name, 0, this->size(), [&](std::size_t i) { return FormatXML((*this)[i]); });
    }

    // An element that cannot be read is a failure, and the table stays.
    void ImportXML(const XMLNode& element) {
        CountedArray loaded;
        ReadArrayXML(element, [&](std::wstring_view text) {
            if constexpr (std::is_same_v<T, double>) {
                loaded.push_back(ParseDouble(text));
            } else {
                loaded.push_back(Variant::Converted(Variant(text), VT_I4).lVal);
            }
        });
        loaded.shrink_to_fit();
        this->swap(loaded);
    }

    // For a reader that goes on without the table.
    void TryImportXML(const XMLNode& element) {
        Attempt([&] { ImportXML(element); });
    }
};

}  // namespace fixtara
