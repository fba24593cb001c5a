// Test entry point for areas without screens: a QCoreApplication gives the
// event loop that futures' continuations and live queries deliver to.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "core/services/shop_steps.h"
#include "support/crash_report.h"
#include "support/run_tests.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vantrel::test::installCrashReport();
    vantrel::registerShopSteps();  // as the program does at start-up
    return vantrel::test::runTests();
}
