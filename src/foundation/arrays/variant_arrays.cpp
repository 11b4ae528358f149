/*
 * Turns automation arrays into vectors, byte spans and two small records, and back. Reading runs
 * through ForEachElement, which finds the array with ArrayOf, locks it and shows each element as a
 * VARIANT; ConvertElements gathers what a converter makes of them. Writing runs through
 * ArrayOfVariants, except for bytes, which go out as a plain VT_UI1 array. Bad input leaves
 * through Require and Check.
 */
#include "foundation/arrays/variant_arrays.h"

#include <cstring>

#include "foundation/text/numbers.h"

namespace fixtara {
namespace {

// JScript and VBScript pass a variable as a reference to the VARIANT that holds it.
const VARIANT& Dereferenced(const VARIANT& source) {
    // A VARIANT can refer to itself, so the walk has an end. What is still a reference after eight
    // hops has no VT_ARRAY bit, and the callers' type tests turn it away.
    constexpr int kMostHops = 8;
    const VARIANT* value = &source;
    for (int hop = 0; hop < kMostHops && value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal; ++hop) {
        value = value->pvarVal;
    }
    return *value;
}

// A count of 0 still makes an array, one without elements.
SafeArray CreateArray(VARTYPE elementType, long lowerBound, std::size_t count) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(count), lowerBound};
    return SafeArray(Allocated(SafeArrayCreate(elementType, 1, &bound)));
}

template <class T, class Convert>
std::vector<T> ConvertElements(const VARIANT& source, Convert convert) {
    std::vector<T> values;
    // A null array counts as -1. Without the floor of 0 that would become a huge reserve, and fail
    // before SafeArrayAccessor can answer E_INVALIDARG.
    values.reserve(std::max(SafeArrayElementCount(ArrayOf(source)), 0L));
    ForEachElement(source, [&](const VARIANT& element) { values.push_back(convert(element)); });
    return values;
}

template <class T>
Variant ArrayOfVariants(std::span<T> values, long lowerBound = 0) {
    // Declared before the accessor, so that when a conversion throws, the lock goes before the
    // array does.
    SafeArray array = CreateArray(VT_VARIANT, lowerBound, values.size());
    const SafeArrayAccessor access(array.Get());
    // Detach hands strings and objects over to the array. The new slots are VT_EMPTY, so
    // overwriting them loses nothing.
    std::ranges::transform(values, access.Elements<VARIANT>().begin(),
                           [](T& value) { return Variant(std::move(value)).Detach(); });
    return {std::move(array), VT_VARIANT};
}

double ToDouble(const VARIANT& value) { return Variant::Converted(value, VT_R8).dblVal; }

std::vector<Variant> RecordFields(const VARIANT& source, std::size_t count) {
    // Tested ahead of ArrayOf, which would answer DISP_E_TYPEMISMATCH instead. Fields beyond
    // `count` are let through.
    Require(Dereferenced(source).vt & VT_ARRAY, E_INVALIDARG);
    std::vector<Variant> fields = VariantToVariantArray(source);
    Require(fields.size() >= count, E_INVALIDARG);
    return fields;
}

}  // namespace

long SafeArrayElementCount(SAFEARRAY* array) noexcept {
    long lower = 0, upper = 0;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return -1;
    // Bounds 1 to 3 give 3, and an empty array, with its upper bound one below the lower, gives 0.
    // The subtraction is done in 64 bits because a far negative lower bound would overflow a long.
    return static_cast<long>(std::int64_t{upper} - lower + 1);
}

SafeArrayAccessor::SafeArrayAccessor(SAFEARRAY* array) {
    Require(array && SafeArrayGetDim(array) == 1, E_INVALIDARG);
    count_ = array->rgsabound[0].cElements;
    // Only an empty array may come without a data block.
    Require(count_ == 0 || array->pvData, E_INVALIDARG);
    Check(SafeArrayLock(array));
    // Set only once the lock is held, so that a failed lock is never unlocked.
    lock_.Reset(array);
}

SafeArrayAccessor AccessBytes(const VARIANT* bytes) {
    Require(bytes != nullptr, E_INVALIDARG);
    const VARIANT& value = Dereferenced(*bytes);
    // The type must match exactly, so an array with VT_BYREF is refused here, though ArrayOf takes
    // one.
    Require(value.vt == (VT_ARRAY | VT_UI1), E_INVALIDARG);
    return SafeArrayAccessor(value.parray);
}

