/*
 * Loads and saves the item as a storage: its own fields in the contents stream, and the model,
 * emitters and children in elements beside it. Serialize runs in both directions, so one list of
 * fields fixes the order of the record. Loading adopts the emitters and children again, since the
 * item's record holds no such links.
 */
#include "product/data_item/data_item.h"

#include "product/data_item/nesting.h"

namespace fixtara {

constexpr wchar_t kModel[] = L"Model3D";
constexpr wchar_t kNormalPrefix[] = L"LightEmittingObj";
constexpr wchar_t kEmergencyPrefix[] = L"EmergencyLightEmittingObj";
constexpr wchar_t kChildPrefix[] = L"DataItem";

void CDataItem::Serialize(CArchiveBase& archive) {
    archive.Fields(manufacturer_, articleId_, color_, size_, rotation_, position_, type_, shape3D_);
    texts_.SerializeEntries(archive, &Texts::description, &Texts::articleName, &Texts::articleNo);
    // The first version not reached ends the record, so new fields belong at the end: at 1.6 the
    // user properties are the last thing read or written.
    if (!version_.Reaches(archive, {1, 5})) return;
    archive.Fields(rotatable_, includedInMeasurement_);
    texts_.SerializeTextsPart2(archive, &Texts::orderNo, &Texts::advertisementText);
    if (!version_.Reaches(archive, {1, 6})) return;
    userProperties_.SerializeEntries(archive);
    if (!version_.Reaches(archive, {1, 7})) return;
    archive.Fields(sizeM3D_, rotationM3D_, positionM3D_);
    if (!version_.Reaches(archive, {1, 8})) return;
    SerializeRotateParams(archive, joints_);
    if (archive.IsLoading() && archive.AtEnd()) return;  // The name came without a version of its own.
    archive.Fields(m3dName_);
    // The minor number is a whole number, so 1.10 comes after 1.8.
    if (version_.Reaches(archive, {1, 10})) archive.Fields(rotationOrder_);
}

void CDataItem::LoadElements(IStorage* storage) {
    const NestingLevel level;
    LoadFromContentsStream(storage);
    LoadModel(storage);
    normal_.LoadStorages(storage, kNormalPrefix, [&](auto* emitter) { AdoptEmitter(normal_, emitter); });
    emergency_.LoadStorages(storage, kEmergencyPrefix, [&](auto* emitter) { AdoptEmitter(emergency_, emitter); });
    children_.LoadStorages(storage, kChildPrefix, [&](auto* child) { AdoptChild(child); });
    // The type of a childless item follows the emitters that were really loaded: DT_LUMINAIRE
    // without an emitter becomes DT_NONE. With children the recorded type stands.
    if (children_.empty() && (HasEmitters() || type_ == DT_LUMINAIRE)) type_ = HasEmitters() ? DT_LUMINAIRE : DT_NONE;
}

// The model is not applied again: what it gave the item is in the record.
void CDataItem::LoadModel(IStorage* owner) {
    const auto storage = TryOpenSubStorage(owner, kModel);
    if (!storage) return;
    auto model = CreateModel3DDescrFromStorage(storage);
    if (!model) {
        model = std::make_unique<CModel3DDescr>();
        model->Load(storage);
    }
    model_ = std::move(model);
}

void CDataItem::SaveElements(IStorage* storage, BOOL sameAsLoad) {
    const NestingLevel level;
    // Stands outside the steps: if this throws, none of them is tried.
    SaveToContentsStream(storage);
    FirstFailure steps;
    steps.Run([&] { SaveModel(storage); });
    steps.Run([&] { normal_.SaveStorages(storage, kNormalPrefix, sameAsLoad); });
    steps.Run([&] { emergency_.SaveStorages(storage, kEmergencyPrefix, sameAsLoad); });
    steps.Run([&] { children_.SaveStorages(storage, kChildPrefix, sameAsLoad); });
    steps.Report();
}

void CDataItem::SaveModel(IStorage* owner) {
    // An element left from an earlier save would bring the dropped model back at the next load.
    if (!model_) return DestroyElements(owner, kModel);
    WriteSubStorage(owner, kModel, [&](IStorage* storage) { model_->Save(storage); });
}

}  // namespace fixtara
