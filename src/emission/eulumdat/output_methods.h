// What a photometric object and a light emitting object both make of their EULUMDAT view: a text, and a diagram.
#pragma once

#include "com/property.h"
#include "emission/eulumdat/forwarder.h"
#include "emission/eulumdat/writer.h"
#include "foundation/arrays/variant_arrays.h"
#include "photometry/diagram/polar_picture.h"

namespace fixtara {

// The text is always EULUMDAT, whatever format is asked for.
template <class Base>
class EulumdatOutputMethods : public Base {
public:
    STDMETHODIMP SaveFile(BSTR path, long /*format*/) noexcept override {
        return Guard([&] { SaveEulumdatFile(*this, path); });
    }

    STDMETHODIMP SaveAsSafearray(long /*format*/, VARIANT* out) noexcept override {
        return GetResult(out, [&] { return BytesToVariant(AsBytes<const char>(WriteEulumdat(*this))); });
    }

    STDMETHODIMP GetLVKPictureAsSafearray(PictureFormat format, long size, VARIANT* out) noexcept override {
        return GetResult(out,
                         [&] { return LuminairePutInGraphs::GetObjectLVKPictureAsSafearray(*this, format, size); });
    }

protected:
    using Base::Base;
};

}  // namespace fixtara
