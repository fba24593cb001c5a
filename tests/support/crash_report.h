#pragma once
// A test program that crashes says where: the running test and the stack go to stderr before the
// signal takes its usual course, so that a crash seen once on a build machine can be traced.

namespace vantrel::test {

void installCrashReport();

}  // namespace vantrel::test
