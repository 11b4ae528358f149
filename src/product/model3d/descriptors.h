// The 3D model of a data item, or the models of a whole product. Plain objects; metres and degrees.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/storage/storage_enum_helper.h"
#include "foundation/xml/xml_attributes.h"
#include "product/model3d/rotate_params.h"
#include "product/model3d/sat_volume.h"
#include "product/model3d/textures.h"

namespace fixtara {

using ModelAttributes = std::map<std::wstring, std::wstring>;

// The first version has no directory of data items, and no UseRotationInM3D.
constexpr unsigned long kFirstModelVersion = 0x10000;
unsigned long GetModelVersion(const ModelAttributes& attributes);

struct TransformationData {
    tagVec3D Size{}, Position{}, Rotation{};

    void Serialize(CArchiveBase& archive) { archive.Fields(Size, Position, Rotation); }
    void Describe(const XMLAttributes& xml);
};

// Where the light emitting object of that name sits on the body.
struct LightEmittingSurface : TransformationData {
    long Shape2D = SC2_NONE;
    std::wstring Name;
    bool UseRotationInM3D = false;

    void Describe(const XMLAttributes& xml);
};

struct LightEmittingObjData {
    tagVec3D Size{};  // Of the whole model.
    std::vector<LightEmittingSurface> Surfaces;

    void Serialize(CArchiveBase& archive, unsigned long modelVersion);
};

// Loading leaves out a part that is damaged. Saving writes every part it can, and reports the first it could not.
class CModel3DDescrBase {
public:
    static constexpr wchar_t kOriginalFilename[] = L"OriginalFilename";

    CModel3DDescrBase() { SetModelVersion(0x20000); }
    CModel3DDescrBase(const CModel3DDescrBase&) = delete;
    CModel3DDescrBase& operator=(const CModel3DDescrBase&) = delete;
    virtual ~CModel3DDescrBase() = default;

    virtual CLSID GetClassID() const noexcept = 0;
    virtual const RotateParams* GetRotateParams() const noexcept = 0;
    virtual void Clear() noexcept;

    virtual void Load(IStorage* storage);
    void Save(IStorage* storage);
    void LoadFromPath(const wchar_t* path);
    void SaveToPath(const wchar_t* path);

    // XML carries no textures, previews or data item descriptors.
    virtual void ImportXMLNode(const XMLNode& element);
    virtual XMLNode ExportXMLNode(const XMLNode& parent);

    // Empty when there is none.
    std::wstring GetModelAttribute(const std::wstring& key) const;
    void SetModelVersion(unsigned long version);

    ModelAttributes Attributes;
    std::optional<SATVolume> Volume;
    std::optional<LightEmittingObjData> Emitters;
    std::optional<TransformationData> Transformation;
    std::vector<CTextureData> Textures;

protected:
    virtual void SaveParts(IStorage* storage, FirstFailure& steps);

private:
    void SaveTextures(IStorage* owner);
};

class CDataItemDescr final : public CModel3DDescrBase {
public:
    static constexpr CLSID kClassId{0xCB8A875D, 0xC37F, 0x4EFB, {0x9A, 0xDF, 0x1D, 0xC1, 0xEA, 0xD7, 0xBB, 0x9E}};

    CLSID GetClassID() const noexcept override { return kClassId; }
    const RotateParams* GetRotateParams() const noexcept override { return Joints ? &*Joints : nullptr; }
    void Clear() noexcept override;
    void Load(IStorage* storage) override;
    void ImportXMLNode(const XMLNode& element) override;
    XMLNode ExportXMLNode(const XMLNode& parent) override;

    std::optional<RotateParams> Joints;

private:
    void SaveParts(IStorage* storage, FirstFailure& steps) override;
};

class CModel3DDescr final : public CModel3DDescrBase, public CPreviewDataHolder {
public:
    static constexpr CLSID kClassId{0xCA1F747A, 0x7D14, 0x4313, {0xBD, 0xF3, 0xE4, 0xE9, 0xE9, 0xF1, 0x76, 0x63}};

    CLSID GetClassID() const noexcept override { return kClassId; }
    const RotateParams* GetRotateParams() const noexcept override { return nullptr; }
    void Clear() noexcept override;
    void Load(IStorage* storage) override;

    // Whatever class the storage names.
    CDataItemDescr& AddDataItemDescrFromStorage(IStorage* storage);

    std::vector<std::unique_ptr<CDataItemDescr>> DataItems;

private:
    void SaveParts(IStorage* storage, FirstFailure& steps) override;
    void SaveDataItems(IStorage* owner);
};

// Null for a class that is no descriptor's.
std::unique_ptr<CModel3DDescrBase> FindModel3DDescrCreator(REFCLSID classId);
std::unique_ptr<CModel3DDescrBase> CreateModel3DDescrFromStorage(IStorage* storage);

// Goes through the models of the data items in the storage of a whole model, without loading them.
class Model3DDirectoryReader {
public:
    explicit Model3DDirectoryReader(IStorage* model);

    bool IsOpen() const noexcept { return items_.IsAttached(); }
    bool Next(ComPtr<IStorage>& item, std::wstring& m3dName);

private:
    ModelAttributes directory_;
    CStorageEnumHelper items_{nullptr};
};

}  // namespace fixtara
