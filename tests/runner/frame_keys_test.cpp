// The frame's loose ends around the main window: a key press an action used stops in the page's
// key-consuming layer and never reaches the window; the shell's F11 acts once from a focused
// field; the notices count the sales on hold while the till is active.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/assist/notices_model.h"
#include "app/frame/frame_fixture.h"
#include "app/root/store_app.h"
#include "app/sales/held_sale.h"
#include "app/shell/app_shell.h"
#include "app/shortcuts/action_shortcuts.h"
#include "core/services/notices.h"
#include "runner/main_window.h"
#include "runner/start_up.h"

namespace vantrel::test {
namespace {

// Counts the key presses delivered to the window itself.
class KeyCounter : public QObject {
public:
    QList<int> keys;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

class FrameKeysTest : public FrameTest {
protected:
    void TearDown() override {
        window.reset();
        FrameTest::TearDown();
    }
    VantrelApp* openSignedIn() {
        // No guided tour in front of the shell: a dialog there rightly keeps the shell's keys.
        setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));
        scope->signIn(addUser(QStringLiteral("Owner"), QStringLiteral("owner")));
        auto* app = new VantrelApp(scope.get());
        window = std::make_unique<MainWindow>(app);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([app] { return app->shell() != nullptr && app->shell()->isVisible(); }));
        QApplication::setActiveWindow(window.get());
        return app;
    }
    std::unique_ptr<MainWindow> window;
};

TEST_F(FrameKeysTest, APressAnActionUsedNeverReachesTheMainWindow) {
    VantrelApp* app = openSignedIn();
    QWidget* page = app->currentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->parentWidget(), nullptr);
    EXPECT_EQ(page->parentWidget()->objectName(), QStringLiteral("consumeHandledKeys"));
    // An action served by a screen, and a field of the shell outside that screen holding the focus.
    int paid = 0;
    auto* keys = new ActionShortcuts(scope.get(), {{AppAction::pay, [&paid] { ++paid; }}}, nullptr, app->shell());
    keys->show();
    auto* field = new QLineEdit(app->shell());
    field->show();
    field->setFocus();
    QApplication::processEvents();
    KeyCounter counter;
    window->installEventFilter(&counter);
    QTest::keyClick(field, Qt::Key_F12);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(counter.keys.isEmpty()) << "the used press stopped below the window";
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(counter.keys, QList<int>({Qt::Key_F5})) << "other presses go on as usual";
    window->removeEventFilter(&counter);
}

TEST_F(FrameKeysTest, F11InAFocusedFieldTogglesFullScreenOnce) {
    VantrelApp* app = openSignedIn();
    auto* field = new QLineEdit(app->shell());
    field->show();
    field->setFocus();
    QApplication::processEvents();
    KeyCounter counter;
    window->installEventFilter(&counter);
    QTest::keyClick(field, Qt::Key_F11);
    EXPECT_EQ(platform.fullScreenToggles, 1);
    EXPECT_TRUE(counter.keys.isEmpty());
    EXPECT_TRUE(field->text().isEmpty());
    window->removeEventFilter(&counter);
}

TEST_F(FrameKeysTest, ThreeHeldSalesAreANoticeWhileTheTillIsActive) {
    installProgramParts();
    std::vector<HeldSale> sales;
    for (int n = 1; n <= 3; ++n) sales.push_back({QStringLiteral("h%1").arg(n), n, QDateTime(QDate(2025, 3, 1), QTime(9, n)), {}});
    setSetting(QStringLiteral("held_sales"), QString::fromUtf8(encodeHeldSales(sales)));
    const auto heldSentence = [this]() -> QString {
        for (const Notice& n : NoticesModel::of(scope.get()).notices().value())
            if (n.key.startsWith(QLatin1String("held:")))
                return n.route + QLatin1Char(' ') +
                       noticeSentence(n.key, L(Lang::En)).remove(QChar(0x2066)).remove(QChar(0x2069));
        return {};
    };
    // Nobody signed in: no till, no notice.
    EXPECT_EQ(heldSentence(), QString());
    scope->signIn(addUser(QStringLiteral("Owner"), QStringLiteral("owner")));
    ASSERT_TRUE(waitUntil([&] { return !heldSentence().isEmpty(); }));
    EXPECT_EQ(heldSentence(), QStringLiteral("/pos 3 sales on hold at the checkout"));
    // One resumed elsewhere: the count follows.
    sales.pop_back();
    setSetting(QStringLiteral("held_sales"), QString::fromUtf8(encodeHeldSales(sales)));
    EXPECT_TRUE(waitUntil([&] { return heldSentence() == QStringLiteral("/pos 2 sales on hold at the checkout"); }));
}

}  // namespace
}  // namespace vantrel::test
