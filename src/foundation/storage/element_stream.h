// What the streams of the library's storages in memory share.
#pragma once

#include "com/object.h"

namespace fixtara {

// A stream of an element of a storage in memory. A stream's extras (copies, reverting, locks and clones) are needed
// by no load or save and answer STG_E_UNIMPLEMENTEDFUNCTION, as the platform lets a stream answer them.
class ElementStream : public Object<IStream> {
public:
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) noexcept override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    STDMETHODIMP Revert() noexcept override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    STDMETHODIMP Clone(IStream**) noexcept override { return STG_E_UNIMPLEMENTEDFUNCTION; }
};

}  // namespace fixtara
