#pragma once
// Runs the tests the command line selects. Each test program is started once per test suite; a run
// in which every selected test was skipped (a tool or a printer this machine lacks) and none failed
// returns VANTREL_ALL_SKIPPED_CODE (set by the build), which ctest reports as skipped, not passed.

namespace vantrel::test {

int runTests();

}  // namespace vantrel::test
