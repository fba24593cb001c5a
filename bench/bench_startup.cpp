// Cold start of the frame: from nothing to the first painted frame of the shell, and to a usable
// till (its product tiles painted), on a store of 100 000 products with a signed-in owner. The
// process and its Qt application are made once; each iteration builds the store host, opens the
// store, builds the shared state, routes to the home module and paints the window. The store file
// itself is made once, outside the timing.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/platform/platform_services.h"
#include "app/root/store_app.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/theme/ui_fonts.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/stores/store_host.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/pos/till/till_product_model.h"
#include "runner/main_window.h"
#include "runner/start_up.h"

using namespace vantrel;

namespace {

QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

void makeStore() {
    db::AppDatabase db(QStringLiteral("vantrel"), storeDir().path());
    auto done = db.transaction([](db::Session& s) {
        db::UsersCompanion owner = db::UsersCompanion::insert(QStringLiteral("Owner"), QStringLiteral("x"));
        owner.role = QStringLiteral("owner");
        s.table<db::UsersTable>().insert(owner);
        for (int i = 0; i < 100000; ++i) {
            db::ProductsCompanion p;
            p.name = QStringLiteral("Product %1").arg(i, 6, 10, QLatin1Char('0'));
            p.price = qint64(100 + i % 5000);
            s.table<db::ProductsTable>().insert(p);
        }
    });
    done.waitForFinished();
    db.close().waitForFinished();
}

void BM_ColdStartToShell(benchmark::State& state) {
    for (auto _ : state) {
        StoreRegistry registry = StoreRegistry::load(std::nullopt);
        StoreHost host(std::move(registry), storeDir().path());
        // The owner signs in as soon as the scope holds the users: from the users as they are when
        // the hook is set (a change may never come), and from each change after.
        const auto signInOwner = [](AppScope* scope) {
            scope->users().follow(scope, [scope](const std::vector<db::User>& users) {
                if (!scope->session().value() && !users.empty()) scope->signIn(users.front());
            });
        };
        auto* root = new StoreApp(host, systemPlatformServices());
        // A store that answers at once has its scope built inside the constructor already.
        if (root->scope()) signInOwner(root->scope());
        QObject::connect(root, &StoreApp::scopeReady, root, signInOwner);
        MainWindow window(root);
        window.showMaximized();  // as the program opens it
        const bool shown = bench::waitFor(
            [&] { return root->app() && root->app()->shell() && root->app()->shell()->isVisible(); }, 20000);
        window.repaint();  // the first frame of the shell, painted
        state.PauseTiming();
        window.close();
        delete root;
        QCoreApplication::processEvents();
        // Only after the pause: once an error is reported, the timing calls end the whole run.
        if (!shown) {
            state.SkipWithError("the shell did not open");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToShell)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Signs the first user in as soon as the users are known, whether they are by now or come later.
void signInFirstUser(AppScope* scope) {
    const auto trySignIn = [scope] {
        if (!scope->session().value() && !scope->users().value().empty())
            scope->signIn(scope->users().value().front());
    };
    QObject::connect(&scope->users(), &ObservableBase::changed, scope, trySignIn);
    trySignIn();
}

// The home module of a shop is the till: done when its product tiles are painted.
void BM_ColdStartToTill(benchmark::State& state) {
    for (auto _ : state) {
        StoreRegistry registry = StoreRegistry::load(std::nullopt);
        StoreHost host(std::move(registry), storeDir().path());
        auto* root = new StoreApp(host, systemPlatformServices());
        MainWindow window(root);
        QObject::connect(root, &StoreApp::scopeReady, root, signInFirstUser);
        window.showMaximized();
        const bool ready = bench::waitFor(
            [&] {
                auto* till = root->findChild<PosScreen*>();
                return till && till->isVisible() && till->productModel()->rowCount() > 0;
            },
            20000);
        window.repaint();  // the till's tiles, painted
        state.PauseTiming();
        window.close();
        delete root;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("the till did not show its products");
            break;
        }
    }
}
BENCHMARK(BM_ColdStartToTill)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    loadUiFonts();
    installModules();  // the menu, the routes and the till, as the program has them
    makeStore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
