// Test entry point for printed output: the print fonts need a QGuiApplication (offscreen, no screen
// needed), and are read from the source tree's assets.
#include "core/assets/asset_dir.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "core/services/shop_steps.h"
#include "support/crash_report.h"
#include "support/run_tests.h"
#include "test_paths.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    vantrel::setAssetDir(QStringLiteral(VANTREL_SOURCE_ASSETS));
    ::testing::InitGoogleTest(&argc, argv);
    vantrel::test::installCrashReport();
    vantrel::registerShopSteps();  // as the program does at start-up
    return vantrel::test::runTests();
}
