#pragma once
// Shared set-up of the widget tests: a window in one language and theme.

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { useLook(Lang::En); }
    void TearDown() override { window.reset(); }

    // A shown window of `size` holding `w` (owned by the window).
    template <class W>
    W* show(W* w, QSize size = QSize(480, 320)) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(w);
        window->resize(size);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return w;
    }

    std::unique_ptr<QWidget> window;
};

}  // namespace vantrel::test
