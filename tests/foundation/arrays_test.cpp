/*
 * Converts between C++ arrays or small records and the arrays that variants carry, and checks
 * which shapes and element types are refused.
 */
#include <gtest/gtest.h>

#include "foundation/arrays/variant_arrays.h"
#include "support/expect.h"

namespace fixtara {
namespace {

TEST(VariantArrays, TakeAnyNumbersFromAnyLowerBound) {
    std::vector<Variant> mixed;
    mixed.emplace_back(1.5);
    mixed.emplace_back(L"2.25");
    mixed.emplace_back(3L);
    mixed.emplace_back(L"abc");
    Variant array = VariantArrayToVariant(std::move(mixed), 1);
    VARIANT reference{};
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &array;
    // The reference is followed, the lower bound of 1 is respected and text is parsed, with abc
    // giving 0. The same mixed array is refused as whole numbers.
    EXPECT_EQ(VariantToDoubleArray(reference), (std::vector{1.5, 2.25, 3.0, 0.0}));
    EXPECT_EQ(CODE_OF(VariantToLongArray(array)), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantToLongArray(BytesToVariant(std::vector<std::uint8_t>{7, 255})), (std::vector<long>{7, 255}));

    SAFEARRAYBOUND square[] = {{2, 0}, {2, 0}};
    EXPECT_EQ(CODE_OF(VariantToDoubleArray(Variant(SafeArray(SafeArrayCreate(VT_R8, 2, square)), VT_R8))),
              E_INVALIDARG);
    EXPECT_EQ(CODE_OF(VariantToDoubleArray(Variant(1.0))), DISP_E_TYPEMISMATCH);
}

TEST(VariantArrays, CarryRecordsFieldByField) {
    const Variant axis = RotateAxisToVariant({1, -45, 45, 5, 0});
    EXPECT_EQ(VariantToVariantArray(axis)[0].vt, VT_I2);
    // The flag goes out as a 16-bit -1, the COM form of true, and comes back as 1.
    EXPECT_EQ(VariantToDoubleArray(axis), (std::vector<double>{-1, -45, 45, 5, 0}));
    EXPECT_EQ(VariantToRotateAxis(axis).bIsRotatable, 1);
    EXPECT_EQ(VariantToVector3(Vector3ToVariant({1, 2, 3})).m_Z, 3);
    // An axis needs five values, and a vector has three.
    EXPECT_EQ(CODE_OF(VariantToRotateAxis(Vector3ToVariant({}))), E_INVALIDARG);
    EXPECT_EQ(CODE_OF(VariantToVector3(Variant(1.0))), E_INVALIDARG);
}

}  // namespace
}  // namespace fixtara
