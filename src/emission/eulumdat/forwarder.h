// One EULUMDAT record is spread over three objects. Each overrides what it holds, and the rest is passed on.
#pragma once

#include "com/property.h"
#include "com/query.h"
#include "typelib/interfaces.h"

namespace fixtara {

// Base for an object that stands for a whole EULUMDAT record but holds only a part of it. A
// property that has a holder goes through Luminaire, Area or Distribution to Forward, which
// repeats the call on a neighbour. That one may be a forwarder too, so a call can take several
// hops, until an object overrides the member or no neighbour is left. A derived class therefore
// has to override what it holds.
class EulumdatForwarder : public Implements<IEulumdat, IEulumdatEx> {
public:
    // Held by the data item.
    STDMETHODIMP get_Manufacturer(BSTR* out) noexcept override { return Luminaire(&View::get_Manufacturer, out); }
    // A null BSTR counts as an empty text, so without a neighbour it gives E_UNEXPECTED, while a
    // null out-pointer in the getter gives E_POINTER. The text stays the caller's and is passed on
    // as the same pointer.
    STDMETHODIMP put_Manufacturer(BSTR to) noexcept override { return Luminaire(&View::put_Manufacturer, to); }
    // Without a neighbour the caller's variable is not written. The writer relies on this: it
    // presets a type, ignores the result and writes whatever is in the variable.
    STDMETHODIMP get_Type(LDTType* out) noexcept override { return Luminaire(&View::get_Type, out); }
    STDMETHODIMP put_Type(LDTType to) noexcept override { return Luminaire(&View::put_Type, to); }
    STDMETHODIMP get_LumNr(BSTR* out) noexcept override { return Luminaire(&View::get_LumNr, out); }
    STDMETHODIMP put_LumNr(BSTR to) noexcept override { return Luminaire(&View::put_LumNr, to); }
    // Length, Width and Height go to the data item, but LumLength, LumWidth and the LumHeight
    // values below go to the light emitting object, so the similar names are overridden in
    // different classes.
    STDMETHODIMP get_Length(double* out) noexcept override { return Luminaire(&View::get_Length, out); }
    STDMETHODIMP put_Length(double to) noexcept override { return Luminaire(&View::put_Length, to); }
    STDMETHODIMP get_Width(double* out) noexcept override { return Luminaire(&View::get_Width, out); }
    STDMETHODIMP put_Width(double to) noexcept override { return Luminaire(&View::put_Width, to); }
    STDMETHODIMP get_Height(double* out) noexcept override { return Luminaire(&View::get_Height, out); }
    STDMETHODIMP put_Height(double to) noexcept override { return Luminaire(&View::put_Height, to); }

    // Held by the light emitting object.
    STDMETHODIMP get_LumLength(double* out) noexcept override { return Area(&View::get_LumLength, out); }
    STDMETHODIMP put_LumLength(double to) noexcept override { return Area(&View::put_LumLength, to); }
    STDMETHODIMP get_LumWidth(double* out) noexcept override { return Area(&View::get_LumWidth, out); }
    STDMETHODIMP put_LumWidth(double to) noexcept override { return Area(&View::put_LumWidth, to); }
    STDMETHODIMP get_LumHeightC0(double* out) noexcept override { return Area(&View::get_LumHeightC0, out); }
    STDMETHODIMP put_LumHeightC0(double to) noexcept override { return Area(&View::put_LumHeightC0, to); }
    STDMETHODIMP get_LumHeightC90(double* out) noexcept override { return Area(&View::get_LumHeightC90, out); }
    STDMETHODIMP put_LumHeightC90(double to) noexcept override { return Area(&View::put_LumHeightC90, to); }
    STDMETHODIMP get_LumHeightC180(double* out) noexcept override { return Area(&View::get_LumHeightC180, out); }
    STDMETHODIMP put_LumHeightC180(double to) noexcept override { return Area(&View::put_LumHeightC180, to); }
    STDMETHODIMP get_LumHeightC270(double* out) noexcept override { return Area(&View::get_LumHeightC270, out); }
    STDMETHODIMP put_LumHeightC270(double to) noexcept override { return Area(&View::put_LumHeightC270, to); }
    // The writer uses this count to run `set` from 0 to count - 1 in the properties below, so with
    // 2 it asks for sets 0 and 1. The index reaches the neighbour unchecked.
    STDMETHODIMP get_NrStdEquipments(long* out) noexcept override { return Area(&View::get_NrStdEquipments, out); }
    STDMETHODIMP put_NrStdEquipments(long to) noexcept override { return Area(&View::put_NrStdEquipments, to); }
    STDMETHODIMP get_NrLamps(long set, long* out) noexcept override { return Area(&View::get_NrLamps, set, out); }
    STDMETHODIMP put_NrLamps(long set, long to) noexcept override { return Area(&View::put_NrLamps, set, to); }
    STDMETHODIMP get_LampType(long set, BSTR* out) noexcept override { return Area(&View::get_LampType, set, out); }
    STDMETHODIMP put_LampType(long set, BSTR to) noexcept override { return Area(&View::put_LampType, set, to); }
    STDMETHODIMP get_TotalFlux(long set, double* out) noexcept override { return Area(&View::get_TotalFlux, set, out); }
    STDMETHODIMP put_TotalFlux(long set, double to) noexcept override { return Area(&View::put_TotalFlux, set, to); }
    STDMETHODIMP get_LampColor(long set, BSTR* out) noexcept override { return Area(&View::get_LampColor, set, out); }
    STDMETHODIMP put_LampColor(long set, BSTR to) noexcept override { return Area(&View::put_LampColor, set, to); }
    STDMETHODIMP get_ColorIndex(long set, long* out) noexcept override { return Area(&View::get_ColorIndex, set, out); }
    STDMETHODIMP put_ColorIndex(long set, long to) noexcept override { return Area(&View::put_ColorIndex, set, to); }
    STDMETHODIMP get_TotalLoad(long set, double* out) noexcept override { return Area(&View::get_TotalLoad, set, out); }
    STDMETHODIMP put_TotalLoad(long set, double to) noexcept override { return Area(&View::put_TotalLoad, set, to); }

