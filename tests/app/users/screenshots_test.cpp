// Pictures of the sign-in and first-run screens in Arabic and French, to look at by eye:
// VANTREL_SHOTS_DIR=<folder> (for example under xvfb-run with QT_QPA_PLATFORM=xcb). Skipped otherwise.

#include "users_fixture.h"

#include <QDir>
#include <QPushButton>

#include "app/background/sync_runner.h"
#include "app/root/store_app.h"
#include "app/signin/login_screen.h"
#include "app/signin/setup_screen.h"
#include "app/signin/sign_in_pages.h"

namespace vantrel::test {
namespace {

class ScreenshotTest : public UsersTest {};

TEST_F(ScreenshotTest, SetupAndSignInInArabicAndFrench) {
    const QString dir = qEnvironmentVariable("VANTREL_SHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VANTREL_SHOTS_DIR not set";
    QDir().mkpath(dir);
    setSetting(QStringLiteral("company_name"), QStringLiteral("Chez Omar"));
    userWithPin(QStringLiteral("عمر"), QStringLiteral("owner"), QStringLiteral("1111"));
    userWithPin(QStringLiteral("Sara"), QStringLiteral("cashier"), QStringLiteral("2222"));
    userWithPin(QStringLiteral("Karim"), QStringLiteral("waiter"), QStringLiteral("3333"));
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        setSetting(QStringLiteral("lang"), langCode(lang));
        const auto shoot = [&](QWidget* screen, const QString& name) {
            screen->resize(1000, 700);
            screen->show();
            QTest::qWait(100);
            const QString file = dir + QLatin1Char('/') + name + QLatin1Char('_') + langCode(lang) + ".png";
            EXPECT_TRUE(screen->grab().save(file)) << file.toStdString();
            delete screen;
        };
        shoot(new SetupScreen(scope.get()), QStringLiteral("setup"));
        shoot(new LoginScreen(scope.get()), QStringLiteral("login"));
    }
}

// The notice of a letter taken by another PC, on the sign-in screen where a join ends, in the
// reader's language with the letters kept left to right; pictured when VANTREL_SHOTS_DIR is set.
TEST_F(ScreenshotTest, TheNoticeOfALetterTakenByAnotherPcInArabicAndFrench) {
    installSignInPages();
    userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    const QString dir = qEnvironmentVariable("VANTREL_SHOTS_DIR");
    const struct {
        Lang lang;
        QString text;
    } cases[] = {
        {Lang::Ar, QStringLiteral("الحرف \u2066B\u2069 يستعمله حاسوب آخر في المحل: أصبحت أرقام هذا الحاسوب تحمل الحرف "
                                  "\u2066C\u2069.")},
        {Lang::Fr, QStringLiteral("La lettre B est déjà utilisée par un autre PC du magasin : les numéros de ce PC "
                                  "portent désormais la lettre C.")},
    };
    for (const auto& c : cases) {
        useLook(c.lang);
        setSetting(QStringLiteral("lang"), langCode(c.lang));
        VantrelApp app(scope.get());
        app.resize(1280, 720);
        app.show();
        ASSERT_TRUE(waitUntil([&] { return app.findChild<LoginScreen*>() != nullptr; }));
        const QList<SyncRunner*> runners = scope->findChildren<SyncRunner*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(runners.isEmpty());
        SyncRunner* runner = runners.last();  // the runners live with the scope: this view's is the last
        emit runner->letterChanged(QStringLiteral("B"), QStringLiteral("C"));
        ASSERT_NE(Toast::current(), nullptr);
        EXPECT_EQ(Toast::current()->message(), c.text);
        EXPECT_EQ(Toast::current()->timeoutMs(), 0);  // stays until read
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QTest::qWait(100);
            const QString file = dir + QStringLiteral("/letter_moved_") + langCode(c.lang) + QStringLiteral(".png");
            EXPECT_TRUE(app.grab().save(file)) << file.toStdString();
        }
        Toast::current()->dismiss();
    }
    useLook(Lang::En);
}

// On a 1280 × 720 screen (a window of 690 px under its title bar) the first-run form stands whole:
// "Join the shop's main PC", its last button, is not cut at the bottom edge, in either language.
TEST_F(ScreenshotTest, TheFirstRunFormFitsA720PixelWindow) {
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        SetupScreen screen(scope.get());
        screen.resize(1280, 690);
        screen.show();
        QCoreApplication::processEvents();
        auto* join = screen.findChild<QPushButton*>(QStringLiteral("setupJoin"));
        ASSERT_TRUE(join);
        const QRect r(join->mapTo(&screen, QPoint(0, 0)), join->size());
        EXPECT_TRUE(screen.rect().contains(r)) << langCode(lang).toStdString() << " bottom " << r.bottom();
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
