// The kinds of lamp that fit a light emitting object. They are kept and handed out; nothing is computed from them.
#pragma once

#include <string>
#include <vector>

#include "foundation/archive/archive_base.h"
#include "foundation/xml/xml_attributes.h"

namespace fixtara {

struct LampSelectionEntry {
    long ParamsVersion = 0;
    std::wstring LampType;
    long DesignationType = LAMP_DESIGNATION_UNDEF;
    std::wstring Manufacturer, SocketType, BallastType;
    double Power = 0, Voltage = 0;

    // Hands the eight fields to `visit`, in the order that every form has.
    void WithFields(auto&& visit) {
        visit(ParamsVersion, LampType, DesignationType, Manufacturer, SocketType, BallastType, Power, Voltage);
    }

    void Describe(const XMLAttributes& xml);
};

class LampSelectionList {
public:
    std::size_t size() const noexcept { return entries_.size(); }

    // The caller frees the block and the texts in it. An empty list is nothing, with S_FALSE.
    HRESULT CopyTo(long* count, LampSelectionData** records) const noexcept;
    HRESULT Assign(long count, const LampSelectionData* records) noexcept;

    // For scripts: one flat array, with eight elements for each record.
    HRESULT CopyTo(VARIANT* out) noexcept;
    HRESULT Assign(const VARIANT* fields) noexcept;

    void Serialize(CArchiveBase& archive);
    void ExportXML(const XMLNode& parent);
    void ImportXML(const XMLNode& element);

private:
    std::vector<LampSelectionEntry> entries_;
};

}  // namespace fixtara
