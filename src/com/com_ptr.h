// A counted reference. (The ComPtr of MinGW-w64 10 adds a reference in Attach, so we keep our own.)
#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

#include "com/platform.h"

namespace fixtara {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* object) noexcept : object_(object) {
        if (object_) object_->AddRef();
    }
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.object_) {}
    ComPtr(ComPtr&& other) noexcept : object_(other.Detach()) {}
    template <std::derived_from<T> Derived>
    ComPtr(ComPtr<Derived> other) noexcept : object_(other.Detach()) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Takes over a reference that is counted already.
    static ComPtr Adopt(T* object) noexcept {
        ComPtr result;
        result.object_ = object;
        return result;
    }

    T* Get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    operator T*() const noexcept { return object_; }
    [[nodiscard]] T* Detach() noexcept { return std::exchange(object_, nullptr); }

    // The address for an out-parameter.
    T** operator&() noexcept {
        Reset();
        return &object_;
    }

    void Reset() noexcept {
        if (T* old = Detach()) old->Release();
    }

private:
    T* object_ = nullptr;
};

}  // namespace fixtara
