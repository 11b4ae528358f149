// IDispatch for a dual interface, driven by the type library.
#pragma once

#include "com/implements.h"
#include "com/query.h"
#include "com/type_library.h"

namespace fixtara {

template <class Dual>
class Dispatch : public Implements<Dual> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }

    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) noexcept override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        return Guard([&] { return HandOut(&TypeInfo(), out); });
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override {
        if (!names || count == 0) return E_INVALIDARG;
        if (!ids) return E_POINTER;
        return Guard([&] { return TypeInfo().GetIDsOfNames(names, count, ids); });
    }

    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArgument) noexcept override {
        if (!parameters) return E_INVALIDARG;
        // A script assigns an object with Set, which asks for a kind of setter that no property declares.
        if (flags & DISPATCH_PROPERTYPUTREF) flags |= DISPATCH_PROPERTYPUT;
        return Guard([&] {
            return TypeInfo().Invoke(static_cast<Dual*>(this), member, flags, parameters, result, exception,
                                     badArgument);
        });
    }

protected:
    static ITypeInfo& TypeInfo() { return ModuleTypeInfo(__uuidof(Dual)); }
};

}  // namespace fixtara
