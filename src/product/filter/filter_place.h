// What a filter object and a filter relation have alike: their place in the catalogue that holds them.
#pragma once

#include "com/back_link.h"
#include "com/property.h"

namespace fixtara {

template <class Base>
class FilterPlaceMethods : public Base {
public:
    STDMETHODIMP get_index(long* out) noexcept override { return Get(index_, out); }
    STDMETHODIMP put_index(long value) noexcept override { return Put(index_, value, kNotNegative); }
    STDMETHODIMP get_FilterController(IFilterController** out) noexcept override {
        return HandOut(controller_.Get(), out);
    }
    STDMETHODIMP get_FilterController(IDispatch** out) noexcept override { return HandOut(controller_.Get(), out); }
    STDMETHODIMP put_FilterController(IFilterController* controller) noexcept override {
        return controller_.Put(controller);
    }

protected:
    using Base::Base;

    long index_ = 0;
    BackLink<IFilterController> controller_;
};

}  // namespace fixtara
