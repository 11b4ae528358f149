// One luminous area of a luminaire, with its light distribution and its lamps. Metres and degrees.
#pragma once

#include <array>
#include <string>

#include "emission/eulumdat/output_methods.h"
#include "emission/light_emitting_obj/lamp_selection.h"
#include "emission/placement.h"
#include "foundation/arrays/counted_array.h"
#include "foundation/persistent_object.h"
#include "foundation/storage/child_list.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/text_file.h"

namespace fixtara {

// The same fields are seen through two faces. The object's own properties are in metres, while the
// EULUMDAT view, with names such as LumLength, gives millimetres: put_LumLength(600) leaves 0.6 in
// size_.m_Y, and get_Size then shows it. What the EULUMDAT view needs beyond the name, the area
// and the lamps goes through EulumdatForwarder, and the symmetry is asked of the photometric
// object. A change to a field must therefore suit both faces, as well as Serialize and the XML
// methods.
class CLightEmittingObj final
    : public PlacementMethods<EulumdatOutputMethods<PersistentObject<
          LightEmittingObj, ILightEmittingObj7, ILightEmittingObjDisp7, CPersistFileBase, EulumdatForwarder>>> {
public:
    // The 10 is a whole minor number, so 1.10 comes after 1.5. It matches the last step in
    // Serialize; a new stored field needs a higher version here and its own step at the end there.
    CLightEmittingObj() : PlacementMethods(Version{1, 10}) {}

    // What it is.
    STDMETHODIMP get_Name(BSTR* out) noexcept override { return GetText(name_, out); }
    // The text is trimmed before it is kept, so what is read back can differ from what was put.
    // put_LumName ends here too.
    STDMETHODIMP put_Name(BSTR value) noexcept override { return PutTrimmed(name_, value); }
    STDMETHODIMP get_DisplayName(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::displayName, language, out);
    }
    STDMETHODIMP put_DisplayName(short language, BSTR text) noexcept override {
        // An empty text is refused here, unlike in put_Name, where no such rule is passed on.
        return texts_.SetTextField(&Texts::displayName, language, text, EmptyText::Refused);
    }
    STDMETHODIMP get_ID(long* out) noexcept override { return Get(id_, out); }
    STDMETHODIMP put_ID(long value) noexcept override { return Put(id_, value); }
    STDMETHODIMP get_IsEmergency(long* out) noexcept override { return Get(isEmergency_, out); }
    STDMETHODIMP put_IsEmergency(long value) noexcept override { return Put(isEmergency_, value); }
    STDMETHODIMP get_LumDistType(long* out) noexcept override { return Get(lumDistType_, out); }
    STDMETHODIMP put_LumDistType(long value) noexcept override {
        // The types are bit values, not a running number, hence a test on bits in place of a
        // range. If it fails, the old type stays.
        return PutIf(IsOneOfBits(value, LDT_FLOODLIGHT), lumDistType_, value);
    }
    STDMETHODIMP get_DimValue(double* out) noexcept override { return Get(dimValue_, out); }
    // The scale runs from 0 to 100 and not from 0 to 1, so half is 50; 0.5 would be accepted and
    // mean almost nothing.
    STDMETHODIMP put_DimValue(double value) noexcept override { return Put(dimValue_, value, {0, 100}); }
    STDMETHODIMP get_StandbyPower(double* out) noexcept override { return Get(standbyPower_, out); }
    STDMETHODIMP put_StandbyPower(double value) noexcept override { return Put(standbyPower_, value); }
    STDMETHODIMP get_ChargingPower(double* out) noexcept override { return Get(chargingPower_, out); }
    STDMETHODIMP put_ChargingPower(double value) noexcept override { return Put(chargingPower_, value); }
    // Derived at each call: a standby power of 0.5 and a charging power of 1.5 give 2. There is no
    // field that could get out of step with the two.
    STDMETHODIMP get_ParasiticPower(double* out) noexcept override { return Get(standbyPower_ + chargingPower_, out); }
    // A sum cannot be split into its two parts, so the value is accepted and dropped. To change
    // the result, put the standby or the charging power.
    STDMETHODIMP put_ParasiticPower(double) noexcept override { return S_OK; }
    STDMETHODIMP get_MissingValues(long* out) noexcept override;
    // Missing values are worked out from the lamps and sizes whenever they are asked for, so a put
    // has nothing to store and merely succeeds.
    STDMETHODIMP put_MissingValues(long) noexcept override { return S_OK; }

