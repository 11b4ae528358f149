// One article of a product, or one of its parts: a luminaire, an accessory, a pylon, a jib. Metres and degrees.
#pragma once

#include <memory>
#include <string>

#include "emission/placement.h"
#include "foundation/eulumdat_impl.h"
#include "foundation/persistent_object.h"
#include "foundation/storage/child_list.h"
#include "product/model3d/descriptors.h"
#include "product/user_property_methods.h"

namespace fixtara {

// Keeps one set of fields behind several interfaces. The EULUMDAT methods are a view of the same
// data: names go to the article texts of the neutral language, dimensions to the body size, and
// the type is worked out from the shape. A change made through one interface therefore shows in
// the others. Most properties come in two overloads, one typed and one for VARIANT or IDispatch,
// which share their field and their checks. Downwards the item holds its emitters, child items and
// model; upwards it only links to its product and parent.
class CDataItem final : public PlacementMethods<UserPropertyMethods<
                            LookupCode::PassedOn,
                            PersistentObject<DataItem, IDataItem7, IDataItemDisp7, IEulumdatImpl, IDataItemInternal>>> {
public:
    CDataItem() : PlacementMethods(Version{1, 10}) {}

    // What it is.
    STDMETHODIMP get_Type(long* out) noexcept override { return Get(type_, out); }
    // The argument's type alone tells this from put_Type(LDTType): a long sets the kind of
    // article, an LDTType replaces the body shape. A cast at the call therefore changes which
    // field is written.
    STDMETHODIMP put_Type(long value) noexcept override { return Put(type_, value, {DT_NONE, DT_JIB}); }
    STDMETHODIMP get_ArticleID(long* out) noexcept override { return Get(articleId_, out); }
    STDMETHODIMP put_ArticleID(long value) noexcept override { return Put(articleId_, value); }
    STDMETHODIMP get_Color(long* out) noexcept override { return Get(color_, out); }
    STDMETHODIMP put_Color(long value) noexcept override { return Put(color_, value); }
    STDMETHODIMP get_IncludedInMeasurement(long* out) noexcept override { return Get(includedInMeasurement_, out); }
    STDMETHODIMP put_IncludedInMeasurement(long value) noexcept override { return Put(includedInMeasurement_, value); }
    STDMETHODIMP get_Manufacturer(BSTR* out) noexcept override { return GetText(manufacturer_, out); }
    STDMETHODIMP put_Manufacturer(BSTR value) noexcept override { return PutManufacturer(manufacturer_, value); }
    STDMETHODIMP get_Description(short language, BSTR* out) noexcept override {
        // The pointer to member picks the text within the set that belongs to the language, so one
        // pair of methods in the container serves all five texts.
        return texts_.GetTextField(&Texts::description, language, out);
    }
    STDMETHODIMP put_Description(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::description, language, text, EmptyText::NullRefused);
    }
    STDMETHODIMP get_ArticleName(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::articleName, language, out);
    }
    STDMETHODIMP put_ArticleName(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::articleName, language, text, EmptyText::NullRefused);
    }
    STDMETHODIMP get_ArticleNo(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::articleNo, language, out);
    }
    STDMETHODIMP put_ArticleNo(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::articleNo, language, text, EmptyText::NullRefused);
    }
    STDMETHODIMP get_OrderNo(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::orderNo, language, out);
    }
    STDMETHODIMP put_OrderNo(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::orderNo, language, text, EmptyText::NullRefused);
    }
    STDMETHODIMP get_AdvertisementText(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::advertisementText, language, out);
    }
    STDMETHODIMP put_AdvertisementText(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::advertisementText, language, text, EmptyText::NullRefused);
    }
    STDMETHODIMP get_AvailableLanguages(VARIANT* out) noexcept override { return texts_.GetAvailableLanguages(out); }

    // Its body. A size is width, length and height.
    STDMETHODIMP get_Shape3D(long* out) noexcept override { return Get(shape3D_, out); }
    STDMETHODIMP put_Shape3D(long value) noexcept override {
        // A shape is a single bit, so that a combination of two shapes is refused.
        return PutIf(IsOneOfBits(value, SC3_HORIZONTAL_CONE_X), shape3D_, value);
    }
    STDMETHODIMP get_Size(tagVec3D* out) noexcept override { return Get(size_, out); }
    STDMETHODIMP get_Size(VARIANT* out) noexcept override { return GetVector(size_, out); }
    // Both overloads pass the same test, so a size refused as a structure is refused as a VARIANT
    // too. The other vectors follow this pattern, each with its own test.
    STDMETHODIMP put_Size(tagVec3D* value) noexcept override { return PutVector(size_, value, IsBodySize); }
    STDMETHODIMP put_Size(VARIANT value) noexcept override { return PutVector(size_, value, IsBodySize); }

    // The same in the coordinates of its model, relative to its parent.
    STDMETHODIMP get_SizeM3D(tagVec3D* out) noexcept override { return Get(sizeM3D_, out); }
    // A field of its own: putting the body size does not change the model's size, nor the other
    // way round.
    STDMETHODIMP get_SizeM3D(VARIANT* out) noexcept override { return GetVector(sizeM3D_, out); }
    STDMETHODIMP put_SizeM3D(tagVec3D* value) noexcept override { return PutVector(sizeM3D_, value, IsBodySize); }
    STDMETHODIMP put_SizeM3D(VARIANT value) noexcept override { return PutVector(sizeM3D_, value, IsBodySize); }
    STDMETHODIMP get_RotationM3D(tagVec3D* out) noexcept override { return Get(rotationM3D_, out); }
    STDMETHODIMP get_RotationM3D(VARIANT* out) noexcept override { return GetVector(rotationM3D_, out); }
    STDMETHODIMP put_RotationM3D(tagVec3D* value) noexcept override {
        return PutVector(rotationM3D_, value, IsRotation);
    }
    STDMETHODIMP put_RotationM3D(VARIANT value) noexcept override { return PutVector(rotationM3D_, value, IsRotation); }
    STDMETHODIMP get_PositionM3D(tagVec3D* out) noexcept override { return Get(positionM3D_, out); }
    STDMETHODIMP get_PositionM3D(VARIANT* out) noexcept override { return GetVector(positionM3D_, out); }
    STDMETHODIMP put_PositionM3D(tagVec3D* value) noexcept override {
        return PutVector(positionM3D_, value, IsPosition);
    }
    STDMETHODIMP put_PositionM3D(VARIANT value) noexcept override { return PutVector(positionM3D_, value, IsPosition); }
    STDMETHODIMP get_AbsolutePositionM3D(tagVec3D* out) noexcept override;
    // Only the overload with the structure works the position out. This one answers E_NOTIMPL and
    // leaves `out` unwritten.
    STDMETHODIMP get_AbsolutePositionM3D(VARIANT*) noexcept override { return E_NOTIMPL; }

    // Its joints.
    STDMETHODIMP get_Rotatable(long* out) noexcept override { return Get(rotatable_, out); }
    STDMETHODIMP put_Rotatable(long value) noexcept override { return Put(rotatable_, value); }
    // Joints 0, 1 and 2 are the axes X, Y and Z. All twelve methods here rely on that order.
    STDMETHODIMP get_XAxisRotateParams(tagAxisRotateParameters* out) noexcept override { return Get(joints_[0], out); }
    STDMETHODIMP get_XAxisRotateParams(VARIANT* out) noexcept override { return GetAxis(joints_[0], out); }
    STDMETHODIMP put_XAxisRotateParams(tagAxisRotateParameters* value) noexcept override {
        return PutAxis(joints_[0], value);
    }
    // A VARIANT is converted first and then takes the same path as the structure, with the same
    // limits on the angles.
    STDMETHODIMP put_XAxisRotateParams(VARIANT value) noexcept override { return PutAxis(joints_[0], value); }
    STDMETHODIMP get_YAxisRotateParams(tagAxisRotateParameters* out) noexcept override { return Get(joints_[1], out); }
    STDMETHODIMP get_YAxisRotateParams(VARIANT* out) noexcept override { return GetAxis(joints_[1], out); }
    STDMETHODIMP put_YAxisRotateParams(tagAxisRotateParameters* value) noexcept override {
        return PutAxis(joints_[1], value);
    }
    STDMETHODIMP put_YAxisRotateParams(VARIANT value) noexcept override { return PutAxis(joints_[1], value); }
    STDMETHODIMP get_ZAxisRotateParams(tagAxisRotateParameters* out) noexcept override { return Get(joints_[2], out); }
    STDMETHODIMP get_ZAxisRotateParams(VARIANT* out) noexcept override { return GetAxis(joints_[2], out); }
    STDMETHODIMP put_ZAxisRotateParams(tagAxisRotateParameters* value) noexcept override {
        return PutAxis(joints_[2], value);
    }
    STDMETHODIMP put_ZAxisRotateParams(VARIANT value) noexcept override { return PutAxis(joints_[2], value); }
    STDMETHODIMP get_RotationOrder(long* out) noexcept override { return Get(rotationOrder_, out); }
    STDMETHODIMP get_RotationOrder(tagJointRotationOrder* out) noexcept override {
        // The order is kept as a long and cast on the way out, so this overload and the one above
        // cannot disagree.
        return Get(static_cast<tagJointRotationOrder>(rotationOrder_), out);
    }
    STDMETHODIMP put_RotationOrder(tagJointRotationOrder value) noexcept override { return Put(rotationOrder_, value); }
    // Answers the effective mode and not just the item's own flag: a nested item reports 1 even if
    // SetAdvancedJointMode was never called on it.
    STDMETHODIMP get_UseAdvancedJointMode(long* out) noexcept override { return Get(UsesAdvancedJointMode(), out); }
    STDMETHODIMP SetAdvancedJointMode() noexcept override;

    // Its light emitting objects, of normal and of emergency operation.
    STDMETHODIMP get_NrLightEmittingObj(long* out) noexcept override { return GetCount(normal_, out); }
    STDMETHODIMP get_LightEmittingObj(long index, ILightEmittingObj** out) noexcept override {
        return normal_.Get(index, out);
    }
    // Same list and same index as the typed overload; only the interface handed out differs.
    STDMETHODIMP get_LightEmittingObj(long index, IDispatch** out) noexcept override { return normal_.Get(index, out); }
    STDMETHODIMP AddLightEmittingObj(ILightEmittingObj* emitter) noexcept override {
        // Both overloads pass their pointer on as IUnknown, so a single AddEmitter serves them.
        // The list given tells normal from emergency operation.
        return AddEmitter(normal_, emitter);
    }
    STDMETHODIMP AddLightEmittingObj(IDispatch* emitter) noexcept override { return AddEmitter(normal_, emitter); }
    STDMETHODIMP RemoveLightEmittingObj(long index) noexcept override { return RemoveEmitter(normal_, index); }
    STDMETHODIMP get_NrEmergencyLightEmittingObj(long* out) noexcept override { return GetCount(emergency_, out); }
    // The emergency emitters are numbered on their own, so index 0 here is not the emitter with
    // index 0 of normal operation.
    STDMETHODIMP get_EmergencyLightEmittingObj(long index, ILightEmittingObj** out) noexcept override {
        return emergency_.Get(index, out);
    }
    STDMETHODIMP get_EmergencyLightEmittingObj(long index, IDispatch** out) noexcept override {
        return emergency_.Get(index, out);
    }
    STDMETHODIMP AddEmergencyLightEmittingObj(ILightEmittingObj* emitter) noexcept override {
        return AddEmitter(emergency_, emitter);
    }
    STDMETHODIMP AddEmergencyLightEmittingObj(IDispatch* emitter) noexcept override {
        return AddEmitter(emergency_, emitter);
    }
    STDMETHODIMP RemoveEmergencyLightEmittingObj(long index) noexcept override {
        return RemoveEmitter(emergency_, index);
    }
    STDMETHODIMP LoadFile(BSTR path) noexcept override;

    // The items that it carries.
    STDMETHODIMP get_NrDataItems(long* out) noexcept override { return GetCount(children_, out); }
    STDMETHODIMP get_DataItem(long index, IDataItem** out) noexcept override { return children_.Get(index, out); }
    STDMETHODIMP get_DataItem(long index, IDispatch** out) noexcept override { return children_.Get(index, out); }
    STDMETHODIMP AddDataItem(IDataItem* item) noexcept override { return AddChild(item); }
    STDMETHODIMP AddDataItem(IDispatch* item) noexcept override { return AddChild(item); }
    // Taken straight out of the list, whereas emitters are removed through RemoveEmitter.
    STDMETHODIMP RemoveDataItem(long index) noexcept override { return children_.Remove(index); }

    // Its owners.
    STDMETHODIMP get_index(long* out) noexcept override { return Get(index_, out); }
    // A negative index is refused, so the initial -1 cannot be put back through this property.
    STDMETHODIMP put_index(long value) noexcept override { return Put(index_, value, kNotNegative); }
    STDMETHODIMP get_Product(IProduct** out) noexcept override { return HandOut(product_.Get(), out); }
    STDMETHODIMP get_Product(IDispatch** out) noexcept override { return HandOut(product_.Get(), out); }
    STDMETHODIMP put_Product(IProduct* product) noexcept override;
    STDMETHODIMP get_DataItemParent(IDataItem** out) noexcept override { return HandOut(parent_.Get(), out); }
    STDMETHODIMP get_DataItemParent(IDispatch** out) noexcept override { return HandOut(parent_.Get(), out); }
    STDMETHODIMP put_DataItemParent(IDataItem* parent) noexcept override;
    STDMETHODIMP get_IsDataItemChild(long* out) noexcept override { return Get(parent_.Get() != nullptr, out); }
    // The exact opposite of IsDataItemChild. It looks at the parent only, so an item that has
    // neither parent nor product also answers 1.
    STDMETHODIMP get_IsProductChild(long* out) noexcept override { return Get(parent_.Get() == nullptr, out); }
    STDMETHODIMP get_NestingIdentifier(BSTR* out) noexcept override;

    // Its 3D model.
    STDMETHODIMP get_M3DName(BSTR* out) noexcept override { return GetText(m3dName_, out); }
    // Null counts as an empty text here, unlike in the article texts, which are put with
    // NullRefused.
    STDMETHODIMP put_M3DName(BSTR value) noexcept override { return PutText(m3dName_, value ? value : L""); }
    STDMETHODIMP HasModel3D(long* out) noexcept override { return Get(model_ != nullptr, out); }
    STDMETHODIMP HasDataItemDescr(long* out) noexcept override {
        // The model is tested before its class is asked for, since there may be none. An item can
        // have a model and still answer 0 here, when the model is of another class.
        return Get(model_ && model_->GetClassID() == CDataItemDescr::kClassId, out);
    }
    STDMETHODIMP get_Model3DFilename(BSTR* out) noexcept override;
    STDMETHODIMP LoadModel3D(BSTR path) noexcept override;
    STDMETHODIMP LoadModel3DFromSafearray(VARIANT* bytes) noexcept override;
    STDMETHODIMP ReplaceModel3DDescr(IStorage* storage) noexcept override;
    STDMETHODIMP SaveModel3D(BSTR path) noexcept override;
    STDMETHODIMP SaveModel3DDescr(IStorage* storage) noexcept override;
    STDMETHODIMP SaveModel3DToStream(IStream* stream) noexcept override { return SaveSATVolumeToStream(stream); }
    HRESULT SaveSATVolumeToStream(IUnknown* stream) noexcept;

    // Its share of the EULUMDAT view.
    STDMETHODIMP get_Type(LDTType* out) noexcept override;
    STDMETHODIMP put_Type(LDTType type) noexcept override;
    STDMETHODIMP get_LumName(BSTR* out) noexcept override { return get_ArticleName(kNeutralLanguage, out); }
    STDMETHODIMP put_LumName(BSTR text) noexcept override { return put_ArticleName(kNeutralLanguage, text); }
    STDMETHODIMP get_LumNr(BSTR* out) noexcept override { return get_ArticleNo(kNeutralLanguage, out); }
    STDMETHODIMP put_LumNr(BSTR text) noexcept override { return put_ArticleNo(kNeutralLanguage, text); }
    // Length is the Y component, width is X and height is Z, in millimetres outside and metres
    // inside: a length of 1200 is kept as 1.2 in m_Y. Getter and setter have to name the same
    // component.
    STDMETHODIMP get_Length(double* out) noexcept override { return GetMillimetres(size_.m_Y, out); }
    STDMETHODIMP put_Length(double value) noexcept override { return PutMillimetres(size_.m_Y, value); }
    // A round body reads as width 0, while m_X keeps its real extent. Code that needs the diameter
    // has to read the length or get_Size.
    STDMETHODIMP get_Width(double* out) noexcept override { return GetMillimetres(LooksRound() ? 0 : size_.m_X, out); }
    STDMETHODIMP put_Width(double value) noexcept override { return PutMillimetres(size_.m_X, value); }
    STDMETHODIMP get_Height(double* out) noexcept override { return GetMillimetres(size_.m_Z, out); }
    STDMETHODIMP put_Height(double value) noexcept override { return PutMillimetres(size_.m_Z, value); }
    STDMETHODIMP get_EtaBelow(double* out) noexcept override { return Get(etaBelow_, out); }
    STDMETHODIMP put_EtaBelow(double value) noexcept override { return Put(etaBelow_, value); }
    // Belongs after the last of the import's setters, because it judges shape, width and length
    // together. Called earlier, it could copy a length that has not been written yet.
    STDMETHODIMP CompleteImport() noexcept override;