    // Held by the photometric object.
    STDMETHODIMP get_Symmetry(LDTSymmetry* out) noexcept override { return Distribution(&View::get_Symmetry, out); }
    // The writer does not read get_Symmetry: it asks GetSymmetry of IEulumdatEx. An override that
    // changes only one of the two can make this property and the saved file disagree.
    STDMETHODIMP put_Symmetry(LDTSymmetry to) noexcept override { return Distribution(&View::put_Symmetry, to); }
    // The writer takes the number of planes from get_CPlanes and the number of angles from
    // get_GAngles, not from NrCPlanes and NrGAngles, so the holder has to keep each count in step
    // with its list.
    STDMETHODIMP get_NrCPlanes(long* out) noexcept override { return Distribution(&View::get_NrCPlanes, out); }
    STDMETHODIMP put_NrCPlanes(long to) noexcept override { return Distribution(&View::put_NrCPlanes, to); }
    STDMETHODIMP get_DeltaC(double* out) noexcept override { return Distribution(&View::get_DeltaC, out); }
    STDMETHODIMP put_DeltaC(double to) noexcept override { return Distribution(&View::put_DeltaC, to); }
    STDMETHODIMP get_NrGAngles(long* out) noexcept override { return Distribution(&View::get_NrGAngles, out); }
    STDMETHODIMP put_NrGAngles(long to) noexcept override { return Distribution(&View::put_NrGAngles, to); }
    STDMETHODIMP get_DeltaG(double* out) noexcept override { return Distribution(&View::get_DeltaG, out); }
    STDMETHODIMP put_DeltaG(double to) noexcept override { return Distribution(&View::put_DeltaG, to); }
    STDMETHODIMP get_MeasureProtocol(BSTR* out) noexcept override {
        return Distribution(&View::get_MeasureProtocol, out);
    }
    STDMETHODIMP put_MeasureProtocol(BSTR to) noexcept override { return Distribution(&View::put_MeasureProtocol, to); }
    STDMETHODIMP get_LumName(BSTR* out) noexcept override { return Distribution(&View::get_LumName, out); }
    STDMETHODIMP put_LumName(BSTR to) noexcept override { return Distribution(&View::put_LumName, to); }
    STDMETHODIMP get_EtaBelow(double* out) noexcept override { return Distribution(&View::get_EtaBelow, out); }
    STDMETHODIMP put_EtaBelow(double to) noexcept override { return Distribution(&View::put_EtaBelow, to); }
    STDMETHODIMP get_Eta(double* out) noexcept override { return Distribution(&View::get_Eta, out); }
    STDMETHODIMP put_Eta(double to) noexcept override { return Distribution(&View::put_Eta, to); }
    STDMETHODIMP get_OBFactor(double* out) noexcept override { return Distribution(&View::get_OBFactor, out); }
    STDMETHODIMP put_OBFactor(double to) noexcept override { return Distribution(&View::put_OBFactor, to); }
    STDMETHODIMP get_MeasureTilt(double* out) noexcept override { return Distribution(&View::get_MeasureTilt, out); }
    STDMETHODIMP put_MeasureTilt(double to) noexcept override { return Distribution(&View::put_MeasureTilt, to); }
    // The array comes without a count, so both sides have to agree on its length; the writer
    // passes room for kRoomCount values.
    STDMETHODIMP get_Drr(double* ratios) noexcept override { return Distribution(&View::get_Drr, ratios); }
    STDMETHODIMP put_Drr(double* ratios) noexcept override { return Distribution(&View::put_Drr, ratios); }
    // The writer takes the block over as TaskMem, so whoever answers has to allocate it with
    // CoTaskMemAlloc and gives up ownership. Here only the two addresses are passed on, and the
    // caller frees the block.
    STDMETHODIMP get_CPlanes(long* count, double** values) noexcept override {
        return Distribution(&View::get_CPlanes, count, values);
    }
    STDMETHODIMP put_CPlanes(long count, double* values) noexcept override {
        return Distribution(&View::put_CPlanes, count, values);
    }
    STDMETHODIMP get_GAngles(long* count, double** values) noexcept override {
        return Distribution(&View::get_GAngles, count, values);
    }
    STDMETHODIMP put_GAngles(long count, double* values) noexcept override {
        return Distribution(&View::put_GAngles, count, values);
    }
    // `planes` and `angles` receive the shape of one block that runs plane by plane, which is how
    // the writer reads it: with 37 angles, plane 2 starts at index 74. The writer refuses a shape
    // that differs from the two lists.
    STDMETHODIMP get_IValues(long* planes, long* angles, double** values) noexcept override {
        return Distribution(&View::get_IValues, planes, angles, values);
    }
    STDMETHODIMP put_IValues(long count, double* values) noexcept override {
        return Distribution(&View::put_IValues, count, values);
    }
    // The null check matters only when there is a neighbour, since Forward answers E_POINTER by
    // itself without one. It keeps a null `out` from being passed on, as in the getters of the
    // maximum below.
    STDMETHODIMP get_I(double c, double gamma, LDTInterpolation interpolation, double* out) noexcept override {
        return out ? Distribution(&View::get_I, c, gamma, interpolation, out) : E_POINTER;
    }
    STDMETHODIMP get_HalfValueAngles(long* count, double** values) noexcept override {
        return Distribution(&View::get_HalfValueAngles, count, values);
    }
    STDMETHODIMP put_HalfValueAngles(long count, double* values) noexcept override {
        return Distribution(&View::put_HalfValueAngles, count, values);
    }
    STDMETHODIMP get_IMax(double* out) noexcept override {
        return out ? Distribution(&View::get_IMax, out) : E_POINTER;
    }
    STDMETHODIMP put_IMax(double to) noexcept override { return Distribution(&View::put_IMax, to); }
    STDMETHODIMP get_CIMax(double* out) noexcept override {
        return out ? Distribution(&View::get_CIMax, out) : E_POINTER;
    }
    STDMETHODIMP put_CIMax(double to) noexcept override { return Distribution(&View::put_CIMax, to); }
    STDMETHODIMP get_GIMax(double* out) noexcept override {
        return out ? Distribution(&View::get_GIMax, out) : E_POINTER;
    }
    STDMETHODIMP put_GIMax(double to) noexcept override { return Distribution(&View::put_GIMax, to); }