Variant BytesToVariant(Bytes bytes) {
    SafeArray array = CreateArray(VT_UI1, 0, bytes.size());
    // The accessor is a temporary, so the array is unlocked again before it is moved out.
    std::ranges::copy(bytes, SafeArrayAccessor(array.Get()).Elements<std::uint8_t>().begin());
    return {std::move(array), VT_UI1};
}

// The array stays the property of `source`. The result may be null, which SafeArrayAccessor
// rejects.
SAFEARRAY* ArrayOf(const VARIANT& source) {
    const VARIANT& value = Dereferenced(source);
    Require(value.vt & VT_ARRAY, DISP_E_TYPEMISMATCH);
    if (!(value.vt & VT_BYREF)) return value.parray;
    return value.pparray ? *value.pparray : nullptr;
}

void ForEachElement(const VARIANT& source, const std::function<void(const VARIANT&)>& visit) {
    SAFEARRAY* array = ArrayOf(source);
    const SafeArrayAccessor access(array);
    // Never cleared: a string or object pointer copied into it still belongs to the array.
    VARIANT element{};
    if (FAILED(SafeArrayGetVartype(array, &element.vt))) element.vt = Dereferenced(source).vt & VT_TYPEMASK;
    if (element.vt == VT_VARIANT) {
        std::ranges::for_each(access.Elements<VARIANT>(), visit);
        return;
    }
    const std::size_t size = array->cbElements;
    // The raw bytes must fit the 8 bytes of llVal, which rules out a 16-byte DECIMAL. A size of 0
    // would keep the loop below from ending.
    Require(size > 0 && size <= sizeof element.llVal && element.vt != VT_RECORD, DISP_E_TYPEMISMATCH);
    // Three VT_I2 elements make 6 bytes, taken 2 at a time; `visit` finds each in iVal, which
    // shares its storage with llVal.
    for (Bytes rest = access.Elements<std::uint8_t>(); !rest.empty(); rest = rest.subspan(size)) {
        std::memcpy(&element.llVal, rest.data(), size);
        visit(element);
    }
}

std::vector<Variant> VariantToVariantArray(const VARIANT& source) {
    return ConvertElements<Variant>(source, [](const VARIANT& element) {
        Variant copy;
        // Copies strings and adds a reference to objects, so the results outlive the array and its
        // lock.
        Check(VariantCopy(&copy, const_cast<VARIANT*>(&element)));
        return copy;
    });
}

std::vector<double> VariantToDoubleArray(const VARIANT& source) {
    return ConvertElements<double>(source, [](const VARIANT& element) {
        // Tested for each element, since an array of VARIANTs may mix strings and numbers.
        return element.vt == VT_BSTR ? ParseDouble(View(element.bstrVal)) : ToDouble(element);
    });
}

std::vector<long> VariantToLongArray(const VARIANT& source) {
    return ConvertElements<long>(source,
                                 [](const VARIANT& element) { return Variant::Converted(element, VT_I4).lVal; });
}

Variant VariantArrayToVariant(std::vector<Variant> elements, long lowerBound) {
    return ArrayOfVariants(std::span(elements), lowerBound);
}

Variant DoubleArrayToVariant(std::span<const double> values) { return ArrayOfVariants(values); }
Variant LongArrayToVariant(std::span<const long> values) { return ArrayOfVariants(values); }

Variant Vector3ToVariant(const tagVec3D& vector) {
    const double fields[] = {vector.m_X, vector.m_Y, vector.m_Z};
    return DoubleArrayToVariant(fields);
}

tagVec3D VariantToVector3(const VARIANT& source) {
    const std::vector<Variant> fields = RecordFields(source, 3);
    return {ToDouble(fields[0]), ToDouble(fields[1]), ToDouble(fields[2])};
}

Variant RotateAxisToVariant(const tagAxisRotateParameters& axis) {
    // True goes out as the number -1, the value of VARIANT_TRUE. VariantToRotateAxis reads it back
    // through VT_BOOL, where anything but 0 becomes 1.
    Variant fields[] = {Variant::Converted(Variant(axis.bIsRotatable ? -1L : 0L), VT_I2), Variant(axis.dMin),
                        Variant(axis.dMax), Variant(axis.dStep), Variant(axis.dDefaultAngle)};
    return ArrayOfVariants<Variant>(fields);
}

tagAxisRotateParameters VariantToRotateAxis(const VARIANT& source) {
    const std::vector<Variant> fields = RecordFields(source, 5);
    return {Variant::Converted(fields[0], VT_BOOL).boolVal ? 1 : 0, ToDouble(fields[1]), ToDouble(fields[2]),
            ToDouble(fields[3]), ToDouble(fields[4])};
}

}  // namespace fixtara
