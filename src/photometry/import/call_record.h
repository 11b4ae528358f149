// The calls that a parser makes on its target, kept, so that a text read once can be written into any number of
// targets, each of which receives what a reading of its own would have given it.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "com/object.h"
#include "com/owners.h"
#include "foundation/eulumdat_impl.h"

namespace fixtara::LuminairePutInGraphs {

class CCallRecord final : public Object<IEulumdatImpl> {
public:
    // Makes every call again on `target`, in order, and takes each answer as the parsers take it: what they tolerate
    // is passed over unless it is out of memory, and the answer to any other setter is not looked at.
    void Replay(IEulumdat& target) const;

    // Out of memory when a call could not be kept, since the parser may not have looked at that answer.
    HRESULT Completeness() const noexcept { return complete_ ? S_OK : E_OUTOFMEMORY; }

    STDMETHODIMP put_Manufacturer(BSTR text) noexcept override { return NoteText<&IEulumdat::put_Manufacturer>(text); }
    STDMETHODIMP put_Type(LDTType value) noexcept override { return Note<&IEulumdat::put_Type>(value); }
    STDMETHODIMP put_Symmetry(LDTSymmetry value) noexcept override { return Note<&IEulumdat::put_Symmetry>(value); }
    STDMETHODIMP put_NrCPlanes(long value) noexcept override { return Note<&IEulumdat::put_NrCPlanes>(value); }
    STDMETHODIMP put_DeltaC(double value) noexcept override { return Note<&IEulumdat::put_DeltaC, kTolerated>(value); }
    STDMETHODIMP put_NrGAngles(long value) noexcept override { return Note<&IEulumdat::put_NrGAngles>(value); }
    STDMETHODIMP put_DeltaG(double value) noexcept override { return Note<&IEulumdat::put_DeltaG, kTolerated>(value); }
    STDMETHODIMP put_MeasureProtocol(BSTR text) noexcept override {
        return NoteText<&IEulumdat::put_MeasureProtocol>(text);
    }
    STDMETHODIMP put_LumName(BSTR text) noexcept override { return NoteText<&IEulumdat::put_LumName>(text); }
    STDMETHODIMP put_LumNr(BSTR text) noexcept override { return NoteText<&IEulumdat::put_LumNr>(text); }
    STDMETHODIMP put_Filename(BSTR text) noexcept override { return NoteText<&IEulumdat::put_Filename>(text); }
    STDMETHODIMP put_DateOperator(BSTR text) noexcept override { return NoteText<&IEulumdat::put_DateOperator>(text); }
    STDMETHODIMP put_Length(double value) noexcept override { return Note<&IEulumdat::put_Length>(value); }
    STDMETHODIMP put_Width(double value) noexcept override { return Note<&IEulumdat::put_Width>(value); }
    STDMETHODIMP put_Height(double value) noexcept override { return Note<&IEulumdat::put_Height>(value); }
    STDMETHODIMP put_LumLength(double value) noexcept override { return Note<&IEulumdat::put_LumLength>(value); }
    STDMETHODIMP put_LumWidth(double value) noexcept override { return Note<&IEulumdat::put_LumWidth>(value); }
    STDMETHODIMP put_LumHeightC0(double value) noexcept override { return Note<&IEulumdat::put_LumHeightC0>(value); }
    STDMETHODIMP put_LumHeightC90(double value) noexcept override { return Note<&IEulumdat::put_LumHeightC90>(value); }
    STDMETHODIMP put_LumHeightC180(double value) noexcept override {
        return Note<&IEulumdat::put_LumHeightC180>(value);
    }
    STDMETHODIMP put_LumHeightC270(double value) noexcept override {
        return Note<&IEulumdat::put_LumHeightC270>(value);
    }
    STDMETHODIMP put_EtaBelow(double value) noexcept override { return Note<&IEulumdat::put_EtaBelow>(value); }
    STDMETHODIMP put_Eta(double value) noexcept override { return Note<&IEulumdat::put_Eta>(value); }
    STDMETHODIMP put_OBFactor(double value) noexcept override { return Note<&IEulumdat::put_OBFactor>(value); }
    STDMETHODIMP put_MeasureTilt(double value) noexcept override { return Note<&IEulumdat::put_MeasureTilt>(value); }
    STDMETHODIMP put_NrStdEquipments(long value) noexcept override {
        return Note<&IEulumdat::put_NrStdEquipments, kTolerated>(value);
    }
    STDMETHODIMP put_NrLamps(long set, long value) noexcept override {
        return Note<&IEulumdat::put_NrLamps>(set, value);
    }
    STDMETHODIMP put_LampType(long set, BSTR text) noexcept override {
        return NoteText<&IEulumdat::put_LampType>(text, set);
    }
    STDMETHODIMP put_TotalFlux(long set, double value) noexcept override {
        return Note<&IEulumdat::put_TotalFlux>(set, value);
    }
    STDMETHODIMP put_LampColor(long set, BSTR text) noexcept override {
        return NoteText<&IEulumdat::put_LampColor>(text, set);
    }
    STDMETHODIMP put_ColorIndex(long set, long value) noexcept override {
        return Note<&IEulumdat::put_ColorIndex>(set, value);
    }
    STDMETHODIMP put_TotalLoad(long set, double value) noexcept override {
        return Note<&IEulumdat::put_TotalLoad>(set, value);
    }
    STDMETHODIMP put_Drr(double* ratios) noexcept override;
    STDMETHODIMP put_CPlanes(long count, double* values) noexcept override {
        return NoteList<&IEulumdat::put_CPlanes>(count, values);
    }
    STDMETHODIMP put_GAngles(long count, double* values) noexcept override {
        return NoteList<&IEulumdat::put_GAngles>(count, values);
    }
    STDMETHODIMP put_IValues(long count, double* values) noexcept override {
        return NoteList<&IEulumdat::put_IValues>(count, values);
    }
    STDMETHODIMP put_HalfValueAngles(long count, double* values) noexcept override {
        return NoteList<&IEulumdat::put_HalfValueAngles, kPassedOver>(count, values);
    }
    STDMETHODIMP put_IMax(double value) noexcept override { return Note<&IEulumdat::put_IMax>(value); }
    STDMETHODIMP put_CIMax(double value) noexcept override { return Note<&IEulumdat::put_CIMax>(value); }
    STDMETHODIMP put_GIMax(double value) noexcept override { return Note<&IEulumdat::put_GIMax>(value); }

private:
    // Whether the parsers pass the call through Tolerate, or do not look at its answer.
    enum Answer : bool { kPassedOver, kTolerated };