    // Its shape, and how far it may be turned. The size is width, length and height.
    STDMETHODIMP get_Shape2D(long* out) noexcept override { return Get(shape2D_, out); }
    // The bounds are the rectangle and the circle; SC2_NONE is what a new object starts with.
    // Changing the shape here does not touch the size.
    STDMETHODIMP put_Shape2D(long value) noexcept override { return Put(shape2D_, value, {SC2_RECTANGLE, SC2_CIRCLE}); }
    STDMETHODIMP get_Size(tagVec3D* out) noexcept override { return Get(size_, out); }
    STDMETHODIMP get_Size(VARIANT* out) noexcept override { return GetVector(size_, out); }
    // Both forms of the setter use the same test. It sees the whole vector, so width, length and
    // height are taken or refused together.
    STDMETHODIMP put_Size(tagVec3D* value) noexcept override { return PutVector(size_, value, IsAreaSize); }
    STDMETHODIMP put_Size(VARIANT value) noexcept override { return PutVector(size_, value, IsAreaSize); }
    STDMETHODIMP get_HeightC0(double* out) noexcept override { return Get(heightC0_, out); }
    // There is one height for each of the C planes 0, 90, 180 and 270, in metres and not below
    // zero. The LumHeight methods share these fields: put_LumHeightC0(50) makes this one 0.05.
    STDMETHODIMP put_HeightC0(double value) noexcept override { return Put(heightC0_, value, kNotNegative); }
    STDMETHODIMP get_HeightC90(double* out) noexcept override { return Get(heightC90_, out); }
    STDMETHODIMP put_HeightC90(double value) noexcept override { return Put(heightC90_, value, kNotNegative); }
    STDMETHODIMP get_HeightC180(double* out) noexcept override { return Get(heightC180_, out); }
    STDMETHODIMP put_HeightC180(double value) noexcept override { return Put(heightC180_, value, kNotNegative); }
    STDMETHODIMP get_HeightC270(double* out) noexcept override { return Get(heightC270_, out); }
    STDMETHODIMP put_HeightC270(double value) noexcept override { return Put(heightC270_, value, kNotNegative); }
    STDMETHODIMP get_TiltMin(double* out) noexcept override { return Get(tiltMin_, out); }
    // Each angle is tested alone against kAnyTurn. Nothing here compares the minimum with the
    // maximum, so they can be put in either order, and keeping them in order is up to the caller.
    STDMETHODIMP put_TiltMin(double value) noexcept override { return Put(tiltMin_, value, kAnyTurn); }
    STDMETHODIMP get_TiltMax(double* out) noexcept override { return Get(tiltMax_, out); }
    STDMETHODIMP put_TiltMax(double value) noexcept override { return Put(tiltMax_, value, kAnyTurn); }
    STDMETHODIMP get_TiltDist(double* out) noexcept override { return Get(tiltDist_, out); }
    STDMETHODIMP put_TiltDist(double value) noexcept override { return Put(tiltDist_, value, kAnyTurn); }
    STDMETHODIMP get_RotMin(double* out) noexcept override { return Get(rotMin_, out); }
    STDMETHODIMP put_RotMin(double value) noexcept override { return Put(rotMin_, value, kAnyTurn); }
    STDMETHODIMP get_RotMax(double* out) noexcept override { return Get(rotMax_, out); }
    STDMETHODIMP put_RotMax(double value) noexcept override { return Put(rotMax_, value, kAnyTurn); }
    STDMETHODIMP get_RotDist(double* out) noexcept override { return Get(rotDist_, out); }
    STDMETHODIMP put_RotDist(double value) noexcept override { return Put(rotDist_, value, kAnyTurn); }
    STDMETHODIMP get_LVKRotation(double* out) noexcept override { return Get(lvkRotation_, out); }
    STDMETHODIMP put_LVKRotation(double value) noexcept override { return Put(lvkRotation_, value, kAnyTurn); }

