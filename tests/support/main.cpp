/*
 * Runs the tests with OLE initialised on their thread; if that fails, returns 1.
 */
#include <gtest/gtest.h>

#include "com/platform.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (FAILED(OleInitialize(nullptr))) return 1;
    const int result = RUN_ALL_TESTS();
    OleUninitialize();
    return result;
}
