// The getters and setters of a position, a rotation or a size, in metres and degrees.
#pragma once

#include "com/property.h"
#include "typelib/interfaces.h"

namespace fixtara {

constexpr Range kAnyTurn{-360, 360};

inline tagVec3D operator+(const tagVec3D& a, const tagVec3D& b) noexcept {
    return {a.m_X + b.m_X, a.m_Y + b.m_Y, a.m_Z + b.m_Z};
}

using VectorTest = bool (*)(const tagVec3D&) noexcept;

bool IsPosition(const tagVec3D& vector) noexcept;
bool IsRotation(const tagVec3D& vector) noexcept;

// A body may be flat, but no line or point. A luminous area must be all but flat.
bool IsBodySize(const tagVec3D& vector) noexcept;
bool IsAreaSize(const tagVec3D& vector) noexcept;

HRESULT GetVector(const tagVec3D& field, VARIANT* out) noexcept;
HRESULT PutVector(tagVec3D& field, const tagVec3D* value, VectorTest accepts) noexcept;
HRESULT PutVector(tagVec3D& field, const VARIANT& value, VectorTest accepts) noexcept;

// The view counts lengths in millimetres.
HRESULT GetMillimetres(double metres, double* out) noexcept;
HRESULT PutMillimetres(double& metres, double millimetres) noexcept;

// Position and rotation, which a light emitting object and a data item have alike.
template <class Base>
class PlacementMethods : public Base {
public:
    STDMETHODIMP get_Position(tagVec3D* out) noexcept override { return Get(position_, out); }
    STDMETHODIMP get_Position(VARIANT* out) noexcept override { return GetVector(position_, out); }
    STDMETHODIMP put_Position(tagVec3D* value) noexcept override { return PutVector(position_, value, IsPosition); }
    STDMETHODIMP put_Position(VARIANT value) noexcept override { return PutVector(position_, value, IsPosition); }
    STDMETHODIMP get_Rotation(tagVec3D* out) noexcept override { return Get(rotation_, out); }
    STDMETHODIMP get_Rotation(VARIANT* out) noexcept override { return GetVector(rotation_, out); }
    STDMETHODIMP put_Rotation(tagVec3D* value) noexcept override { return PutVector(rotation_, value, IsRotation); }
    STDMETHODIMP put_Rotation(VARIANT value) noexcept override { return PutVector(rotation_, value, IsRotation); }

protected:
    using Base::Base;

    tagVec3D position_{}, rotation_{};
};

}  // namespace fixtara
