#pragma once
// Runs the tests the command line selects. Each test program is started once per test suite; a run
// in which every selected test was skipped (a tool or a printer this machine lacks) and none failed
// returns kAllSkipped, which the test runner reports as skipped rather than passed.

namespace vantrel::test {

inline constexpr int kAllSkipped = 77;

int runTests();

}  // namespace vantrel::test
