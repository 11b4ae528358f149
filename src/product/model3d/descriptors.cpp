/*
 * Creates 3D model descriptors by class ID, empties them, and keeps their version as hex text
 * among the attributes. The version lives nowhere else, so whatever clears the attributes loses it
 * too.
 */
#include "product/model3d/descriptors.h"

#include "foundation/text/numbers.h"

namespace fixtara {
namespace {

constexpr wchar_t kVersion[] = L"Version";

std::wstring ValueOf(const ModelAttributes& attributes, const std::wstring& key) {
    // Looks with find because operator[] would add an empty entry, which would then be saved with
    // the model.
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::wstring() : found->second;
}

template <class Descr>
std::unique_ptr<CModel3DDescrBase> Create() {
    return std::make_unique<Descr>();
}

// The row with the zero class ID makes a storage that carries no class load as a CModel3DDescr.
constexpr struct {
    CLSID classId;
    std::unique_ptr<CModel3DDescrBase> (*create)();
} Model3DDescrClassTable[] = {{CDataItemDescr::kClassId, Create<CDataItemDescr>},
                              {CModel3DDescr::kClassId, Create<CModel3DDescr>},
                              {CLSID{}, Create<CModel3DDescr>}};

}  // namespace

unsigned long GetModelVersion(const ModelAttributes& attributes) {
    const unsigned long version = ParseHex(ValueOf(attributes, kVersion));
    return version == 0 ? kFirstModelVersion : version;
}

void CModel3DDescrBase::SetModelVersion(unsigned long version) {
    Attributes[kVersion] = FormatHex(version, Letters::Upper);
}

std::wstring CModel3DDescrBase::GetModelAttribute(const std::wstring& key) const { return ValueOf(Attributes, key); }

// Takes the Version attribute along: until one is set again, GetModelVersion answers 0x10000 and
// not the constructor's 0x20000.
void CModel3DDescrBase::Clear() noexcept {
    Attributes.clear();
    Volume.reset();
    Emitters.reset();
    Transformation.reset();
    Textures.clear();
}

void CDataItemDescr::Clear() noexcept {
    CModel3DDescrBase::Clear();
    Joints.reset();
}

void CModel3DDescr::Clear() noexcept {
    CModel3DDescrBase::Clear();
    ClearPreviews();
    DataItems.clear();
}

std::unique_ptr<CModel3DDescrBase> FindModel3DDescrCreator(REFCLSID classId) {
    for (const auto& row : Model3DDescrClassTable) {
        if (row.classId == classId) return row.create();
    }
    return nullptr;
}

}  // namespace fixtara
