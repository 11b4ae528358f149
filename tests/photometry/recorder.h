// A target that writes down every call it gets.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "com/object.h"
#include "foundation/eulumdat_impl.h"

namespace fixtara {

// The property's name is also its key in the log, so Number must be asked for exactly the name
// after "put_".
#define NOTE(name, Type) \
    STDMETHODIMP put_##name(Type value) noexcept override { return Note(#name, value); }
// The set's number is joined to the name without a separator: put_TotalFlux(1, 900) is logged as
// "TotalFlux1=900|".
#define NOTE_AT(name, Type) \
    STDMETHODIMP put_##name(long set, Type value) noexcept override { return Note(#name + std::to_string(set), value); }

class Recorder : public Object<IEulumdatImpl> {
public:
    NOTE(Manufacturer, BSTR)
    NOTE(Type, LDTType)
    NOTE(Symmetry, LDTSymmetry)
    NOTE(NrCPlanes, long)
    NOTE(DeltaC, double)
    NOTE(NrGAngles, long)
    NOTE(DeltaG, double)
    NOTE(MeasureProtocol, BSTR)
    NOTE(LumName, BSTR)
    NOTE(LumNr, BSTR)
    NOTE(Filename, BSTR)
    NOTE(DateOperator, BSTR)
    NOTE(Length, double)
    NOTE(Width, double)
    NOTE(Height, double)
    NOTE(LumLength, double)
    NOTE(LumWidth, double)
    NOTE(LumHeightC0, double)
    NOTE(LumHeightC90, double)
    NOTE(LumHeightC180, double)
    NOTE(LumHeightC270, double)
    NOTE(EtaBelow, double)
    NOTE(Eta, double)
    NOTE(OBFactor, double)
    NOTE(MeasureTilt, double)
    NOTE(NrStdEquipments, long)
    NOTE_AT(NrLamps, long)
    NOTE_AT(LampType, BSTR)
    NOTE_AT(TotalFlux, double)
    NOTE_AT(LampColor, BSTR)
    NOTE_AT(ColorIndex, long)
    NOTE_AT(TotalLoad, double)

    STDMETHODIMP put_Drr(double* values) noexcept override { return Keep("Drr", ratios, 10, values); }
    // The log gets only the count; the values themselves go to the vector, where a later call
    // replaces them.
    STDMETHODIMP put_CPlanes(long count, double* values) noexcept override {
        return Keep("CPlanes", planes, count, values);
    }
    STDMETHODIMP put_GAngles(long count, double* values) noexcept override {
        return Keep("GAngles", gammas, count, values);
    }
    STDMETHODIMP put_IValues(long count, double* values) noexcept override {
        return Keep("IValues", table, count, values);
    }

    // The last value that a property was given.
    double Number(const std::string& name) const {
        // The bar before the name keeps "Width" from matching inside "LumWidth". For
        // "|NrLamps0=2|" the match is at 0, 8 + 2 characters are skipped, and stod reads 2 and
        // stops at the closing bar.
        return std::stod(log.substr(log.rfind('|' + name + '=') + name.size() + 2));
    }

    // Starts with a bar so that the first entry, too, has one before its name.
    std::string log = "|";
    std::vector<double> ratios, planes, gammas, table;
    long refusedCall = -1;  // Counted from 0, it is written down and answered E_OUTOFMEMORY.

private:
    // Chosen for BSTR ahead of the template below. A null BSTR has length 0 and is logged as empty
    // text.
    HRESULT Note(const std::string& name, BSTR text) {
        return Note(name, std::string(text, text + SysStringLen(text)));
    }

    HRESULT Note(const std::string& name, const auto& value) {
        log += (std::ostringstream() << name << '=' << value << '|').str();
        // The entry is written before the answer is chosen, so a refused call is in the log too.
        // Arrays count as calls as well, and the default of -1 matches none, as counting starts at
        // 0.
        return calls_++ == refusedCall ? E_OUTOFMEMORY : S_OK;
    }

    // The list is filled before Note answers, so a refused array is kept too. A negative count
    // leaves the list empty but is logged as it came.
    HRESULT Keep(const char* name, std::vector<double>& list, long count, const double* values) {
        list.assign(values, values + std::max(count, 0L));
        return Note(name, count);
    }

    long calls_ = 0;
};

#undef NOTE
#undef NOTE_AT

}  // namespace fixtara
