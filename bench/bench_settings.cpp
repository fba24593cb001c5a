// The settings screen on a store with a logo, a few users and an owner signed in: the first paint
// with every group open; a keystroke in "Receipt footer" until the value is back in the shared
// settings map; and the groups of the settings right gone after that right is taken away.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "bench_support.h"
#include "core/auth/pin_hash.h"
#include "core/db/app_database.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"
#include "bench_screen_main.h"

using namespace vantrel;

namespace {

// The folder is made on first use and lasts until the process ends, so the store written by
// makeStore is the one each OpenStore opens.
QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

// Ids passed to screen.group(); the six of them match the count BM_GroupsGoneAfterRevoke waits
// for.
const char* const kGroups[] = {"look", "business", "checkout", "users", "data", "about"};

void makeStore() {
    QImage logo(600, 300, QImage::Format_ARGB32);
    logo.fill(QColor(30, 90, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    db::AppDatabase db(QStringLiteral("settings"), storeDir().path());
    auto done = db.transaction([png](db::Session& s) {
        s.setSetting(QStringLiteral("company_name"), QStringLiteral("Épicerie du coin"));
        // Setting values are text, so the PNG bytes go in as base64.
        s.setSetting(QStringLiteral("company_logo"), QString::fromLatin1(png.toBase64()));
        s.setSetting(QStringLiteral("receipt_footer"), QStringLiteral("Merci"));
        for (int i = 0; i < 12; ++i) {
            db::UsersCompanion rest;
            // User 0 is the owner, odd numbers are managers and the other even ones cashiers: 1
            // owner, 6 managers and 5 cashiers.
            rest.role = i == 0 ? QStringLiteral("owner") : i % 2 ? QStringLiteral("manager") : QStringLiteral("cashier");
            s.users().insert(db::UsersCompanion::insert(QStringLiteral("User %1").arg(i), QStringLiteral("x"), rest));
        }
    });
    done.waitForFinished();
    // Waits for the close, since the cases open the same store again by name and folder.
    db.close().waitForFinished();
}

// The scope is built from db, so db must stay declared first: it is then constructed before the
// scope and destroyed after it.
struct OpenStore {
    db::AppDatabase db{QStringLiteral("settings"), storeDir().path()};
    AppScope scope{db, systemPlatformServices()};
    explicit OpenStore(const QString& role) {
        // Settings and users load in the background; without this wait the loop below could find
        // no users and sign nobody in.
        bench::waitFor([&] { return scope.settings().isLoaded() && scope.users().isLoaded(); });
        for (const db::User& u : scope.users().value())
            if (u.role == role) {
                scope.signIn(u);
                break;
            }
    }
    // Returns once the scope's own copy holds the text, which can be later than the end of the
    // write.
    void setPerms(const QString& text) {
        db.setSetting(QStringLiteral("role_perms"), text).waitForFinished();
        bench::waitFor([&] { return scope.setting(QStringLiteral("role_perms")) == text; });
    }
};

void BM_FirstPaintEveryGroupOpen(benchmark::State& state) {
    OpenStore store(QStringLiteral("owner"));
    for (auto _ : state) {
        SettingsScreen screen(&store.scope);
        for (const char* id : kGroups) screen.group(QString::fromLatin1(id))->setExpanded(true);
        screen.resize(1280, 720);
        screen.show();
        // repaint() paints before it returns, where update() would only queue the work for the
        // event loop, outside the timing.
        screen.repaint();  // the first frame, painted
        state.PauseTiming();
        screen.hide();
        // Handles what hiding left in the queue while the clock is stopped, so it doesn't weigh on
        // the next pass.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintEveryGroupOpen)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FooterKeystrokeToSettingsMap(benchmark::State& state) {
    OpenStore store(QStringLiteral("owner"));
    SettingsScreen screen(&store.scope);
    screen.group(QStringLiteral("checkout"))->setExpanded(true);
    screen.resize(1280, 720);
    screen.show();
    auto* footer = screen.findChild<QPlainTextEdit*>(QStringLiteral("receipt_footer"));
    // After SkipWithError the loop below makes no pass, so a null footer is never dereferenced.
    if (!footer) state.SkipWithError("no footer field");
    int n = 0;
    for (auto _ : state) {
        // Letters run from a to z and start again at the 27th. Each one lengthens the text, so the
        // value saved for the previous keystroke can't satisfy the wait.
        footer->insertPlainText(QString(QChar(u'a' + n++ % 26)));  // one typed character
        const QString expected = footer->toPlainText().trimmed();
        if (!bench::waitFor([&] { return store.scope.setting(QStringLiteral("receipt_footer")) == expected; }, 5000))
            state.SkipWithError("the footer never reached the settings");
    }
}
BENCHMARK(BM_FooterKeystrokeToSettingsMap)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GroupsGoneAfterRevoke(benchmark::State& state) {
    OpenStore store(QStringLiteral("manager"));
    const QString with = QStringLiteral(R"({"manager":["sell","manageSettings"]})");
    const QString without = QStringLiteral(R"({"manager":["sell"]})");
    // Granted before the screen is built, so the first pass starts with the settings right in
    // place.
    store.setPerms(with);
    SettingsScreen screen(&store.scope);
    for (const char* id : kGroups) screen.group(QString::fromLatin1(id))->setExpanded(true);
    screen.resize(1280, 720);
    screen.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Not waited for here: the write, the scope's refresh and the screen's reaction all fall
        // within the measured time.
        store.db.setSetting(QStringLiteral("role_perms"), without);
        if (!bench::waitFor([&] { return screen.shownGroups().size() == 3; }, 5000)) state.SkipWithError("still shown");
        state.PauseTiming();
        store.setPerms(with);
        // Back to six groups before the clock restarts; otherwise the next pass could see three at
        // once and measure nothing.
        bench::waitFor([&] { return screen.shownGroups().size() == 6; });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GroupsGoneAfterRevoke)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// makeStore runs once, before the first case, so every OpenStore finds a filled and closed store.
int main(int argc, char** argv) { return vantrel::bench::screenBenchMain(argc, argv, [] { makeStore(); }); }