    struct Call {
        Answer answer;
        std::function<HRESULT(IEulumdat&)> make;
    };

    template <class Body>
    HRESULT Keep(Body&& body) noexcept {
        const HRESULT result = Guard(body);
        complete_ = complete_ && SUCCEEDED(result);
        return result;
    }

    template <auto Setter, Answer answer = kPassedOver, class... Values>
    HRESULT Note(Values... values) noexcept {
        return Keep([&] {
            calls_.push_back({answer, [=](IEulumdat& target) { return (target.*Setter)(values...); }});
        });
    }

    // Each target gets a string of its own, as from a reading of its own. The parsers tolerate every text setter.
    template <auto Setter, class... Set>
    HRESULT NoteText(BSTR text, Set... set) noexcept {
        return Keep([&] {
            calls_.push_back({kTolerated, [set..., copy = Copy(text)](IEulumdat& target) {
                                  return (target.*Setter)(set..., Bstr(copy).Get());
                              }});
        });
    }

    template <auto Setter, Answer answer = kTolerated>
    HRESULT NoteList(long count, const double* values) noexcept {
        return Keep([&] {
            calls_.push_back({answer, [count, copy = std::vector<double>(values, values + std::max(count, 0L))](
                                          IEulumdat& target) mutable { return (target.*Setter)(count, copy.data()); }});
        });
    }

    static std::wstring Copy(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

    std::vector<Call> calls_;
    bool complete_ = true;
};

}  // namespace fixtara::LuminairePutInGraphs
