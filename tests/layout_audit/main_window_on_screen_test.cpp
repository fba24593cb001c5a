// The program's own window as a window manager shows it (openbox on a virtual display, at the
// screen sizes the DialogPlacementUnderWindowManager tests run): started by the program's start-up
// as a shop owner starts it, full screen switched on and off by F11 and the rail's button, made a
// normal window, given the largest text and the touch mode, signed out and in again, switched to
// another store. Whatever the door, the window's frame stands inside the screen's free area, and
// the rail with its full-screen and sign-out buttons stays on the screen.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/theme/apply_theme.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/services/presets.h"
#include "core/services/shop_service.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "core/window/full_screen.h"
#include "runner/main_window.h"
#include "runner/start_up.h"
#include "support/fake_platform_services.h"
#include "support/temporary_home.h"
#include "support/test_support.h"
#include "support/ui_setup.h"
#include "window_manager.h"

namespace vantrel::test {
namespace {

// The test's platform, with the program's own full screen: F11 and the rail's button switch the
// real window.
class WithRealFullScreen : public FakePlatformServices {
public:
    bool fullScreenAvailable() const override { return fullScreen().available(); }
    void toggleFullScreen() override {
        FakePlatformServices::toggleFullScreen();
        fullScreen().toggleFullScreen();
    }
};

QString rectText(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

class MainWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!underWindowManager())
            GTEST_SKIP() << "placed by a window manager: run on Xvfb with openbox by DialogPlacementUnderWindowManager";
    }

    // The store a first start opens, set up as the first-run form does, in `lang`;
    // `fullScreenAtStart` is the store's "Start in full screen".
    void makeStore(Lang lang, bool fullScreenAtStart) {
        lang_ = lang;
        const bool ar = lang == Lang::Ar;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(folder);
        db::AppDatabase db(StoreRegistry::defaultStoreId, folder);
        FakePlatformServices platform;
        {
            AppScope scope(db, platform);
            ASSERT_TRUE(waitUntil([&] { return scope.settings().isLoaded(); }));
            await(scope.shopService().setup(ar ? QStringLiteral("مؤسسة النور للتجارة والتوزيع") : QStringLiteral("Épicerie El Baraka"),
                                            langCode(lang),
                                            ar ? QStringLiteral("عبد الرحمن بن يوسف") : QStringLiteral("Amélie Benali"),
                                            QStringLiteral("1234"),
                                            QStringLiteral("shop")));
            await(applyPreset(db, QStringLiteral("shop"), langCode(lang), scope.deviceId()));
        }
        await(db.setSetting(QStringLiteral("tour_done"), QStringLiteral("1")));
        await(db.setSetting(QStringLiteral("last_version_seen"), AppScope::appVersion()));
        if (!fullScreenAtStart) await(db.setSetting(QStringLiteral("start_fullscreen"), QStringLiteral("0")));
        await(db.close());
    }

    // Runs the program as it starts; `drive` takes it from its first frame, then it is closed.
    void run(const std::function<void(MainWindow&, StoreHost&)>& drive) {
        setAssetDir(sourceAssetsDir());
        StartUpHooks hooks;
        hooks.platform = &platform_;
        hooks.started = [&](MainWindow& window, StoreHost& host) {
            drive(window, host);
            window.close();
        };
        EXPECT_EQ(runVantrel(*qApp, hooks), 0);
        setAssetDir(QString());
    }

    static StoreApp* root(MainWindow& window) { return qobject_cast<StoreApp*>(window.view()); }

