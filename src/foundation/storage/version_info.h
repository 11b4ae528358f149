// The version of an object's record: the one this build writes, and the one that was last read.
#pragma once

#include <compare>
#include <cstdint>

#include "foundation/archive/archive_base.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {

struct Version {
    std::uint16_t major;
    std::uint16_t minor;

    auto operator<=>(const Version&) const = default;
};

class CFXDVersionInfoHolder {
public:
    explicit CFXDVersionInfoHolder(Version current) noexcept : current_(current) {}

    // Whether the fields that came with `version` are in the record. What is stored has them all.
    bool Reaches(const CArchiveBase& archive, Version version) const noexcept {
        return !archive.IsLoading() || loaded_ >= version;
    }

    // That of the storage the object came from, or else the current one.
    Version Effective() const noexcept { return wasLoaded_ ? loaded_ : current_; }

    void Serialize(CArchiveBase& archive);
    void LoadFromStorage(IStorage* storage);
    void SaveToStorage(IStorage* storage);
    void ExportXML(const XMLNode& parent) const;
    void ImportXML(const XMLNode& element);

    // Of the stream, and of the element.
    static constexpr wchar_t kName[] = L"VersionInfo";

private:
    Version current_;
    Version loaded_{1, 1};
    bool wasLoaded_ = false;
};

}  // namespace fixtara
