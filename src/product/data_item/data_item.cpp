/*
 * Holds the parts of a data item that take more than one step: checking joint limits, working out
 * position and identifier along the chain of parents, spreading the joint mode, and translating
 * between body shape and EULUMDAT type. Position and identifier ask the parent first and add the
 * item's own share, so they follow any change further up. The joint mode travels the other way,
 * from an item to its children.
 */
#include "product/data_item/data_item.h"

#include "foundation/constants.h"
#include "product/data_item/nesting.h"

namespace fixtara {
namespace {

bool IsRoundFromAbove(long shape) noexcept {
    return shape == SC3_VERTICAL_CYLINDER || shape == SC3_SPHERE || shape == SC3_CONE;
}

bool IsRoundFromTheWall(long shape) noexcept {
    return shape == SC3_HORIZONTAL_CYLINDER_X || shape == SC3_SPHERE || shape == SC3_HORIZONTAL_CONE_X;
}

}  // namespace

HRESULT CDataItem::GetAxis(const tagAxisRotateParameters& field, VARIANT* out) noexcept {
    return GetResult(out, [&] { return RotateAxisToVariant(field); });
}

HRESULT CDataItem::PutAxis(tagAxisRotateParameters& field, const tagAxisRotateParameters* value) noexcept {
    if (!value) return E_POINTER;
    constexpr Range kHalfTurn{-180, 180};
    // The limits and the step have to lie within half a turn, and the default angle between the
    // limits: with -30 to 45, a default of 50 is refused.
    const bool inRange =
        kHalfTurn.Contains(value->dMin) && kHalfTurn.Contains(value->dMax) && kHalfTurn.Contains(value->dStep);
    return PutIf(inRange && Range{value->dMin, value->dMax}.Contains(value->dDefaultAngle), field, *value);
}

HRESULT CDataItem::PutAxis(tagAxisRotateParameters& field, const VARIANT& value) noexcept {
    return Guard([&] {
        const tagAxisRotateParameters axis = VariantToRotateAxis(value);
        // Goes through the other overload, so that both forms of the property keep the same
        // limits.
        return PutAxis(field, &axis);
    });
}

// Rotations are not applied.
STDMETHODIMP CDataItem::get_AbsolutePositionM3D(tagVec3D* out) noexcept {
    return GetResult(out, [&] {
        const NestingLevel level;
        tagVec3D origin{};
        // Without a parent the origin stays zero. A parent at (1, 0, 2) and an item at (0, 0.5, 0)
        // give (1, 0.5, 2).
        if (const auto parent = TryAs<IDataItem7>(parent_.Get())) Check(parent->get_AbsolutePositionM3D(&origin));
        return origin + positionM3D_;
    });
}

STDMETHODIMP CDataItem::get_NestingIdentifier(BSTR* out) noexcept {
    return GetResult(out, [&] {
        const NestingLevel level;
        Bstr prefix;
        if (const auto parent = TryAs<IDataItem7>(parent_.Get()))
            Check(parent->get_NestingIdentifier(prefix.Receive()));
        // The indices are joined without a separator, outermost first: item 2 within item 1 gives
        // "12".
        return std::wstring(prefix.View()) + std::to_wstring(index_);
    });
}

bool CDataItem::UsesAdvancedJointMode() const noexcept {
    // Stays 0 when there is no product or it lacks IProduct6, and the item's own state then
    // decides.
    long ofProduct = 0;
    if (const auto product = TryAs<IProduct6>(product_.Get())) product->get_UseAdvancedJointMode(&ofProduct);
    // Nesting alone is enough: an item with a parent or with children answers true even if the
    // mode was never set.
    return ofProduct != 0 || advancedJointMode_ || parent_.Get() || !children_.empty();
}

STDMETHODIMP CDataItem::SetAdvancedJointMode() noexcept {
    advancedJointMode_ = true;
    if (const auto product = TryAs<IProduct6>(product_.Get())) product->SetAdvancedJointMode();
    for (IDataItem7* child : children_) child->SetAdvancedJointMode();
    return S_OK;
}

STDMETHODIMP CDataItem::get_Type(LDTType* out) noexcept {
    if (IsRoundFromAbove(shape3D_)) return Get(LDTTYPE_POINT_ROTSYM, out);
    // Only a box with unequal width and length is linear. A box of 0.6 by 0.6, or a shape round
    // only from the wall such as a cylinder along X, ends up as the point type without rotational
    // symmetry.
    return Get(shape3D_ == SC3_QUADER && !IsNearlyEqual(size_.m_X, size_.m_Y) ? LDTTYPE_LINE : LDTTYPE_POINT_NOROTSYM,
               out);
}

STDMETHODIMP CDataItem::put_Type(LDTType type) noexcept {
    if (type == LDTTYPE_POINT_ROTSYM) return Put(shape3D_, SC3_VERTICAL_CYLINDER);
    // Both types become a box, so the type read back depends on the size and may differ from the
    // one put.
    return PutIf(type == LDTTYPE_LINE || type == LDTTYPE_POINT_NOROTSYM, shape3D_, SC3_QUADER);
}

// EULUMDAT gives a round luminaire the width 0. Without a product it is taken to be on the ceiling.
bool CDataItem::LooksRound() const noexcept {
    long plane = RP_CEILING;
    if (IProduct* product = product_.Get()) product->get_ReferencePlane(&plane);
    return plane == RP_WALL ? IsRoundFromTheWall(shape3D_) : IsRoundFromAbove(shape3D_);
}

STDMETHODIMP CDataItem::CompleteImport() noexcept {
    if (!IsRoundFromAbove(shape3D_)) return S_OK;
    // Has to run after the size and type are written. A round item imported as 0 by 0.2 becomes
    // 0.2 by 0.2 and stays round.
    if (IsNearZero(size_.m_X)) size_.m_X = size_.m_Y;
    // One that still has unequal sides, such as 0.3 by 0.2, cannot be round and becomes a box.
    if (!IsNearlyEqual(size_.m_X, size_.m_Y)) shape3D_ = SC3_QUADER;
    return S_OK;
}

}  // namespace fixtara
