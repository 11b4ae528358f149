/*
 * Pins the floating-point tolerance, the registered clipboard format and the answers of an
 * interface implementation that overrides nothing.
 */
#include "foundation/constants.h"

#include <gtest/gtest.h>

#include <bit>

#include "com/object.h"
#include "foundation/clipboard_formats.h"
#include "foundation/eulumdat_impl.h"

namespace fixtara {
namespace {

TEST(Constants, ComparisonsWithZeroAreStrict) {
    // These bits are 1.25 * 2^-49, ten times a double's machine epsilon or about 2.22e-15, so
    // -2.2e-15 falls inside and 3e-15 outside.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Epsilon), 0x3CE4000000000000u);
    EXPECT_TRUE(IsNearZero(-2.2e-15));
    EXPECT_FALSE(IsNearZero(Epsilon));
    EXPECT_FALSE(IsNearZero(std::nan("")));
    EXPECT_TRUE(IsNearlyEqual(1.0, 1.0 + 1e-15));
    EXPECT_FALSE(IsNearlyEqual(0.0, 3e-15));
}

// Windows returns the same number whenever a name is registered again, so equality proves the
// name.
TEST(Constants, TheProductHasAClipboardFormat) { EXPECT_EQ(g_cfProductData, RegisterClipboardFormatW(L"Fixtara")); }

TEST(EulumdatImpl, WritesNothingButTheDerivedValues) {
    struct Bare final : Object<IEulumdatImpl> {};
    const auto view = Make<Bare>();
    // Starting at 7 tells an untouched output from one set to 0.
    long count = 7;
    double value = 7;
    EXPECT_EQ(view->get_NrCPlanes(&count), S_OK);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(view->get_CPlanes(&count, nullptr), E_POINTER);
    EXPECT_EQ(view->get_IMax(&value), S_OK);
    EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace fixtara
