// Test entry point for screen tests: a real QApplication on the offscreen platform, with the
// modules plugged into the frame as the program does at start-up.
#include <QApplication>
#include <gtest/gtest.h>

#include "runner/start_up.h"
#include "core/services/shop_steps.h"
#include "support/crash_report.h"
#include "support/run_tests.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vantrel::test::installCrashReport();
    vantrel::registerShopSteps();  // as the program does at start-up
    vantrel::installModules();
    return vantrel::test::runTests();
}
