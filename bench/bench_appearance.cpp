// The appearance editor: the preview restyled and painted after a change of the look; one drag
// step on the colour wheel (the hue picked, the wheel, sliders, swatch and field redrawn); and
// "Apply" until the shell, signed in on a store, is restyled in the new look and painted.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/platform/platform_services.h"
#include "app/root/store_app.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_fonts.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "modules/settings/appearance/appearance_editor.h"
#include "modules/settings/appearance/appearance_preview.h"
#include "modules/settings/appearance/wheel_dialog.h"
#include "runner/main_window.h"
#include "bench_screen_main.h"

using namespace vantrel;

namespace {

QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

void makeStore() {
    db::AppDatabase db(QStringLiteral("look"), storeDir().path());
    auto done = db.transaction([](db::Session& s) {
        db::UsersCompanion rest;
        rest.role = QStringLiteral("owner");
        s.users().insert(db::UsersCompanion::insert(QStringLiteral("Owner"), QStringLiteral("x"), rest));
    });
    done.waitForFinished();
    db.close().waitForFinished();
}

// The program's window on the store, the owner signed in and the shell shown.
struct OpenShell {
    db::AppDatabase db{QStringLiteral("look"), storeDir().path()};
    AppScope scope{db, systemPlatformServices()};
    VantrelApp* app = nullptr;
    std::unique_ptr<MainWindow> window;
    OpenShell() {
        bench::waitFor([&] { return scope.settings().isLoaded() && scope.users().isLoaded(); });
        scope.signIn(scope.users().value().front());
        app = new VantrelApp(&scope);
        window = std::make_unique<MainWindow>(app);
        window->resize(1280, 720);
        window->show();
        bench::waitFor([&] { return app->shell() && app->shell()->isVisible(); });
    }
};

// The look of step `i`: light and dark in turn, another main colour and corner each time.
AppearanceLook lookOf(int64_t i) {
    AppearanceLook look;
    look.mode = i % 2 ? QStringLiteral("dark") : QStringLiteral("light");
    look.accent = mainPalette()[size_t(i % int64_t(mainPalette().size()))];
    look.radius = i % 3 == 0 ? QStringLiteral("4") : QStringLiteral("24");
    look.textScale = i % 2 ? QStringLiteral("1.15") : QStringLiteral("1.0");
    return look;
}

void BM_PreviewAfterChange(benchmark::State& state) {
    OpenShell open;
    auto* editor = new AppearanceEditor(&open.scope, open.window.get());
    editor->show();
    bench::waitFor([&] { return editor->isVisible(); });
    int64_t i = 1;
    for (auto _ : state) {
        editor->setLook(lookOf(i++));
        (void)editor->preview()->grab();  // restyled and painted
    }
    editor->close();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PreviewAfterChange)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_WheelDragStep(benchmark::State& state) {
    WheelDialog dialog(0xFF5B8BFF, nullptr);
    dialog.show();
    bench::waitFor([&] { return dialog.isVisible(); });
    int64_t i = 0;
    for (auto _ : state) {
        // A point on the ring, 7 degrees further each step.
        const double a = double(i++ * 7 % 360) * M_PI / 180.0;
        dialog.pick(QPointF(110 + 96 * std::cos(a), 110 + 96 * std::sin(a)));
        (void)dialog.grab();  // the wheel, sliders, swatch and field painted
    }
}
BENCHMARK(BM_WheelDragStep)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ApplyUntilShellRestyled(benchmark::State& state) {
    OpenShell open;
    int64_t i = 1;
    for (auto _ : state) {
        const AppearanceLook look = lookOf(i++);
        QPointer<AppearanceEditor> editor = new AppearanceEditor(&open.scope, open.window.get());
        editor->show();
        editor->setLook(look);
        const Brightness wanted = look.brightness(false);
        editor->applyButton()->click();
        const bool done = bench::waitFor([&] {
            return editor.isNull() && currentTheme().brightness == wanted && currentTheme().radius == look.radiusValue();
        });
        (void)open.window->grab();  // the restyled shell, painted
        if (!done) {
            state.SkipWithError("the shell was not restyled");
            break;
        }
    }
}
BENCHMARK(BM_ApplyUntilShellRestyled)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return vantrel::bench::screenBenchMain(argc, argv, [] { makeStore(); }); }
