/*
 * Helpers that bring a real window and a store into a known state for tests: they set up a shop,
 * show a window at its working size, catch the dialog an action opens, and close what is left
 * over. Much of this finishes later through the event loop or the database, so the helpers pump
 * events or wait on a condition instead of reading the result at once.
 */
#include "audited_window.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/scope/app_scope.h"
#include "app/widgets/toast.h"
#include "core/db/app_database.h"
#include "core/services/shop_service.h"
#include "support/test_support.h"
#include "window_manager.h"

namespace vantrel::test {

// Runs two rounds because handling events can start new database work, and its results can post
// further events. The 20 ms between them lets short timers fire.
void settle(db::AppDatabase& db) {
    drain(db);
    QApplication::processEvents();
    QTest::qWait(20);
    drain(db);
    QApplication::processEvents();
}

std::set<QDialog*> shownDialogs() {
    std::set<QDialog*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isWindow()) out.insert(d);
    return out;
}

// Finds the new dialog by comparing with those visible beforehand. The wait starts only once
// open() returns, so open() must not block until the dialog closes. Returns null if none appears
// in time.
QDialog* dialogShownBy(const std::function<void()>& open) {
    const std::set<QDialog*> before = shownDialogs();
    open();
    QDialog* dialog = nullptr;
    waitUntil([&] {
        for (QDialog* d : shownDialogs())
            if (!before.count(d)) dialog = d;
        return dialog != nullptr;
    });
    return dialog;
}

void closeShownDialogs() {
    if (Toast* t = Toast::current()) t->dismiss();
    // Rejecting one dialog can bring up or uncover another, hence up to three rounds.
    for (int round = 0; round < 3; ++round) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        QApplication::processEvents();
    }
    // processEvents() does not deliver deferred deletions, so they are sent explicitly; otherwise
    // closed dialogs could linger into the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool showAsTheProgram(QWidget* window, QSize size) {
    if (!underWindowManager()) {
        window->resize(size);
        window->show();
        return true;
    }
    // Maximised by the manager, in its own time. (Now and then it maps the window at its own
    // size: asked again, it maximises it.)
    const auto fills = [&] {
        // No placement reported yet counts as not filling.
        const std::optional<OnScreen> at = placedByWindowManager(window);
        return at && at->frame == window->screen()->availableGeometry();
    };
    window->showMaximized();
    for (int asked = 0; asked < 3 && !fills(); ++asked) {
        // Setting a state the widget already has does nothing, so it is first reset to make the
        // second call a real request.
        window->setWindowState(Qt::WindowNoState);
        window->setWindowState(Qt::WindowMaximized);
    }
    return fills();
}

db::User setUpAuditedStore(AppScope& scope, Lang lang, const QString& profile) {
    const bool ar = lang == Lang::Ar;
    const QString code = langCode(lang);
    const db::User owner =
        await(scope.shopService().setup(ar ? QStringLiteral("مؤسسة النور للتجارة والتوزيع") : QStringLiteral("Épicerie El Baraka"),
                                        code, ar ? QStringLiteral("عبد الرحمن بن يوسف") : QStringLiteral("Amélie Benali"),
                                        QStringLiteral("1234"), profile));
    for (const auto& [key, value] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("lang"), code},
             {QStringLiteral("tour_done"), QStringLiteral("1")},
             {QStringLiteral("last_version_seen"), AppScope::appVersion()}})
        await(scope.db().setSetting(key, value));
    // Waits until the scope's own view of the settings shows the language just written to the
    // database.
    EXPECT_TRUE(waitUntil([&] { return scope.setting(QStringLiteral("lang")) == code; }));
    return owner;
}

}  // namespace vantrel::test
