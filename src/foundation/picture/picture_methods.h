// The methods that a product and a lamp both have for their list of pictures.
#pragma once

#include "com/property.h"
#include "foundation/picture/picture_list.h"

namespace fixtara {

// Base has to declare these methods as virtual with the same signatures, both overloads of the two
// picture getters included, or `override` does not compile.
template <class Base>
class PictureMethods : public Base {
public:
    STDMETHODIMP get_NrPictures(long* out) noexcept override { return GetCount(pictures_, out); }
    STDMETHODIMP get_Picture(long index, IPicture** out) noexcept override { return PictureAt(index, out); }
    STDMETHODIMP get_Picture(long index, IDispatch** out) noexcept override { return PictureAt(index, out); }
    STDMETHODIMP get_PictureFromSize(long size, IPicture** out) noexcept override { return PictureOfSize(size, out); }
    STDMETHODIMP get_PictureFromSize(long size, IDispatch** out) noexcept override { return PictureOfSize(size, out); }

    STDMETHODIMP get_PictureURL(long index, BSTR* out) noexcept override {
        // The lambda's deduced return type drops the reference, so the string is copied out of the
        // record.
        return GetResult(out, [&] { return pictures_.GetPictureURL(index); });
    }

    STDMETHODIMP get_PictureSize(long index, long* out) noexcept override {
        // Set before the lookup, so that an index out of range leaves 0 in the caller's variable.
        if (out) *out = 0;
        return GetResult(out, [&] { return pictures_.At(index).Size; });
    }

    STDMETHODIMP AddPictureFromSafearray(VARIANT* bytes) noexcept override {
        // An exception that left a noexcept method would end the process, so the list's throwing
        // calls run inside Guard.
        return Guard([&] { pictures_.AddPictureFromSafearray(bytes); });
    }

    STDMETHODIMP RemovePicture(long index) noexcept override {
        return Guard([&] { pictures_.RemovePicture(index); });
    }

    STDMETHODIMP SavePicture(long index, BSTR path) noexcept override {
        return Guard([&] { pictures_.At(index).SavePicture(path); });
    }

protected:
    using Base::Base;

    // Protected, so that a derived class can reach what has no method here, such as SaveToStorage
    // and AppendFromStorage.
    PictureList pictures_;

private:
    template <class I>
    HRESULT PictureAt(long index, I** out) noexcept {
        return GetResult(out, [&] { return As<I>(pictures_.GetPicture(index)); });
    }

    template <class I>
    HRESULT PictureOfSize(long size, I** out) noexcept {
        return GetResult(out, [&] { return As<I>(pictures_.GetPictureFromSize(size)); });
    }
};

}  // namespace fixtara