private:
    using EmitterList = ChildList<ILightEmittingObj2>;

    // The texts of one language. A further text needs a member here and a pair of methods above
    // that name it.
    struct Texts {
        std::wstring description, articleName, articleNo, orderNo, advertisementText;

        void Describe(const XMLAttributes& xml);
    };

    // The state from which each of the three joints starts.
    static constexpr tagAxisRotateParameters kFixedAxis{0, -180, 180, 0, 0};

    static HRESULT GetAxis(const tagAxisRotateParameters& field, VARIANT* out) noexcept;
    // Holds the checks for both forms; a null pointer gives E_POINTER and the field stays as it
    // was.
    static HRESULT PutAxis(tagAxisRotateParameters& field, const tagAxisRotateParameters* value) noexcept;
    static HRESULT PutAxis(tagAxisRotateParameters& field, const VARIANT& value) noexcept;
    bool UsesAdvancedJointMode() const noexcept;
    // The answer depends on the product's reference plane as well as on the shape: an upright
    // cylinder is round on a ceiling but not on a wall. The same item can thus read as width 0 in
    // one product and with its true width in another.
    bool LooksRound() const noexcept;

    // Either list is enough, so an item with emergency emitters alone counts as having emitters.
    bool HasEmitters() const noexcept { return !normal_.empty() || !emergency_.empty(); }
    void AdoptEmitter(const EmitterList& list, ILightEmittingObj2* emitter) noexcept;
    HRESULT AddEmitter(EmitterList& list, IUnknown* emitter) noexcept;
    HRESULT RemoveEmitter(EmitterList& list, long index) noexcept;
    void AdoptChild(IDataItem7* child) noexcept;
    HRESULT AddChild(IUnknown* item) noexcept;

    // Takes the model over by value, so the caller has to move its pointer in and is left without
    // one.
    void ApplyModel3D(std::unique_ptr<CModel3DDescrBase> model) noexcept;
    // Const for the item: what it changes is the emitter it is given, not a member here.
    void ApplyModel3DToLeo(ILightEmittingObj2& emitter, const LightEmittingObjData& data, bool single) const noexcept;

    void Serialize(CArchiveBase& archive) override;
    void LoadElements(IStorage* storage) override;
    void SaveElements(IStorage* storage, BOOL sameAsLoad) override;
    void LoadModel(IStorage* owner);
    void SaveModel(IStorage* owner);
    void Describe(const XMLAttributes& xml);
    XMLNode ExportXMLNode(const XMLNode& parent) override;
    void ImportXMLNode(const XMLNode& element) override;
    void ImportEmitterXML(const XMLNode& element);
    void ImportChildXML(const XMLNode& element);
    void ImportModelXML(const XMLNode& element);

    long type_ = DT_NONE, articleId_ = 0, color_ = 0x808080, includedInMeasurement_ = 1;
    std::wstring manufacturer_;
    CLanguagePropertyContainerBase<Texts> texts_;
    double etaBelow_ = 100;  // In percent. Only an import sets it, and it is not stored.

    // Until a shape is put, the item is neither round nor a box, so its EULUMDAT type reads as a
    // point without rotational symmetry and its width is given as it is.
    long shape3D_ = SC3_NONE;
    tagVec3D size_{}, sizeM3D_{}, rotationM3D_{}, positionM3D_{};
    // Separate from the joints: putting `rotatable_` leaves their limits alone, and putting limits
    // does not make the item rotatable.
    long rotatable_ = 0, rotationOrder_ = RotationOrderZXY;
    RotateParams joints_{kFixedAxis, kFixedAxis, kFixedAxis};
    // Only the item's own share of the mode. Ask UsesAdvancedJointMode for the effective answer,
    // which also counts the product, a parent and children.
    bool advancedJointMode_ = false;

    std::wstring m3dName_;
    // Null when the item has no model, so each use has to test it first, as HasDataItemDescr does.
    std::unique_ptr<CModel3DDescrBase> model_;

    EmitterList normal_, emergency_;
    // Held as IDataItem7, so that SetAdvancedJointMode can be called on each child without asking
    // for another interface.
    ChildList<IDataItem7> children_;

    // Stays -1 until an index is put, and the nesting identifier would then end in "-1".
    long index_ = -1;
    // Either link may be empty. Without a product the item counts as mounted on a ceiling; without
    // a parent its absolute position is its own.
    BackLink<IProduct> product_;
    BackLink<IDataItem> parent_;
};

}  // namespace fixtara