    // Held by none.
    STDMETHODIMP get_Filename(BSTR*) noexcept override { return E_NOTIMPL; }
    // The getters in this group return before they touch the out-parameter, so a caller has to
    // start it off as empty, as the writer does with its Bstr. The setters refuse any text, null
    // included.
    STDMETHODIMP put_Filename(BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_DateOperator(BSTR*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP put_DateOperator(BSTR) noexcept override { return E_NOTIMPL; }

protected:
    enum class Holder { DataItem, LightEmittingObj, PhotometricObj };

    // The next object on the way there. Without one, a member answers E_UNEXPECTED, or E_POINTER for a missing pointer.
    virtual IUnknown* NeighbourTowards(Holder holder) const noexcept = 0;

private:
    using View = IEulumdat;

    // `member` points to a member of IEulumdat, so the call is virtual and reaches the neighbour's
    // own override, whatever its class. Arguments are copied, but an out-parameter is a pointer,
    // so the neighbour writes straight into the caller's variable.
    HRESULT Forward(Holder holder, auto member, auto... arguments) const noexcept {
        // TryAs takes a reference of its own, which keeps the neighbour alive until the call is
        // over. It does not release the plain pointer, so NeighbourTowards has to return a
        // borrowed one. An object without IEulumdat counts as no neighbour.
        const auto view = TryAs<View>(NeighbourTowards(holder));
        // At this point get_DeltaC with a null pointer gives E_POINTER, and with a valid one
        // E_UNEXPECTED.
        if (!view) return AreGiven(arguments...) ? E_UNEXPECTED : E_POINTER;
        return (view.Get()->*member)(arguments...);
    }

    HRESULT Luminaire(auto... call) const noexcept { return Forward(Holder::DataItem, call...); }
    // The first element of `call` is the member and the rest are its arguments: get_NrLamps(1,
    // out) becomes Forward(Holder::LightEmittingObj, &View::get_NrLamps, 1, out).
    HRESULT Area(auto... call) const noexcept { return Forward(Holder::LightEmittingObj, call...); }
    HRESULT Distribution(auto... call) const noexcept { return Forward(Holder::PhotometricObj, call...); }
};

}  // namespace fixtara
