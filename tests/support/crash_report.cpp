/*
 * Turns five fatal signals into a short report on stderr, with up to 64 stack frames, then lets
 * the signal end the process.
 */
#include "support/crash_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace vantrel::test {
namespace {

void write(const char* text) { [[maybe_unused]] auto n = ::write(STDERR_FILENO, text, std::strlen(text)); }

void report(int signal) {
    std::fflush(stdout);  // what the test printed so far, best effort
    write("\n*** crashed with signal ");
    write(strsignal(signal));
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        write(" in ");
        write(info->test_suite_name());
        write(".");
        write(info->name());
    }
    write("\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Writes straight to the descriptor without malloc, as the heap may be damaged by now.
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // The default action must be back before the raise, or the signal would come here again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void installCrashReport() {
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, report);
}

}  // namespace vantrel::test
