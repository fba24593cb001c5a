/*
 * Passes on gtest's own result unless a green run holds skips and no success; an empty selection
 * keeps that result.
 */
#include "support/run_tests.h"

#include <gtest/gtest.h>

namespace vantrel::test {

int runTests() {
    const int result = RUN_ALL_TESTS();
    const auto& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0) return VANTREL_ALL_SKIPPED_CODE;
    return result;
}

}  // namespace vantrel::test
