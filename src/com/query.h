// Asking objects for interfaces, and making them.
#pragma once

#include "com/error.h"

namespace fixtara {

// The answer of a call that hands out an object through `out`. Success with nothing handed out, which some hosts'
// storages and wrappers answer, is a failure of that call.
template <class I>
HRESULT Delivered(HRESULT result, I* const* out) noexcept {
    return SUCCEEDED(result) && !*out ? E_UNEXPECTED : result;
}

template <class I>
HRESULT Query(IUnknown* object, I** out) noexcept {
    return Delivered(object->QueryInterface(IidOf<I>(), reinterpret_cast<void**>(out)), out);
}

// Null when there is no object, or it lacks the interface.
template <class I>
ComPtr<I> TryAs(IUnknown* object) noexcept {
    ComPtr<I> result;
    if (object) Query(object, &result);
    return result;
}

template <class I>
ComPtr<I> As(IUnknown* object) {
    Require(object != nullptr, E_INVALIDARG);
    ComPtr<I> result;
    Check(Query(object, &result));
    return result;
}

// Fills a caller's out-parameter, with null when there is no object.
template <class I>
HRESULT HandOut(IUnknown* object, I** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return object ? Query(object, out) : S_OK;
}

// For an object that its owner may lack: S_FALSE, and the out-parameter is not touched.
template <class I>
HRESULT HandOutOptional(IUnknown* object, I** out) noexcept {
    if (!out) return E_POINTER;
    return object ? HandOut(object, out) : S_FALSE;
}

// In process only: a file may name any class, and one registered as a program would have the platform start it.
template <class I>
ComPtr<I> CreateInstance(REFCLSID classId) {
    ComPtr<I> object;
    Check(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), reinterpret_cast<void**>(&object)));
    return object;
}

template <class Coclass, class I>
ComPtr<I> CreateInstance() {
    return CreateInstance<I>(__uuidof(Coclass));
}

inline bool IsSameObject(IUnknown* a, IUnknown* b) noexcept { return TryAs<IUnknown>(a) == TryAs<IUnknown>(b); }

}  // namespace fixtara
