// One measured light distribution: intensities in cd/klm over C planes and gamma angles in degrees.
#pragma once

#include <array>
#include <string>

#include "emission/eulumdat/output_methods.h"
#include "foundation/arrays/counted_array.h"
#include "foundation/persistent_object.h"
#include "foundation/text/strings.h"
#include "foundation/text/text_file.h"
#include "photometry/distribution/direct_ratio_tables.h"
#include "photometry/distribution/grid.h"

namespace fixtara {

// Holds two tables, intensities and luminances, over one shared pair of angle lists, together with
// peaks, dark band, quarter planes and lookup grid derived from them. Lists, tables and steps can
// be set in separate calls, so between calls they need not fit each other; the readers check sizes
// instead of relying on them. A new setter for angles, steps or values has to end in the matching
// follow-up function, or lookups go on with an old grid or dark band.
class CPhotometricObj final
    : public EulumdatOutputMethods<PersistentObject<PhotometricObj, IPhotometricObj3, IPhotometricObjDisp4,
                                                    CPersistStreamInitBase, EulumdatForwarder>> {
public:
    // 1.1 is the version from which Serialize includes the luminances.
    CPhotometricObj() : EulumdatOutputMethods(Version{1, 1}) {}

    // Texts and plain values.
    STDMETHODIMP get_Manufacturer(BSTR* out) noexcept override { return GetText(manufacturer_, out); }
    STDMETHODIMP put_Manufacturer(BSTR value) noexcept override { return PutManufacturer(manufacturer_, value); }
    STDMETHODIMP get_Name(BSTR* out) noexcept override { return GetText(name_, out); }
    STDMETHODIMP put_Name(BSTR value) noexcept override { return PutTrimmed(name_, value); }
    STDMETHODIMP get_MeasureProtocol(BSTR* out) noexcept override { return GetText(measureProtocol_, out); }
    STDMETHODIMP put_MeasureProtocol(BSTR value) noexcept override { return PutTrimmed(measureProtocol_, value); }
    STDMETHODIMP get_URL(BSTR* out) noexcept override { return GetText(url_, out); }
    STDMETHODIMP put_URL(BSTR value) noexcept override { return PutTrimmed(url_, value); }
    STDMETHODIMP get_Eta(double* out) noexcept override { return Get(eta_, out); }
    STDMETHODIMP put_Eta(double value) noexcept override { return Put(eta_, value, kNotNegative); }
    STDMETHODIMP get_EtaA(double* out) noexcept override { return Get(etaA_, out); }
    STDMETHODIMP get_EtaB(double* out) noexcept override { return Get(etaB_, out); }
    // Each of these two setters writes both shares, with the roles swapped. Setting A to 30 makes
    // B 70, and setting B to 60 afterwards makes A 40, so the last call decides.
    STDMETHODIMP put_EtaA(double value) noexcept override { return PutShare(etaA_, etaB_, value); }
    STDMETHODIMP put_EtaB(double value) noexcept override { return PutShare(etaB_, etaA_, value); }
    STDMETHODIMP get_Symmetry(long* out) noexcept override { return Get(symmetry_, out); }
    // Needs no follow-up, because LookUpWith reads the symmetry each time. For a lookup it matters
    // only whether the value is LDTSYM_ROTSYM.
    STDMETHODIMP put_Symmetry(long value) noexcept override { return Put(symmetry_, value); }
    STDMETHODIMP get_CF(double* out) noexcept override { return Get(cf_, out); }
    STDMETHODIMP put_CF(double value) noexcept override { return Put(cf_, value); }
    STDMETHODIMP get_MeasureTilt(double* out) noexcept override { return Get(measureTilt_, out); }
    STDMETHODIMP put_MeasureTilt(double value) noexcept override { return Put(measureTilt_, value); }
    STDMETHODIMP get_Drr(long index, double* out) noexcept override { return GetAtOrZero(drr_, index, out); }
    STDMETHODIMP put_Drr(long index, double value) noexcept override;

    // The angles. A count follows its list and cannot be set.
    STDMETHODIMP get_DeltaC(double* out) noexcept override { return Get(deltaC_, out); }
    STDMETHODIMP get_DeltaG(double* out) noexcept override { return Get(deltaG_, out); }
    // The grid is built with the step, so it is renewed at once. Whether the step agrees with the
    // angles is not checked until RecalcDerivedValues runs, for example after put_IValues.
    STDMETHODIMP put_DeltaC(double value) noexcept override { return StepsChanged(Put(deltaC_, value)); }
    STDMETHODIMP put_DeltaG(double value) noexcept override { return StepsChanged(Put(deltaG_, value)); }
    STDMETHODIMP get_NrCPlanes(long* out) noexcept override { return GetCount(planes_, out); }
    // Stores nothing. A count other than 0 is accepted, so a caller that announces the count
    // before the list is not stopped; 0 is refused, as PutList refuses it.
    STDMETHODIMP put_NrCPlanes(long count) noexcept override { return count == 0 ? E_INVALIDARG : S_OK; }
    STDMETHODIMP get_CPlane(long index, double* out) noexcept override { return GetAt(planes_, index, out); }
    STDMETHODIMP put_CPlane(long index, double value) noexcept override {
        // Every call searches the dark band and builds the grid again. To replace many planes,
        // put_CPlanes does this once.
        return AnglesChanged(PutAt(planes_, index, value));
    }
    STDMETHODIMP get_CPlanes(long* count, double** values) noexcept override {
        // The copy is in COM task memory, which the caller has to release.
        return planes_.CopyToTaskMem(count, values, E_FAIL);
    }
    STDMETHODIMP put_CPlanes(long count, double* values) noexcept override {
        return AnglesChanged(PutList(planes_, count, values));
    }
    STDMETHODIMP get_CPlanes(VARIANT* out) noexcept override { return planes_.CopyToVariant(out, E_FAIL); }
    // Goes straight to Assign, without the checks that PutList makes for the pointer form.
    STDMETHODIMP put_CPlanes(VARIANT* values) noexcept override { return AnglesChanged(planes_.Assign(values)); }
    STDMETHODIMP get_NrGAngles(long* out) noexcept override { return GetCount(gammas_, out); }
    STDMETHODIMP put_NrGAngles(long count) noexcept override { return count == 0 ? E_INVALIDARG : S_OK; }
    STDMETHODIMP get_GAngle(long index, double* out) noexcept override { return GetAt(gammas_, index, out); }
    STDMETHODIMP put_GAngle(long index, double value) noexcept override {
        return AnglesChanged(PutAt(gammas_, index, value));
    }
    STDMETHODIMP get_GAngles(long* count, double** values) noexcept override {
        return gammas_.CopyToTaskMem(count, values, E_FAIL);
    }
    STDMETHODIMP put_GAngles(long count, double* values) noexcept override {
        // The number of gammas is the row length of both tables, and the values are not rearranged
        // to fit. Going from 37 to 19 gammas moves the first cell of plane 1 from index 37 to 19,
        // so the tables have to be set again after such a change.
        return AnglesChanged(PutList(gammas_, count, values));
    }
    STDMETHODIMP get_GAngles(VARIANT* out) noexcept override { return gammas_.CopyToVariant(out, E_FAIL); }
    STDMETHODIMP put_GAngles(VARIANT* values) noexcept override { return AnglesChanged(gammas_.Assign(values)); }
    STDMETHODIMP get_NrHalfValueAngles(long* out) noexcept override { return GetCount(halfValues_, out); }
    // Ignored like the other counts, but here 0 is accepted too.
    STDMETHODIMP put_NrHalfValueAngles(long) noexcept override { return S_OK; }
    STDMETHODIMP get_HalfValueAngle(long index, double* out) noexcept override {
        return GetAt(halfValues_, index, out);
    }
    STDMETHODIMP put_HalfValueAngle(long index, double value) noexcept override {
        // Nothing is derived from the half-value angles, so their setters have no follow-up.
        return PutAt(halfValues_, index, value);
    }
    STDMETHODIMP get_HalfValueAngles(long* count, double** values) noexcept override {
        return halfValues_.CopyToTaskMem(count, values, E_FAIL);
    }
    STDMETHODIMP put_HalfValueAngles(long count, double* values) noexcept override {
        return PutList(halfValues_, count, values);
    }
    STDMETHODIMP get_HalfValueAngles(VARIANT* out) noexcept override { return halfValues_.CopyToVariant(out, E_FAIL); }
    STDMETHODIMP put_HalfValueAngles(VARIANT* values) noexcept override { return halfValues_.Assign(values); }

    // The intensities. get_I takes radians and answers cd/lm.
    STDMETHODIMP get_I(double c, double gamma, long interpolation, double* out) noexcept override;
    // Reads the stored cell by index, without interpolation or scaling: 250 here, in cd/klm, is
    // 0.25 from get_I.
    STDMETHODIMP get_I2(long plane, long angle, double* out) noexcept override {
        return GetCell(intensities_, plane, angle, out);
    }
    STDMETHODIMP put_I2(long plane, long angle, double value) noexcept override;
    STDMETHODIMP get_IValues(long* planes, long* angles, double** values) noexcept override {
        return GetTable(intensities_, planes, angles, values);
    }
    STDMETHODIMP put_IValues(long count, double* values) noexcept override {
        // Finds the peak over the angle lists as they are now and checks the steps against them. A
        // later change of angles does not search for the peak again, so the angles should be set
        // first.
        return IntensitiesChanged(PutList(intensities_.values, count, values));
    }
    STDMETHODIMP get_IValues(VARIANT* out) noexcept override { return GetTable(intensities_, out); }
    STDMETHODIMP put_IValues(VARIANT* values) noexcept override {
        return IntensitiesChanged(intensities_.values.Assign(values));
    }
    STDMETHODIMP get_IMax(double* out) noexcept override { return Get(intensities_.peak.value, out); }
    // Replaces the stored maximum without touching the table. It then counts as the peak for
    // put_I2: after 500 is set here, a cell of 400 does not move it. The next full recalculation
    // overwrites it.
    STDMETHODIMP put_IMax(double value) noexcept override { return Put(intensities_.peak.value, value); }
    STDMETHODIMP get_CIMax(double* out) noexcept override { return Get(intensities_.peak.c, out); }
    STDMETHODIMP put_CIMax(double value) noexcept override { return Put(intensities_.peak.c, value); }
    STDMETHODIMP get_GIMax(double* out) noexcept override { return Get(intensities_.peak.gamma, out); }
    STDMETHODIMP put_GIMax(double value) noexcept override { return Put(intensities_.peak.gamma, value); }
    // The two ends of the dark band have no setters, as they follow from the intensities.
    STDMETHODIMP get_CutoffBelow(double* out) noexcept override { return Get(darkBand_.start, out); }
    STDMETHODIMP get_CutoffAbove(double* out) noexcept override { return Get(darkBand_.end, out); }

    // The luminances, a second table over the same angles.
    STDMETHODIMP get_Luminance(double c, double gamma, long interpolation, double* out) noexcept override;
    STDMETHODIMP get_Luminance2(long plane, long angle, double* out) noexcept override {
        return GetCell(luminances_, plane, angle, out);
    }
    STDMETHODIMP put_Luminance2(long plane, long angle, double value) noexcept override {
        // Only the peak of the luminances can change here. The dark band belongs to the
        // intensities and stays.
        return PutCell(luminances_, plane, angle, value);
    }
    STDMETHODIMP get_LuminanceValues(long* planes, long* angles, double** values) noexcept override {
        return GetTable(luminances_, planes, angles, values);
    }
    STDMETHODIMP put_LuminanceValues(long count, double* values) noexcept override {
        // The grid holds no values, so new luminances need no rebuild, just a new search for their
        // peak.
        return UpdateLuminanceMax(PutList(luminances_.values, count, values));
    }
    STDMETHODIMP get_LuminanceValues(VARIANT* out) noexcept override { return GetTable(luminances_, out); }
    STDMETHODIMP put_LuminanceValues(VARIANT* values) noexcept override {
        return UpdateLuminanceMax(luminances_.values.Assign(values));
    }
    STDMETHODIMP get_LuminanceMax(double* out) noexcept override { return Get(luminances_.peak.value, out); }
    STDMETHODIMP get_CLuminanceMax(double* out) noexcept override { return Get(luminances_.peak.c, out); }
    STDMETHODIMP get_GLuminanceMax(double* out) noexcept override { return Get(luminances_.peak.gamma, out); }

    // The owner, which is one of two.
    STDMETHODIMP get_LightEmittingObj(ILightEmittingObj** out) noexcept override {
        return HandOut(emitter_.Get(), out);
    }
    STDMETHODIMP get_LightEmittingObj(IDispatch** out) noexcept override { return emitter_.HandOutIfSet(out); }
    STDMETHODIMP put_LightEmittingObj(ILightEmittingObj* emitter) noexcept override { return emitter_.Put(emitter); }
    STDMETHODIMP get_LampData(ILampData** out) noexcept override { return HandOut(lamp_.Get(), out); }
    STDMETHODIMP get_LampData(IDispatch** out) noexcept override { return lamp_.HandOutIfSet(out); }
    STDMETHODIMP put_LampData(ILampData* lamp) noexcept override;

    // Files and pictures.
    STDMETHODIMP LoadFile(BSTR path) noexcept override;
    STDMETHODIMP LoadFromSafearray(VARIANT* bytes) noexcept override;
    STDMETHODIMP LoadXMLFile(BSTR path) noexcept override {
        // ImportXMLNode keeps the maxima and cut-offs it reads; here they are computed anew from
        // the tables after a successful load, and steps that the angles contradict are withdrawn.
        return IntensitiesChanged(EulumdatOutputMethods::LoadXMLFile(path));
    }
    STDMETHODIMP get_LVKPicture(IPictureDisp** out) noexcept override;
    STDMETHODIMP get_LVKPicture(IDispatch** out) noexcept override;

    // The EULUMDAT view, where it differs. It shows a whole table, and so no symmetry.
    STDMETHODIMP get_Symmetry(LDTSymmetry* out) noexcept override { return Get(LDTSYM_NOSYM, out); }
    // Writes the same member as the overload for long, although the getter of this view does not
    // show it.
    STDMETHODIMP put_Symmetry(LDTSymmetry value) noexcept override { return Put(symmetry_, value); }
    // Gives the stored value. After LDTSYM_ROTSYM is set, this answers LDTSYM_ROTSYM, while the
    // get_Symmetry above still answers LDTSYM_NOSYM.
    STDMETHODIMP GetSymmetry(LDTSymmetry* out) noexcept override {
        return Get(static_cast<LDTSymmetry>(symmetry_), out);
    }
    STDMETHODIMP SetSymmetry(LDTSymmetry value) noexcept override { return Put(symmetry_, value); }
    STDMETHODIMP get_LumName(BSTR* out) noexcept override { return get_Name(out); }
    STDMETHODIMP put_LumName(BSTR value) noexcept override { return put_Name(value); }
    STDMETHODIMP get_EtaBelow(double* out) noexcept override { return get_EtaB(out); }
    // Sets the upward share as well, through put_EtaB: 20 below makes 80 above.
    STDMETHODIMP put_EtaBelow(double value) noexcept override { return put_EtaB(value); }
    STDMETHODIMP get_OBFactor(double* out) noexcept override { return Get(1.0, out); }
    // The factor is fixed at 1, so every value is refused, even 1.
    STDMETHODIMP put_OBFactor(double) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_Drr(double* ratios) noexcept override;
    STDMETHODIMP put_Drr(double* ratios) noexcept override;
    // The conversion to long selects the other overload. Passing the enumeration on unchanged
    // would make this function call itself without end.
    STDMETHODIMP get_I(double c, double gamma, LDTInterpolation interpolation, double* out) noexcept override {
        return get_I(c, gamma, long{interpolation}, out);
    }
    // A factor that is 0, negative or next to nothing becomes 1, so that it has no effect: 0.0005
    // turns into 1, while 0.95 stays.
    STDMETHODIMP CompleteImport() noexcept override { return cf_ < 0.001 ? Put(cf_, 1) : S_OK; }

private:
    // It is set apart from the angle lists, and may be shorter or longer than they promise.
    struct Table {
        // One row of gammas for each plane, row after row; CellOf computes the position.
        CountedArray<double> values;
        // The highest value with the C and gamma where it was found. It is stored apart from the
        // values, so code that writes to them directly has to renew it.
        Peak peak;
    };

    static HRESULT PutShare(double& share, double& rest, double percent) noexcept;
    static HRESULT PutList(CountedArray<double>& list, long count, const double* values) noexcept;

    TableView ViewOf(const Table& table) const noexcept { return {planes_, gammas_, table.values}; }
    // The number of values the angle lists call for, not the number a table has. It is formed in
    // 64 bits: 70000 planes by 70000 gammas are 4.9 billion cells, more than 32 bits can hold.
    std::uint64_t CellCount() const noexcept { return std::uint64_t{planes_.size()} * gammas_.size(); }
    std::optional<std::size_t> CellOf(const Table& table, long plane, long angle) const noexcept;
    HRESULT GetCell(const Table& table, long plane, long angle, double* out) const noexcept;
    HRESULT PutCell(Table& table, long plane, long angle, double value) noexcept;
    HRESULT GetTable(const Table& table, long* planes, long* angles, double** values) const noexcept;
    HRESULT GetTable(const Table& table, VARIANT* out) const noexcept;
    HRESULT LookUp(const Table& table, double c, double gamma, long interpolation, double* out) const noexcept;
    // Without noinline both forms could be merged into LookUp, and the linear one would again pay
    // for the registers of the quadratic one.
    template <bool linear>
    [[gnu::noinline]] HRESULT LookUpWith(const Table& table, double c, double gamma, double* out) const noexcept;

    // Each follows a setter that has answered `result`, and brings up to date what depends on it.
    HRESULT StepsChanged(HRESULT result) noexcept;
    HRESULT AnglesChanged(HRESULT result) noexcept;
    HRESULT IntensitiesChanged(HRESULT result) noexcept;
    HRESULT UpdateLuminanceMax(HRESULT result) noexcept;
    void RecalcDerivedValues();
    void PrepareLookup();

    // The answer is the same for every Holder: the light-emitting object, never the lamp.
    IUnknown* NeighbourTowards(Holder) const noexcept override { return emitter_.Get(); }

    void Serialize(CArchiveBase& archive) override;
    // Stream and Serialize share one layout, so a change to the order of fields there affects this
    // form too.
    void SerializeStream(CArchiveBase& archive) override { Serialize(archive); }
    void LoadElements(IStorage* storage) override;
    void DescribeMeasurement(const XMLAttributes& xml);
    void Describe(const XMLAttributes& xml);
    XMLNode ExportXMLNode(const XMLNode& parent) override;
    void ImportXMLNode(const XMLNode& element) override;

    std::wstring manufacturer_, name_, measureProtocol_, url_;
    double eta_ = 0, etaA_ = 0, etaB_ = 0;  // In percent: of the lamps' flux; of that, upwards and downwards.
    long symmetry_ = LDTSYM_NOSYM;
    double cf_ = 1, measureTilt_ = 0;
    std::array<double, kRoomCount> drr_{};
    double deltaC_ = 0, deltaG_ = 0;  // 0 for uneven steps.
    // Both angle lists are in degrees. After a change to either, grid_ no longer fits until
    // PrepareLookup has run.
    CountedArray<double> planes_, gammas_, halfValues_;
    Table intensities_, luminances_;

    // Found in the intensities, but consulted for lookups in both tables.
    DarkBand darkBand_;
    QuarterPlanes quarters_;  // Only stored, for other readers; the grid does not rely on them.
    // Built from angles and steps only, which is why one grid serves both tables.
    DistributionGrid grid_;

    BackLink<ILightEmittingObj> emitter_;
    BackLink<ILampData> lamp_;
};

}  // namespace fixtara
