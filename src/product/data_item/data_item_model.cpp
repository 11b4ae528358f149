/*
 * Takes a 3D model into the item and writes it out again. The loading methods build the model
 * completely and then hand it to ApplyModel3D, which copies joints, transformation and size into
 * the item's own fields and places the emitters on the model's surfaces. A load that fails
 * therefore leaves the current model and fields alone. The save methods only read model_.
 */
#include "product/data_item/data_item.h"

#include "foundation/constants.h"
#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/global_storage.h"

namespace fixtara {
namespace {

bool IsTurned(const tagVec3D& rotation) noexcept {
    constexpr double kSmallestTurn = 1e-5;
    // One axis is enough, in either direction: (0, 0, -0.5) is turned, (0.000004, 0, 0) is not.
    return std::max({std::abs(rotation.m_X), std::abs(rotation.m_Y), std::abs(rotation.m_Z)}) >= kSmallestTurn;
}

// Size and shape are only filled in. A value that the object refuses stays as it was.
void PlaceOnSurface(ILightEmittingObj2& emitter, const LightEmittingSurface& surface, const tagVec3D& origin) noexcept {
    TransformationData wanted{surface.Size, origin + surface.Position, surface.Rotation};
    tagVec3D size{};
    emitter.get_Size(&size);
    // Only a size that is near zero both ways is replaced: 0.6 by 0 stays.
    if (IsNearZero(size.m_X) && IsNearZero(size.m_Y)) emitter.put_Size(&wanted.Size);
    emitter.put_Position(&wanted.Position);
    if (surface.UseRotationInM3D && IsTurned(wanted.Rotation)) emitter.put_Rotation(&wanted.Rotation);
    // Stays SC2_NONE if the getter writes nothing, and the surface's shape is then used.
    long shape = SC2_NONE;
    emitter.get_Shape2D(&shape);
    if (shape == SC2_NONE) emitter.put_Shape2D(surface.Shape2D);
}

}  // namespace

// `model` must not be null. Parts that the model lacks leave the item's fields as they are.
void CDataItem::ApplyModel3D(std::unique_ptr<CModel3DDescrBase> model) noexcept {
    model_ = std::move(model);
    if (const RotateParams* joints = model_->GetRotateParams()) {
        joints_ = *joints;
        rotatable_ = std::ranges::any_of(joints_, &tagAxisRotateParameters::bIsRotatable);
    }
    // Must come before the emitters, because ApplyModel3DToLeo reads positionM3D_.
    if (const auto& transformation = model_->Transformation) {
        positionM3D_ = transformation->Position;
        rotationM3D_ = transformation->Rotation;
    }
    if (const auto& data = model_->Emitters) {
        size_ = data->Size;
        // Counts both lists: one normal and one emergency object make two, and then the names
        // decide.
        const bool single = data->Surfaces.size() == 1 && normal_.size() + emergency_.size() == 1;
        for (ILightEmittingObj2* emitter : normal_) ApplyModel3DToLeo(*emitter, *data, single);
        for (ILightEmittingObj2* emitter : emergency_) ApplyModel3DToLeo(*emitter, *data, single);
    }
}

// One object and one surface belong together whatever their names.
void CDataItem::ApplyModel3DToLeo(ILightEmittingObj2& emitter, const LightEmittingObjData& data,
                                  bool single) const noexcept {
    Bstr name;
    emitter.get_Name(name.Receive());
    // With positionM3D_ (0, 0, 0.5), a surface at (0.1, 0, 0) puts the object at (0.1, 0, 0.5),
    // but in advanced joint mode at (0.1, 0, 0).
    const tagVec3D origin = UsesAdvancedJointMode() ? tagVec3D{} : positionM3D_;
    for (const LightEmittingSurface& surface : data.Surfaces) {
        // Surfaces that share the name are applied in turn, so a later one overwrites the
        // position.
        if (single || surface.Name == name.View()) PlaceOnSurface(emitter, surface, origin);
    }
}

STDMETHODIMP CDataItem::get_Model3DFilename(BSTR* out) noexcept {
    return GetResult(out, [&] {
        Require(model_ != nullptr, E_FAIL);
        std::wstring name = model_->GetModelAttribute(CModel3DDescrBase::kOriginalFilename);
        Require(!name.empty(), E_FAIL);
        return name;
    });
}

STDMETHODIMP CDataItem::LoadModel3D(BSTR path) noexcept {
    return Guard([&] {
        auto model = std::make_unique<CModel3DDescr>();
        model->LoadFromPath(path);
        ApplyModel3D(std::move(model));
    });
}

STDMETHODIMP CDataItem::LoadModel3DFromSafearray(VARIANT* bytes) noexcept {
    return Guard([&] { return ReplaceModel3DDescr(CGlobalStorage::FromSafeArray(bytes).OpenDocfile()); });
}

STDMETHODIMP CDataItem::ReplaceModel3DDescr(IStorage* storage) noexcept {
    if (!storage) return E_INVALIDARG;
    return Guard([&] {
        auto model = CreateModel3DDescrFromStorage(storage);
        // Unlike LoadModel, this has no fallback to CModel3DDescr: a storage that yields no model
        // is refused.
        Require(model != nullptr, E_FAIL);
        ApplyModel3D(std::move(model));
    });
}

STDMETHODIMP CDataItem::SaveModel3D(BSTR path) noexcept {
    if (IsEmpty(path)) return E_INVALIDARG;
    return model_ ? Guard([&] { model_->SaveToPath(path); }) : kFileNotFound;
}

STDMETHODIMP CDataItem::SaveModel3DDescr(IStorage* storage) noexcept {
    if (!storage) return E_INVALIDARG;
    return model_ ? Guard([&] { SaveBalanced(storage, [&](IStorage* staged) { model_->Save(staged); }); })
                  : kFileNotFound;
}

HRESULT CDataItem::SaveSATVolumeToStream(IUnknown* stream) noexcept {
    if (!stream) return E_INVALIDARG;
    if (!model_ || !model_->Volume) return STG_E_CANTSAVE;
    return Guard([&] { WriteAllBytes(As<IStream>(stream), *model_->Volume); });
}

}  // namespace fixtara