    // Maintenance: a list of factors for each condition of the environment, parallel to the intervals.
    STDMETHODIMP get_MaintenanceLuminaireType(long* out) noexcept override {
        return Get(maintenanceLuminaireType_, out);
    }
    STDMETHODIMP put_MaintenanceLuminaireType(long value) noexcept override {
        return Put(maintenanceLuminaireType_, value);
    }
    STDMETHODIMP get_NrLuminaireMaintenanceIntervals(long* out) noexcept override { return GetCount(intervals_, out); }
    STDMETHODIMP get_LuminaireMaintenanceIntervals(long* count, double** values) noexcept override {
        // The block comes from the COM task allocator, and the caller has to free it with
        // CoTaskMemFree.
        return intervals_.CopyToTaskMem(count, values);
    }
    STDMETHODIMP put_LuminaireMaintenanceIntervals(long count, double* values) noexcept override {
        // The intervals are replaced without regard to the factors. The factor at place i belongs
        // to the interval at place i, so a caller who changes the number of intervals must also
        // put the factor lists again.
        return intervals_.Assign(count, values);
    }
    STDMETHODIMP get_LuminaireMaintenanceIntervals(VARIANT* out) noexcept override {
        return intervals_.CopyToVariant(out);
    }
    STDMETHODIMP put_LuminaireMaintenanceIntervals(VARIANT* values) noexcept override {
        return intervals_.Assign(values);
    }
    STDMETHODIMP get_NrLuminaireMaintenanceFactors(long* out) noexcept override {
        // The list of the first condition stands for the others here. They are put one by one and
        // may differ in length, so take the count that comes with a list when reading it.
        return GetCount(factors_[EC_VERY_CLEAN], out);
    }
    STDMETHODIMP get_LuminaireMaintenanceFactors(long condition, long* count, double** values) noexcept override;
    STDMETHODIMP put_LuminaireMaintenanceFactors(long condition, long count, double* values) noexcept override;
    STDMETHODIMP get_LuminaireMaintenanceFactors(long condition, VARIANT* out) noexcept override;
    STDMETHODIMP put_LuminaireMaintenanceFactors(long condition, VARIANT* values) noexcept override;
    STDMETHODIMP get_LuminaireMaintenanceFactor(long condition, double interval, double* out) noexcept override;

    // The lamps that it has, and those that would fit.
    STDMETHODIMP get_NrLampData(long* out) noexcept override { return GetCount(lamps_, out); }
    STDMETHODIMP get_LampData(long index, ILampData** out) noexcept override { return lamps_.Get(index, out); }
    STDMETHODIMP get_LampData(long index, IDispatch** out) noexcept override { return lamps_.Get(index, out); }
    STDMETHODIMP AddLampData(ILampData* lamp) noexcept override { return AddLamp(lamp); }
    // A null pointer is answered here. Otherwise AddLamp asks the object for ILampData, so both
    // forms end in the same list with the same link to this object.
    STDMETHODIMP AddLampData(IDispatch* lamp) noexcept override { return lamp ? AddLamp(lamp) : E_POINTER; }
    STDMETHODIMP RemoveLampData(long index) noexcept override { return lamps_.Remove(index); }
    STDMETHODIMP get_LampCanOverridePhotometry(long* out) noexcept override {
        return Get(lampCanOverridePhotometry_, out);
    }
    STDMETHODIMP put_LampCanOverridePhotometry(long value) noexcept override {
        return Put(lampCanOverridePhotometry_, value);
    }
    STDMETHODIMP get_LampUpdateFlags(long* out) noexcept override { return Get(lampUpdateFlags_, out); }
    STDMETHODIMP put_LampUpdateFlags(long value) noexcept override { return Put(lampUpdateFlags_, value); }
    STDMETHODIMP get_NrLampSelectionData(long* out) noexcept override { return GetCount(selection_, out); }
    STDMETHODIMP get_LampSelectionData(long* count, LampSelectionData** records) noexcept override {
        return selection_.CopyTo(count, records);
    }
    STDMETHODIMP put_LampSelectionData(long count, LampSelectionData* records) noexcept override {
        return selection_.Assign(count, records);
    }
    // Two records make 16 elements in this form, while the typed form gives a count of 2.
    STDMETHODIMP get_LampSelectionData(VARIANT* out) noexcept override { return selection_.CopyTo(out); }
    STDMETHODIMP put_LampSelectionData(VARIANT* fields) noexcept override { return selection_.Assign(fields); }

    // Its light. Unlike the photometric object, it takes degrees.
    STDMETHODIMP get_PhotometricObj(IPhotometricObj** out) noexcept override {
        // An object without photometry is a normal state, for instance when it is new, hence the
        // optional form, which get_DataItem does not use.
        return HandOutOptional(photometry_, out);
    }
    STDMETHODIMP get_PhotometricObj(IDispatch** out) noexcept override { return HandOutOptional(photometry_, out); }
    STDMETHODIMP put_PhotometricObj(IPhotometricObj* photometry) noexcept override;
    STDMETHODIMP put_PhotometricObj(IDispatch* photometry) noexcept override;
    STDMETHODIMP get_Luminance(double flux, double c, double gamma, double* out) noexcept override;
    STDMETHODIMP get_PositionIndex(double H, double T, double R, double* out) noexcept override;

