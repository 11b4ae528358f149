// Automation arrays, as scripts pass and receive them.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "com/owners.h"
#include "typelib/interfaces.h"

namespace fixtara {

// -1 when the array cannot tell.
long SafeArrayElementCount(SAFEARRAY* array) noexcept;

// The elements of a one-dimensional array, which stays locked for as long as this lives.
class SafeArrayAccessor {
public:
    explicit SafeArrayAccessor(SAFEARRAY* array);

    template <class T>
    std::span<T> Elements() const noexcept {
        return {static_cast<T*>(lock_.Get()->pvData), count_ * lock_.Get()->cbElements / sizeof(T)};
    }

private:
    Owner<SAFEARRAY*, SafeArrayUnlock> lock_;
    std::size_t count_ = 0;
};

// E_INVALIDARG for anything but a one-dimensional array of bytes.
SafeArrayAccessor AccessBytes(const VARIANT* bytes);
Variant BytesToVariant(Bytes bytes);

// The array in `source`, held or referred to. DISP_E_TYPEMISMATCH when there is none.
SAFEARRAY* ArrayOf(const VARIANT& source);

// Shows each element of that array as a VARIANT, which is only lent.
void ForEachElement(const VARIANT& source, const std::function<void(const VARIANT&)>& visit);

std::vector<Variant> VariantToVariantArray(const VARIANT& source);
std::vector<double> VariantToDoubleArray(const VARIANT& source);
std::vector<long> VariantToLongArray(const VARIANT& source);

// Arrays that we hand out hold VARIANTs, the only kind VBScript can index.
Variant VariantArrayToVariant(std::vector<Variant> elements, long lowerBound = 0);
Variant DoubleArrayToVariant(std::span<const double> values);
Variant LongArrayToVariant(std::span<const long> values);

// A record is an array of its fields. E_INVALIDARG for a source that is no array, or too short.
Variant Vector3ToVariant(const tagVec3D& vector);
tagVec3D VariantToVector3(const VARIANT& source);
Variant RotateAxisToVariant(const tagAxisRotateParameters& axis);
tagAxisRotateParameters VariantToRotateAxis(const VARIANT& source);

// The body of a getter that clears what the caller's VARIANT held.
template <class Make>
HRESULT ReplaceVariant(VARIANT* out, Make&& make) noexcept {
    if (!out) return E_POINTER;
    return Guard([&] {
        Variant value = make();
        Check(VariantClear(out));
        *out = value.Detach();
    });
}

}  // namespace fixtara
