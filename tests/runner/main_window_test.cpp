#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "runner/main_window.h"

TEST(MainWindow, OpensTitledAtItsSizeAndCloses) {
    vantrel::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}