    // The store open and its owner signed in with the PIN, as on the sign-in screen; the shell shown.
    static bool signIn(MainWindow& window) {
        StoreApp* r = root(window);
        if (r == nullptr || !waitUntil([&] { return r->app() != nullptr; })) return false;
        QToolButton* card = nullptr;
        if (!waitUntil([&] { return (card = window.findChild<QToolButton*>(QStringLiteral("userCard"))) != nullptr && card->isVisible(); }))
            return false;
        card->click();
        QLineEdit* pin = nullptr;
        if (!waitUntil([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w != &window && (pin = w->findChild<QLineEdit*>()) != nullptr) return true;
                return false;
            }))
            return false;
        QTest::keyClicks(pin, QStringLiteral("1234"));
        QTest::keyClick(pin, Qt::Key_Return);
        return waitUntil([&] { return r->app() != nullptr && r->app()->shell() != nullptr && r->app()->shell()->isVisible(); });
    }

    static QString stateText(Qt::WindowStates state) {
        if (state & Qt::WindowFullScreen) return QStringLiteral("full screen");
        if (state & Qt::WindowMaximized) return QStringLiteral("maximised");
        return QStringLiteral("normal");
    }

    // The window after `door`, once it is `state` (or has left full screen for another) and the
    // manager has left it still: in that state, its frame inside the screen's free area (the whole
    // screen when full screen), the rail and its buttons on the screen.
    void expectOnScreen(const QString& door, MainWindow& window, Qt::WindowState state) {
        const auto now = [&] { return stateText(window.windowState()); };
        const QString wanted = stateText(state);
        if (state == Qt::WindowFullScreen) {
            waitUntil([&] { return window.isFullScreen(); });
        } else {
            // Out of full screen first; maximised by the manager in its own time after.
            waitUntil([&] { return !window.isFullScreen(); });
            waitUntil([&] { return now() == wanted; }, 3000);
        }
        EXPECT_EQ(now().toStdString(), wanted.toStdString()) << door.toStdString();
        const std::optional<OnScreen> at = placedByWindowManager(&window);
        ASSERT_TRUE(at.has_value()) << door.toStdString() << ": the window never stood still";
        const QRect area = state == Qt::WindowFullScreen ? window.screen()->geometry() : window.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(at->frame)) << door.toStdString() << ": the frame stands at " << rectText(at->frame).toStdString()
                                              << ", the screen's free area is " << rectText(area).toStdString();
        if (state == Qt::WindowMaximized) {
            EXPECT_EQ(at->frame, area) << door.toStdString() << ": maximised, the frame fills the free area";
        }
        for (const char* name : {"shellRail", "fullScreenButton", "switchUserButton"}) {
            auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
            if (w == nullptr || !w->isVisible()) continue;  // the sign-in and first-run pages have no rail
            const QRect shown(at->client.topLeft() + w->mapTo(&window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(area.contains(shown) && at->client.contains(shown))
                << door.toStdString() << ": " << name << " stands at " << rectText(shown).toStdString() << ", the window at "
                << rectText(at->client).toStdString();
        }
        shoot(door, window);
    }

    // The whole screen as the user sees it after `door`, when VANTREL_SCREENSHOT_DIR is set.
    void shoot(const QString& door, MainWindow& window) const {
        const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
        if (folder.isEmpty() || window.screen() == nullptr) return;
        QDir().mkpath(folder);
        const QSize size = window.screen()->size();
        window.screen()->grabWindow(0).save(
            folder + QStringLiteral("/window-%1x%2-%3-%4.png")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(langCode(lang_),
                              QString(door).replace(QRegularExpression(QStringLiteral("[^a-zA-Z0-9]+")), QStringLiteral("-"))));
    }

    // F11 on the window, active as the user's window is: its keys reach it.
    static void pressF11(MainWindow& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), Qt::Key_F11);
    }

    static void clickRailButton(MainWindow& window) {
        auto* button = window.findChild<QToolButton*>(QStringLiteral("fullScreenButton"));
        ASSERT_TRUE(button != nullptr && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    TemporaryHome home_;
    WithRealFullScreen platform_;
    Lang lang_ = Lang::Ar;
};

// Started with full screen off, the window is maximised; F11 and the rail's button take it to full
// screen and give back the maximised window (it came back as a 1280 × 720 window at (10, 10),
// past the right edge of a 1024 × 768 screen). A normal window, the sign-in screen after signing
// out and another store keep it within the screen's free area.
TEST_F(MainWindowOnScreen, LeavingFullScreenGivesBackTheWindowAsItWas) {
    ASSERT_NO_FATAL_FAILURE(makeStore(Lang::Ar, false));
    run([&](MainWindow& window, StoreHost& host) {
        ASSERT_TRUE(signIn(window));
        expectOnScreen(QStringLiteral("started"), window, Qt::WindowMaximized);

        pressF11(window);
        expectOnScreen(QStringLiteral("full screen by F11"), window, Qt::WindowFullScreen);
        pressF11(window);
        expectOnScreen(QStringLiteral("full screen left by F11"), window, Qt::WindowMaximized);

        clickRailButton(window);
        expectOnScreen(QStringLiteral("full screen by the rail"), window, Qt::WindowFullScreen);
        clickRailButton(window);
        expectOnScreen(QStringLiteral("full screen left by the rail"), window, Qt::WindowMaximized);

        // Made a normal window from the title bar, then full screen and back.
        window.setWindowState(Qt::WindowNoState);
        expectOnScreen(QStringLiteral("normal window"), window, Qt::WindowNoState);
        pressF11(window);
        expectOnScreen(QStringLiteral("full screen from a normal window"), window, Qt::WindowFullScreen);
        pressF11(window);
        expectOnScreen(QStringLiteral("normal window again"), window, Qt::WindowNoState);

        // The largest text and the touch mode, as the settings switch them: the pages ask for more
        // room.
        host.db().setSetting(QStringLiteral("touch_mode"), QStringLiteral("1"));
        host.db().setSetting(QStringLiteral("text_scale"), QStringLiteral("1.3"));
        ASSERT_TRUE(waitUntil([] { return currentTextScale() == 1.3; }));
        expectOnScreen(QStringLiteral("largest text, touch mode"), window, Qt::WindowNoState);
        window.setWindowState(Qt::WindowMaximized);
        expectOnScreen(QStringLiteral("largest text, touch mode, maximised"), window, Qt::WindowMaximized);
        window.setWindowState(Qt::WindowNoState);
        expectOnScreen(QStringLiteral("largest text, touch mode, normal again"), window, Qt::WindowNoState);

        // Signed out and in again, in the normal window.
        auto* out = window.findChild<QToolButton*>(QStringLiteral("switchUserButton"));
        ASSERT_TRUE(out != nullptr);
        QTest::mouseClick(out, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return root(window)->app()->shell() == nullptr; }));
        expectOnScreen(QStringLiteral("signed out"), window, Qt::WindowNoState);
        ASSERT_TRUE(signIn(window));
        expectOnScreen(QStringLiteral("signed in again"), window, Qt::WindowNoState);

        // Another store, new: its first-run form.
        host.addAndSwitch(QStringLiteral("Second"));
        ASSERT_TRUE(waitUntil([&] { return root(window)->app() != nullptr && root(window)->app()->router()->location() == QLatin1String("/setup"); }));
        expectOnScreen(QStringLiteral("another store"), window, Qt::WindowNoState);
    });
}

// Started in full screen as a store asks by default, in French: leaving it gives the maximised
// window the program started with.
TEST_F(MainWindowOnScreen, LeavingTheFullScreenOfTheStartGivesTheMaximisedWindow) {
    ASSERT_NO_FATAL_FAILURE(makeStore(Lang::Fr, true));
    run([&](MainWindow& window, StoreHost&) {
        ASSERT_TRUE(signIn(window));
        expectOnScreen(QStringLiteral("started in full screen"), window, Qt::WindowFullScreen);
        pressF11(window);
        expectOnScreen(QStringLiteral("full screen of the start left"), window, Qt::WindowMaximized);
    });
}

}  // namespace
}  // namespace vantrel::test
