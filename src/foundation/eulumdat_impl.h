// The EULUMDAT view of an object that carries none of the record. A class overrides what it does carry.
#pragma once

#include "com/property.h"
#include "typelib/interfaces.h"

namespace fixtara {

// Setters drop their value. Getters write nothing, so a reader sets its variables before it asks.
class IEulumdatImpl : public Implements<IEulumdat, IEulumdatEx> {
public:
    // S_OK here does not mean that a string was handed out. A caller that frees the result must
    // have set its BSTR to null first, or it frees whatever the variable held.
    STDMETHODIMP get_Manufacturer(BSTR* out) noexcept override { return Untouched(out); }
    // The string remains the caller's; nothing is copied or freed.
    STDMETHODIMP put_Manufacturer(BSTR) noexcept override { return S_OK; }
    STDMETHODIMP get_Type(LDTType* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_Type(LDTType) noexcept override { return S_OK; }
    // Leaves the variable alone, whereas GetSymmetry below does write a value.
    STDMETHODIMP get_Symmetry(LDTSymmetry* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_Symmetry(LDTSymmetry) noexcept override { return S_OK; }
    // A reader that starts its count at 0 finds no planes and has nothing to loop over. Nothing
    // here ties this count to get_CPlanes, so a class that overrides one should see to the other.
    STDMETHODIMP get_NrCPlanes(long* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_NrCPlanes(long) noexcept override { return S_OK; }
    STDMETHODIMP get_DeltaC(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_DeltaC(double) noexcept override { return S_OK; }
    // Stands to get_GAngles as get_NrCPlanes does to get_CPlanes.
    STDMETHODIMP get_NrGAngles(long* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_NrGAngles(long) noexcept override { return S_OK; }
    STDMETHODIMP get_DeltaG(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_DeltaG(double) noexcept override { return S_OK; }
    STDMETHODIMP get_MeasureProtocol(BSTR* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_MeasureProtocol(BSTR) noexcept override { return S_OK; }
    STDMETHODIMP get_LumName(BSTR* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LumName(BSTR) noexcept override { return S_OK; }
    STDMETHODIMP get_LumNr(BSTR* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LumNr(BSTR) noexcept override { return S_OK; }
    STDMETHODIMP get_Filename(BSTR* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_Filename(BSTR) noexcept override { return S_OK; }
    STDMETHODIMP get_DateOperator(BSTR* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_DateOperator(BSTR) noexcept override { return S_OK; }
    STDMETHODIMP get_Length(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_Length(double) noexcept override { return S_OK; }
    STDMETHODIMP get_Width(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_Width(double) noexcept override { return S_OK; }
    STDMETHODIMP get_Height(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_Height(double) noexcept override { return S_OK; }
    STDMETHODIMP get_LumLength(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LumLength(double) noexcept override { return S_OK; }
    STDMETHODIMP get_LumWidth(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LumWidth(double) noexcept override { return S_OK; }
    STDMETHODIMP get_LumHeightC0(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LumHeightC0(double) noexcept override { return S_OK; }
    STDMETHODIMP get_LumHeightC90(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LumHeightC90(double) noexcept override { return S_OK; }
    STDMETHODIMP get_LumHeightC180(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LumHeightC180(double) noexcept override { return S_OK; }
    STDMETHODIMP get_LumHeightC270(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LumHeightC270(double) noexcept override { return S_OK; }
    STDMETHODIMP get_EtaBelow(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_EtaBelow(double) noexcept override { return S_OK; }
    STDMETHODIMP get_Eta(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_Eta(double) noexcept override { return S_OK; }
    STDMETHODIMP get_OBFactor(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_OBFactor(double) noexcept override { return S_OK; }
    STDMETHODIMP get_MeasureTilt(double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_MeasureTilt(double) noexcept override { return S_OK; }
    // The count for the indexed lamp members that follow. Left at a caller's 0, it keeps a loop
    // over the equipments from starting.
    STDMETHODIMP get_NrStdEquipments(long* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_NrStdEquipments(long) noexcept override { return S_OK; }
    // The index is not looked at: a negative one, or one past the count, gets S_OK too. The same
    // holds for the other indexed getters and setters.
    STDMETHODIMP get_NrLamps(long, long* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_NrLamps(long, long) noexcept override { return S_OK; }
    STDMETHODIMP get_LampType(long, BSTR* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LampType(long, BSTR) noexcept override { return S_OK; }
    STDMETHODIMP get_TotalFlux(long, double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_TotalFlux(long, double) noexcept override { return S_OK; }
    STDMETHODIMP get_LampColor(long, BSTR* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_LampColor(long, BSTR) noexcept override { return S_OK; }
    STDMETHODIMP get_ColorIndex(long, long* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_ColorIndex(long, long) noexcept override { return S_OK; }
    STDMETHODIMP get_TotalLoad(long, double* out) noexcept override { return Untouched(out); }
    STDMETHODIMP put_TotalLoad(long, double) noexcept override { return S_OK; }
    // `ratios` is the caller's own block. Only the pointer is tested, so its entries keep what the
    // caller put there.
    STDMETHODIMP get_Drr(double* ratios) noexcept override { return Untouched(ratios); }
    // Untouched serves as a plain null test here, so this setter can fail with E_POINTER, unlike
    // the ones that take a single value.
    STDMETHODIMP put_Drr(double* ratios) noexcept override { return Untouched(ratios); }
    // Neither the count nor the block pointer is written. A caller must start with 0 and null, or
    // it will walk and free a block that it never got.
    STDMETHODIMP get_CPlanes(long* count, double** values) noexcept override { return Untouched(count, values); }
    // The values are dropped, but the arguments are still checked: a count that comes without its
    // block is E_POINTER.
    STDMETHODIMP put_CPlanes(long count, double* values) noexcept override { return Dropped(count, values); }
    STDMETHODIMP get_GAngles(long* count, double** values) noexcept override { return Untouched(count, values); }
    STDMETHODIMP put_GAngles(long count, double* values) noexcept override { return Dropped(count, values); }
    STDMETHODIMP get_IValues(long* planes, long* angles, double** values) noexcept override {
        // All three pointers are needed, and one null among them fails the call.
        return Untouched(planes, angles, values);
    }
    // Takes one count for the whole table, where the getter has planes and angles apart. The two
    // are not compared with any plane or angle count.
    STDMETHODIMP put_IValues(long count, double* values) noexcept override { return Dropped(count, values); }
    // Writes a real 0, unlike the getters above, so the caller's variable need not be set
    // beforehand. The angles and the kind of interpolation play no part.
    STDMETHODIMP get_I(double, double, LDTInterpolation, double* out) noexcept override { return Get(0.0, out); }
    STDMETHODIMP get_HalfValueAngles(long* count, double** values) noexcept override {
        return Untouched(count, values);
    }
    STDMETHODIMP put_HalfValueAngles(long count, double* values) noexcept override { return Dropped(count, values); }
    // Also writes 0, whatever was put: after put_IMax(500) this still answers 0. get_CIMax and
    // get_GIMax do the same.
    STDMETHODIMP get_IMax(double* out) noexcept override { return Get(0.0, out); }
    STDMETHODIMP put_IMax(double) noexcept override { return S_OK; }
    STDMETHODIMP get_CIMax(double* out) noexcept override { return Get(0.0, out); }
    STDMETHODIMP put_CIMax(double) noexcept override { return S_OK; }
    STDMETHODIMP get_GIMax(double* out) noexcept override { return Get(0.0, out); }
    STDMETHODIMP put_GIMax(double) noexcept override { return S_OK; }

    // Always answers LDTSYM_NOSYM, even after SetSymmetry or put_Symmetry. A class that overrides
    // get_Symmetry has to override this as well if both are to agree.
    STDMETHODIMP GetSymmetry(LDTSymmetry* out) noexcept override { return Get(LDTSYM_NOSYM, out); }
    STDMETHODIMP SetSymmetry(LDTSymmetry) noexcept override { return S_OK; }
    // The setters have kept nothing, so there is nothing to complete; S_OK lets an importer that
    // ends with this call succeed.
    STDMETHODIMP CompleteImport() noexcept override { return S_OK; }

private:
    // Tests the pointers and writes through none of them. It takes any number and kind of them, so
    // the same helper serves a BSTR, a number, or a count with its block. Being private, it and
    // Dropped are out of reach for derived classes.
    static HRESULT Untouched(const auto*... outs) noexcept { return (outs && ...) ? S_OK : E_POINTER; }
    // Looks only at whether count and block go together, never at the values themselves.
    static HRESULT Dropped(long count, const double* values) noexcept {
        return IsArrayGiven(count, values) ? S_OK : E_POINTER;
    }
};

}  // namespace fixtara
