#include "emission/placement.h"

#include "foundation/arrays/variant_arrays.h"
#include "foundation/constants.h"

namespace fixtara {
namespace {

constexpr double kLargest = 500, kThinnest = 0.001;

int CountWithin(Range range, const tagVec3D& vector) {
    return range.Contains(vector.m_X) + range.Contains(vector.m_Y) + range.Contains(vector.m_Z);
}

}  // namespace

bool IsPosition(const tagVec3D& vector) noexcept { return CountWithin({-kLargest, kLargest}, vector) == 3; }
bool IsRotation(const tagVec3D& vector) noexcept { return CountWithin(kAnyTurn, vector) == 3; }

bool IsBodySize(const tagVec3D& vector) noexcept {
    return CountWithin({-std::numeric_limits<double>::infinity(), kLargest}, vector) == 3 &&
           CountWithin({kThinnest}, vector) >= 2;
}

bool IsAreaSize(const tagVec3D& vector) noexcept {
    return IsBodySize(vector) && vector.m_X * vector.m_Y * vector.m_Z <= kThinnest;
}

HRESULT GetVector(const tagVec3D& field, VARIANT* out) noexcept {
    return ReplaceVariant(out, [&] { return Vector3ToVariant(field); });
}

HRESULT PutVector(tagVec3D& field, const tagVec3D* value, VectorTest accepts) noexcept {
    return value ? PutIf(accepts(*value), field, *value) : E_INVALIDARG;
}

HRESULT PutVector(tagVec3D& field, const VARIANT& value, VectorTest accepts) noexcept {
    return Guard([&] {
        const tagVec3D vector = VariantToVector3(value);
        return PutVector(field, &vector, accepts);
    });
}

HRESULT GetMillimetres(double metres, double* out) noexcept { return Get(metres * kMillimetresPerMetre, out); }
HRESULT PutMillimetres(double& metres, double millimetres) noexcept {
    return Put(metres, millimetres / kMillimetresPerMetre);
}

}  // namespace fixtara
