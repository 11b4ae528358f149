/*
 * Loads and saves descriptors in compound storage, one named record or sub storage for each part.
 * Loading tries the parts one by one, so a damaged one costs just itself, and the attributes come
 * first because they hold the version that decides the layout of the emitters. Saving collects
 * failures in FirstFailure and reports after the last step. A whole model also writes a directory
 * of its data items, from which Model3DDirectoryReader takes their names without loading them.
 */
#include "product/model3d/descriptors.h"

#include "foundation/storage/files.h"
#include "foundation/storage/part_damage.h"
#include "foundation/storage/primitives.h"
#include "foundation/text/numbers.h"

namespace fixtara {
namespace {

constexpr wchar_t kAttributes[] = L"Attributes";
constexpr wchar_t kVolume[] = L"SATVolume";
constexpr wchar_t kTransformation[] = L"TransformationData";
constexpr wchar_t kEmitters[] = L"LightEmittingObjData";
constexpr wchar_t kTextures[] = L"TextureMan";
constexpr wchar_t kDataItems[] = L"DataItems";
constexpr wchar_t kDirectory[] = L"DataItemDirectory";

constexpr auto kAsFields = [](CArchiveBase& archive, auto& part) { archive.Fields(part); };

// Keeps a reference to the attributes and looks the version up when the part is serialized, so
// they must already be read by then and must outlive the callback.
auto InVersionOf(const ModelAttributes& attributes) {
    return [&](CArchiveBase& archive, LightEmittingObjData& part) {
        part.Serialize(archive, GetModelVersion(attributes));
    };
}

bool ReadPart(IStorage* storage, const wchar_t* name, auto& part, auto serialize) {
    return AttemptPart([&] { ReadRecord(storage, name, [&](CArchiveBase& archive) { serialize(archive, part); }); });
}

void WritePart(IStorage* storage, const wchar_t* name, auto& part, auto serialize) {
    WriteRecord(storage, name, [&](CArchiveBase& archive) { serialize(archive, part); });
}

template <class Part>
void ReadOptionalPart(IStorage* storage, const wchar_t* name, std::optional<Part>& part, auto serialize) {
    // The part has to exist to be read into. If reading fails it is taken away again, so no
    // half-filled part is left behind.
    if (!ReadPart(storage, name, part.emplace(), serialize)) part.reset();
}

template <class Part>
void WriteOptionalPart(IStorage* storage, const wchar_t* name, std::optional<Part>& part, auto serialize) {
    // A part that is not there writes no record.
    if (part) WritePart(storage, name, *part, serialize);
}

}  // namespace

void LightEmittingObjData::Serialize(CArchiveBase& archive, unsigned long modelVersion) {
    constexpr std::size_t kSmallestSurface = 80;
    archive.Fields(Size);
    archive.Items(Surfaces, kSmallestSurface, [&](LightEmittingSurface& surface) {
        archive.Fields(static_cast<TransformationData&>(surface), surface.Shape2D, surface.Name);
        // A model of version 0x10000 has no such field in its records. Reading it anyway would
        // take bytes of the next surface, and writing it would break the layout for readers of
        // that version.
        if (modelVersion != kFirstModelVersion) archive.Fields(surface.UseRotationInM3D);
    });
}

void CModel3DDescrBase::Load(IStorage* storage) {
    // Clear is virtual, so this also empties what the derived class holds, before anything is
    // read.
    Clear();
    ReadPart(storage, kAttributes, Attributes, kAsFields);
    // Clear has removed the constructor's version. A model that names none gets 0x10000 written
    // into its attributes, so a later save states the version its emitters are laid out in.
    if (ParseHex(GetModelAttribute(L"Version")) == 0) SetModelVersion(kFirstModelVersion);
    ReadOptionalPart(storage, kVolume, Volume, SerializeSATVolume);
    ReadOptionalPart(storage, kTransformation, Transformation, kAsFields);
    ReadOptionalPart(storage, kEmitters, Emitters, InVersionOf(Attributes));
    for (CStorageEnumHelper element(TryOpenSubStorage(storage, kTextures)); element.Next();) {
        CTextureData texture;
        // The texture joins the list after it has loaded, so a damaged one takes no place.
        // Positions can therefore differ from the numbers in the stored names.
        if (AttemptPart([&] { texture.LoadFromStorage(element.OpenStorage()); }))
            Textures.push_back(std::move(texture));
    }
}

void CModel3DDescrBase::Save(IStorage* storage) {
    FirstFailure steps;
    SaveParts(storage, steps);
    // Runs even if a part failed. CreateModel3DDescrFromStorage needs this class ID to choose the
    // type.
    steps.Run([&] { return WriteClassStg(storage, GetClassID()); });
    steps.Report();
}

void CModel3DDescrBase::SaveParts(IStorage* storage, FirstFailure& steps) {
    steps.Run([&] { WritePart(storage, kAttributes, Attributes, kAsFields); });
    steps.Run([&] { WriteOptionalPart(storage, kVolume, Volume, SerializeSATVolume); });
    steps.Run([&] { WriteOptionalPart(storage, kTransformation, Transformation, kAsFields); });
    steps.Run([&] { WriteOptionalPart(storage, kEmitters, Emitters, InVersionOf(Attributes)); });
    steps.Run([&] { SaveTextures(storage); });
}

// A texture without a picture is left out, and leaves a gap in the names.
void CModel3DDescrBase::SaveTextures(IStorage* owner) {
    if (Textures.empty()) return;
    const auto storage = CreateSubStorage(owner, kTextures);
    // Has its own record of failures: if the second of three textures fails, the third is still
    // written, and Report then passes the failure to the step in SaveParts that called this.
    FirstFailure steps;
    for (std::size_t i = 0; i < Textures.size(); ++i) {
        if (!Textures[i].HasPicture()) continue;
        const std::wstring name = ElementName(L"Texture", i);
        steps.Run(
            [&] { WriteSubStorage(storage, name, [&](IStorage* texture) { Textures[i].SaveToStorage(texture); }); });
    }
    steps.Report();
}

void CModel3DDescrBase::LoadFromPath(const wchar_t* path) {
    RequireExistingFile(path);
    Load(OpenCompoundFile(path));
    // The path is noted just when the model brings no file name of its own, so a name saved
    // earlier survives.
    if (std::wstring& name = Attributes[kOriginalFilename]; name.empty()) name = path;
}

void CModel3DDescrBase::SaveToPath(const wchar_t* path) {
    SaveCompoundFile(path, [&](IStorage* root) { Save(root); });
}

void CDataItemDescr::Load(IStorage* storage) {
    // Must come first: it calls the virtual Clear, which would reset joints that had already been
    // read.
    CModel3DDescrBase::Load(storage);
    ReadOptionalPart(storage, kRotateParams, Joints, SerializeRotateParams);
}

void CDataItemDescr::SaveParts(IStorage* storage, FirstFailure& steps) {
    CModel3DDescrBase::SaveParts(storage, steps);
    steps.Run([&] { WriteOptionalPart(storage, kRotateParams, Joints, SerializeRotateParams); });
}

void CModel3DDescr::Load(IStorage* storage) {
    CModel3DDescrBase::Load(storage);
    for (CStorageEnumHelper element(TryOpenSubStorage(storage, kDataItems)); element.Next();) {
        AttemptPart([&] { AddDataItemDescrFromStorage(element.OpenStorage()); });
    }
    LoadPreviews(storage);
}

// The item is loaded before it is added, so an exception leaves DataItems as it was. The reference
// stays good while the list grows, since the list holds pointers, but not after Clear.
CDataItemDescr& CModel3DDescr::AddDataItemDescrFromStorage(IStorage* storage) {
    auto item = std::make_unique<CDataItemDescr>();
    item->Load(storage);
    return *DataItems.emplace_back(std::move(item));
}

void CModel3DDescr::SaveParts(IStorage* storage, FirstFailure& steps) {
    CModel3DDescrBase::SaveParts(storage, steps);
    steps.Run([&] { SaveDataItems(storage); });
    steps.Run([&] { SavePreviews(storage); });
}

void CModel3DDescr::SaveDataItems(IStorage* owner) {
    if (DataItems.empty()) return;
    const auto storage = CreateSubStorage(owner, kDataItems);
    ModelAttributes directory;
    FirstFailure steps;
    for (std::size_t i = 0; i < DataItems.size(); ++i) {
        steps.Run([&] {
            const std::wstring name = ElementName(L"DataItem", i);
            WriteSubStorage(storage, name, [&](IStorage* item) { DataItems[i]->Save(item); });
            // Comes after the item is written, so an item that failed is not entered in the
            // directory.
            directory[name] = DataItems[i]->GetModelAttribute(L"M3DName");
        });
    }
    // The directory lies beside the items in their own storage, and is written even when some of
    // them failed.
    steps.Run([&] { WritePart(storage, kDirectory, directory, kAsFields); });
    steps.Report();
}

std::unique_ptr<CModel3DDescrBase> CreateModel3DDescrFromStorage(IStorage* storage) {
    CLSID classId;
    // The class ID is looked at after it was read successfully. If it could not be read, or
    // belongs to no descriptor, the result is null.
    auto model = TolerateDamage(ReadClassStg(storage, &classId)) ? FindModel3DDescrCreator(classId) : nullptr;
    if (model) model->Load(storage);
    return model;
}

Model3DDirectoryReader::Model3DDirectoryReader(IStorage* model) {
    const auto items = TryOpenSubStorage(model, kDataItems);
    ModelAttributes attributes;
    if (!items || !ReadPart(model, kAttributes, attributes, kAsFields)) return;
    // Without a version above 0x10000 and a readable directory the enumerator stays unattached,
    // and IsOpen tells the caller so.
    if (GetModelVersion(attributes) > kFirstModelVersion && ReadPart(items, kDirectory, directory_, kAsFields)) {
        items_.Attach(items);
    }
}

bool Model3DDirectoryReader::Next(ComPtr<IStorage>& item, std::wstring& m3dName) {
    if (!items_.NextStorage(item)) return false;
    // An item that the directory does not list gets an empty name.
    m3dName = directory_[items_.GetName()];
    return true;
}

}  // namespace fixtara