    // The owner, and the filters that its product has for this object.
    STDMETHODIMP get_index(long* out) noexcept override { return Get(index_, out); }
    // The index is -1 until it is put. As negative values are refused, a put cannot bring that
    // state back.
    STDMETHODIMP put_index(long value) noexcept override { return Put(index_, value, kNotNegative); }
    STDMETHODIMP get_DataItem(IDataItem** out) noexcept override { return HandOut(dataItem_.Get(), out); }
    STDMETHODIMP get_DataItem(IDispatch** out) noexcept override { return HandOut(dataItem_.Get(), out); }
    STDMETHODIMP put_DataItem(IDataItem* item) noexcept override { return dataItem_.Put(item); }
    STDMETHODIMP get_NrAvailableFilter(long* out) noexcept override;
    STDMETHODIMP get_AvailableFilter(long index, IFilterObj** out) noexcept override;
    STDMETHODIMP get_AvailableFilter(long, IDispatch**) noexcept override { return E_NOTIMPL; }

    // Files and pictures. Its IPersistFile reads photometric text and writes EULUMDAT.
    STDMETHODIMP LoadFile(BSTR path) noexcept override;
    STDMETHODIMP LoadFromSafearray(VARIANT* bytes) noexcept override;
    // The open mode has no effect. A failed load leaves the earlier photometric object and lamps
    // in place, as CreatePhotometricObjFromFile restores them.
    STDMETHODIMP Load(LPCOLESTR path, DWORD) noexcept override { return LoadFile(const_cast<BSTR>(path)); }
    STDMETHODIMP Save(LPCOLESTR path, BOOL) noexcept override { return SaveFile(const_cast<BSTR>(path), 0); }
    STDMETHODIMP GetLVKPictureAsSafearray(long format, long size, VARIANT* out) noexcept override {
        // The base must be named: an unqualified call would look in this class first and find this
        // very method, not the one that takes a PictureFormat.
        return PlacementMethods::GetLVKPictureAsSafearray(static_cast<PictureFormat>(format), size, out);
    }

    // Its share of the EULUMDAT view: the name, the luminous area and the lamp sets.
    STDMETHODIMP put_Type(LDTType type) noexcept override;
    STDMETHODIMP get_LumName(BSTR* out) noexcept override { return get_Name(out); }
    STDMETHODIMP put_LumName(BSTR name) noexcept override;
    // The length is m_Y and the width m_X. An area of 1200 by 300 millimetres is kept as 1.2 in
    // m_Y and 0.3 in m_X; mixing them up would turn it by 90 degrees.
    STDMETHODIMP get_LumLength(double* out) noexcept override { return GetMillimetres(size_.m_Y, out); }
    STDMETHODIMP put_LumLength(double value) noexcept override { return PutMillimetres(size_.m_Y, value); }
    STDMETHODIMP get_LumWidth(double* out) noexcept override {
        // EULUMDAT marks a round area by a width of 0. A circle that holds 0.6 in both directions
        // is given as length 600 and width 0, and CompleteImport turns that back into a circle.
        return GetMillimetres(shape2D_ == SC2_CIRCLE ? 0 : size_.m_X, out);
    }
    // A width of 0 does not make a circle yet. That is left to CompleteImport, because the length
    // may still be to come.
    STDMETHODIMP put_LumWidth(double value) noexcept override { return PutMillimetres(size_.m_X, value); }
    STDMETHODIMP get_LumHeightC0(double* out) noexcept override { return GetMillimetres(heightC0_, out); }
    STDMETHODIMP put_LumHeightC0(double value) noexcept override { return PutMillimetres(heightC0_, value); }
    STDMETHODIMP get_LumHeightC90(double* out) noexcept override { return GetMillimetres(heightC90_, out); }
    STDMETHODIMP put_LumHeightC90(double value) noexcept override { return PutMillimetres(heightC90_, value); }
    STDMETHODIMP get_LumHeightC180(double* out) noexcept override { return GetMillimetres(heightC180_, out); }
    STDMETHODIMP put_LumHeightC180(double value) noexcept override { return PutMillimetres(heightC180_, value); }
    STDMETHODIMP get_LumHeightC270(double* out) noexcept override { return GetMillimetres(heightC270_, out); }
    STDMETHODIMP put_LumHeightC270(double value) noexcept override { return PutMillimetres(heightC270_, value); }
    // The lamp sets are the lamps themselves, so AddLampData raises this number, and a set number
    // is an index into lamps_.
    STDMETHODIMP get_NrStdEquipments(long* out) noexcept override { return GetCount(lamps_, out); }
    STDMETHODIMP put_NrStdEquipments(long count) noexcept override;
    STDMETHODIMP get_NrLamps(long set, long* out) noexcept override;
    STDMETHODIMP put_NrLamps(long set, long value) noexcept override;
    STDMETHODIMP get_LampType(long set, BSTR* out) noexcept override;
    STDMETHODIMP put_LampType(long set, BSTR value) noexcept override;
    STDMETHODIMP get_TotalFlux(long set, double* out) noexcept override;
    STDMETHODIMP put_TotalFlux(long set, double value) noexcept override;
    STDMETHODIMP get_LampColor(long set, BSTR* out) noexcept override;
    STDMETHODIMP put_LampColor(long set, BSTR value) noexcept override;
    STDMETHODIMP get_ColorIndex(long set, long* out) noexcept override;
    STDMETHODIMP put_ColorIndex(long set, long value) noexcept override;
    STDMETHODIMP get_TotalLoad(long set, double* out) noexcept override;
    STDMETHODIMP put_TotalLoad(long set, double value) noexcept override;
    STDMETHODIMP GetSymmetry(LDTSymmetry* out) noexcept override;
    STDMETHODIMP SetSymmetry(LDTSymmetry value) noexcept override {
        // The symmetry has no copy here. Without a photometric object, both reading and writing it
        // fail with E_FAIL.
        return photometry_ ? photometry_->put_Symmetry(value) : E_FAIL;
    }
    // To be called once length and width are in, as the shape follows from them. Loading a file or
    // a byte array does this itself.
    STDMETHODIMP CompleteImport() noexcept override;

private:
    // The texts of one language. Access goes through a pointer to the member, so a further text
    // needs a member, a line in Describe and a step in Serialize.
    struct Texts {
        std::wstring displayName;

