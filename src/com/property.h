// The bodies of getters and setters. A setter that refuses its argument changes nothing.
#pragma once

#include <iterator>
#include <limits>
#include <string>
#include <type_traits>

#include "com/owners.h"

namespace fixtara {

// Both ends belong to it; NaN does not.
struct Range {
    double min;
    double max = std::numeric_limits<double>::infinity();

    constexpr bool Contains(double value) const noexcept { return value >= min && value <= max; }
};

constexpr Range kNotNegative{0};

// Whether `value` is a single bit, and no higher one than `highest`.
constexpr bool IsOneOfBits(long value, long highest) noexcept {
    return value > 0 && value <= highest && (value & (value - 1)) == 0;
}

// Whether a block of `count` values is there: none is needed for a count below 1.
constexpr bool IsArrayGiven(long count, const void* values) noexcept { return count <= 0 || values != nullptr; }

// Whether each argument that points to an object or a structure points somewhere; a null text is an empty one.
template <class... Arguments>
constexpr bool AreGiven(const Arguments&... arguments) noexcept {
    const auto given = []<class T>(const T& argument) {
        if constexpr (std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, wchar_t>) {
            return argument != nullptr;
        } else {
            return true;
        }
    };
    return (given(arguments) && ...);
}

template <class Container>
bool IsIndexOf(long index, const Container& container) noexcept {
    return index >= 0 && index < std::ssize(container);
}

template <class T>
HRESULT Get(const std::type_identity_t<T>& value, T* out) noexcept {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

template <class Container>
HRESULT GetCount(const Container& container, long* out) noexcept {
    return Get(static_cast<long>(std::size(container)), out);
}

// For an answer that has to be worked out first: `make` returns the value, or throws.
template <class T, class Make>
HRESULT GetResult(T* out, Make&& make) noexcept {
    if (!out) return E_POINTER;
    if constexpr (std::is_pointer_v<T>) *out = nullptr;
    return Guard([&] {
        if constexpr (std::is_same_v<T, BSTR>) {
            *out = WStringToBSTR(make());
        } else if constexpr (std::is_same_v<T, VARIANT> || std::is_pointer_v<T>) {
            *out = make().Detach();
        } else {
            *out = make();
        }
    });
}

inline HRESULT GetText(std::wstring_view text, BSTR* out) noexcept {
    return GetResult(out, [&] { return text; });
}

template <class T>
HRESULT PutIf(bool accepted, T& field, const std::type_identity_t<T>& value) noexcept {
    if (!accepted) return E_INVALIDARG;
    field = value;
    return S_OK;
}

template <class T>
HRESULT Put(T& field, const std::type_identity_t<T>& value) noexcept {
    return PutIf(true, field, value);
}

template <class T>
HRESULT Put(T& field, std::type_identity_t<T> value, Range range) noexcept {
    return PutIf(range.Contains(value), field, value);
}

// Stores the text as it is. Null is refused.
inline HRESULT PutText(std::wstring& field, const wchar_t* text) noexcept {
    if (!text) return E_INVALIDARG;
    return Guard([&] { field = text; });
}

template <class Container, class T>
HRESULT GetAt(const Container& container, long index, T* out) noexcept {
    if (!out) return E_POINTER;
    return IsIndexOf(index, container) ? Get(container[index], out) : kInvalidIndex;
}

// As GetAt, but a bad index reads 0.
template <class Container, class T>
HRESULT GetAtOrZero(const Container& container, long index, T* out) noexcept {
    if (out) *out = 0;
    return GetAt(container, index, out);
}

template <class Container, class T>
HRESULT PutAt(Container& container, long index, T value) noexcept {
    return IsIndexOf(index, container) ? Put(container[index], value) : kInvalidIndex;
}

}  // namespace fixtara
