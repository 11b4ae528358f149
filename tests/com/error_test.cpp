/*
 * Pins down how failures become codes and how property helpers treat bad input. Guard ends an
 * exception in an HRESULT, Attempt in a bool, and FirstFailure holds the first one back until
 * Report throws it.
 */
#include "com/error.h"

#include <gtest/gtest.h>

#include <cmath>

#include "com/property.h"

namespace fixtara {
namespace {

TEST(Guard, TurnsEveryExceptionIntoACode) {
    EXPECT_EQ(Guard([] { return S_FALSE; }), S_FALSE);
    EXPECT_EQ(Guard([] { Check(kInvalidIndex); }), HRESULT(0x80070585));
    EXPECT_EQ(Guard([] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_EQ(Guard([] { throw 1; }), E_UNEXPECTED);
    // The second argument replaces E_UNEXPECTED for exceptions of unknown type.
    EXPECT_EQ(Guard([] { throw 1; }, STG_E_DOCFILECORRUPT), STG_E_DOCFILECORRUPT);
}

TEST(Attempt, PassesOverAFailureButNotOverLackOfMemory) {
    EXPECT_FALSE(Attempt([] { Throw(E_FAIL); }));
    EXPECT_THROW(Attempt([] { throw std::bad_alloc(); }), ComError);
}

TEST(FirstFailure, RunsEveryStepAndReportsTheFirstThatFailed) {
    FirstFailure steps;
    bool ranLast = false;
    // A returned code and a thrown one both count as failures, and neither stops the later steps.
    steps.Run([] { return E_ABORT; });
    steps.Run([] { Throw(E_FAIL); });
    steps.Run([&] { ranLast = true; });
    EXPECT_TRUE(ranLast);
    EXPECT_EQ(Guard([&] { steps.Report(); }), E_ABORT);
}

TEST(Property, ARefusedValueLeavesTheField) {
    double field = 5;
    // NaN compares false with both bounds, yet has to be refused.
    for (const double refused : {-0.1, 100.5, std::nan("")}) EXPECT_EQ(Put(field, refused, {0, 100}), E_INVALIDARG);
    EXPECT_EQ(field, 5);
    EXPECT_EQ(Put(field, 100, {0, 100}), S_OK);
    EXPECT_EQ(Get<double>(field, nullptr), E_POINTER);

    Bstr text;
    EXPECT_EQ(GetText({}, text.Receive()), S_OK);
    EXPECT_NE(text.Get(), nullptr);
}

}  // namespace
}  // namespace fixtara
