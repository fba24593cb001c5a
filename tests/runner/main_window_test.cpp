#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "runner/main_window.h"

// 1280 × 720 as a normal window, or less on a screen too small for it: inside its free area.
TEST(MainWindow, OpensTitledAtItsSizeAndCloses) {
    vantrel::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantrel"));
    const QRect free = window.screen()->availableGeometry();
    EXPECT_EQ(window.size(), QSize(1280, 720).boundedTo(free.size() - QSize(20, 20)));
    EXPECT_TRUE(free.contains(window.frameGeometry()));
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}