        void Describe(const XMLAttributes& xml) { xml.Field(L"DisplayName", displayName); }
    };

    HRESULT AddLamp(IUnknown* lamp) noexcept;
    ComPtr<IProduct> OwningProduct() const;
    HRESULT AskFilterController(auto* out, auto&& ask) noexcept;
    HRESULT OnLampSet(long set, auto member, auto... arguments) const noexcept;
    void CreatePhotometricObjFromFile(CTextFile& file);
    void AdoptParasiticPower(double watts) noexcept;

    IUnknown* NeighbourTowards(Holder holder) const noexcept override;

    void Serialize(CArchiveBase& archive) override;
    void SerializeMaintenance(CArchiveBase& archive);
    void LoadElements(IStorage* storage) override;
    void SaveElements(IStorage* storage, BOOL sameAsLoad) override;
    void Describe(const XMLAttributes& xml);
    void ExportMaintenanceXML(const XMLNode& parent) const;
    void ImportMaintenanceXML(const XMLNode& element);
    XMLNode ExportXMLNode(const XMLNode& parent) override;
    void ImportXMLNode(const XMLNode& element) override;

    std::wstring name_;
    CLanguagePropertyContainerBase<Texts> texts_;
    long id_ = 0, isEmergency_ = 0, lumDistType_ = LDT_NONE;
    double dimValue_ = 100, standbyPower_ = 0, chargingPower_ = 0;

    long shape2D_ = SC2_NONE;
    // In metres: m_X is the width, m_Y the length and m_Z the height. An imported circle has its
    // diameter in both m_X and m_Y.
    tagVec3D size_{};
    double heightC0_ = 0, heightC90_ = 0, heightC180_ = 0, heightC270_ = 0;
    double tiltMin_ = 0, tiltMax_ = 0, tiltDist_ = 0, rotMin_ = 0, rotMax_ = 0, rotDist_ = 0, lvkRotation_ = 0;

    long maintenanceLuminaireType_ = LEO_UNDEF;
    CountedArray<double> intervals_;
    // The condition is the index, so the bound must follow the highest condition, which is
    // EC_DIRTY here. Files may hold more or fewer lists than this; SerializeMaintenance copes with
    // both.
    std::array<CountedArray<double>, EC_DIRTY + 1> factors_;

    ChildList<ILampData> lamps_;
    long lampCanOverridePhotometry_ = 1, lampUpdateFlags_ = LUF_REPLACE;
    LampSelectionList selection_;
    // Null when there is none. Put a new object in through put_PhotometricObj, which also sets its
    // link to this object; a plain assignment is enough just for putting back one that had been
    // linked before.
    ComPtr<IPhotometricObj> photometry_;

    long index_ = -1;
    // Empty until put_DataItem is called. OwningProduct then fails with E_FAIL, and put_Type
    // leaves the shape alone.
    BackLink<IDataItem> dataItem_;
};

}  // namespace fixtara
