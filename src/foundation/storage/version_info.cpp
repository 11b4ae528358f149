#include "foundation/storage/version_info.h"

#include "foundation/storage/primitives.h"

namespace fixtara {

// Of the version record itself.
constexpr std::uint16_t FormatMajor = 1;
constexpr std::uint16_t FormatMinor = 0;

void CFXDVersionInfoHolder::Serialize(CArchiveBase& archive) {
    Version format{FormatMajor, FormatMinor};
    Version& object = archive.IsLoading() ? loaded_ : current_;
    archive.Fields(format.major, format.minor, object.major, object.minor);
    if (format.major > FormatMajor || format.minor > FormatMinor) {
        throw CArchiveBaseVersionException{{{STG_E_OLDDLL}}, format.major, format.minor};
    }
}

void CFXDVersionInfoHolder::LoadFromStorage(IStorage* storage) {
    ComPtr<IStream> stream;
    const HRESULT opened = OpenSubStream(storage, true, kName, &stream);
    if (opened == STG_E_FILENOTFOUND || opened == STG_E_INVALIDNAME) {
        loaded_ = {1, 0};  // The data is older than the version record.
        return;
    }
    Check(opened);
    CMemoryArchive archive(ReadAllBytes(stream));
    Serialize(archive);
    wasLoaded_ = true;
}

void CFXDVersionInfoHolder::SaveToStorage(IStorage* storage) {
    WriteRecord(storage, kName, [&](CArchiveBase& archive) { Serialize(archive); });
}

void CFXDVersionInfoHolder::ExportXML(const XMLNode& parent) const {
    const XMLNode element = parent.CreateChildElement(kName);
    element.SetAttribute(L"VersionMajorVersion", long{FormatMajor});
    element.SetAttribute(L"VersionMinorVersion", long{FormatMinor});
    element.SetAttribute(L"FXDMajorVersion", long{current_.major});
    element.SetAttribute(L"FXDMinorVersion", long{current_.minor});
}

void CFXDVersionInfoHolder::ImportXML(const XMLNode& element) {
    long major = loaded_.major, minor = loaded_.minor;
    element.GetAttributeInt(L"FXDMajorVersion", major);
    element.GetAttributeInt(L"FXDMinorVersion", minor);
    loaded_ = {LOWORD(major), LOWORD(minor)};
}

}  // namespace fixtara
