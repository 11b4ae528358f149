// Writing into the object that an import fills. What it refuses is passed over, unless it is out of memory.
#pragma once

#include <vector>

#include "photometry/distribution/lvk_data.h"
#include "photometry/import/parsing.h"
#include "typelib/interfaces.h"

namespace fixtara::LuminairePutInGraphs {

// Lends a text to a setter: `Hand(text, [&](BSTR copy) { return target.put_LampType(0, copy); })`.
template <class Setter>
void Hand(Text text, Setter&& setter) {
    Tolerate(setter(Bstr(text).Get()));
}

template <class I, class Owner>
void Hand(Text text, I& target, HRESULT (STDMETHODCALLTYPE Owner::*setter)(BSTR)) {
    Tolerate((target.*setter)(Bstr(text).Get()));
}

inline void HandLampType(Text text, IEulumdat& target, long set) {
    Hand(text, [&](BSTR copy) { return target.put_LampType(set, copy); });
}

// Each writes to the target, and to the container when there is one.
void SetSymmetry(IEulumdat& target, CLVKData* data, LDTSymmetry symmetry);
void SetPlanes(IEulumdat& target, CLVKData* data, std::vector<double> planes);
void SetGammas(IEulumdat& target, CLVKData* data, std::vector<double> gammas);
void SetIntensities(IEulumdat& target, CLVKData* data, std::vector<double> values);

// Millimetres, the same on all four sides.
void SetLuminousHeight(IEulumdat& target, double height);

// Millimetres, of which the sign is dropped. Each also writes and answers the type: linear unless width and length
// are equal. A round shape is written with a width of 0.
LDTType SetLuminousRect(IEulumdat& target, double width, double length, double height);
LDTType SetLuminousRound(IEulumdat& target, double width, double length, double height);
LDTType SetLuminaireRect(IEulumdat& target, double width, double length, double height);
LDTType SetLuminaireRound(IEulumdat& target, double width, double length, double height);

}  // namespace fixtara::LuminairePutInGraphs
