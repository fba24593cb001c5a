// The restaurant screens on a busy store: 100 000 dishes, 200 tables, 150 open orders of 10 lines,
// 1 000 000 lines of past orders, 200 000 paid orders, 20 000 reservations (2 000 booked) and
// 20 000 parties. The floor's, the menu's and the reservations' first paint, a search keystroke, a
// tap until its line shows on the order panel, the floor and the open-tables tile, a send until its
// ticket shows in the kitchen, today's waiter report, and a reservation's and a delivery's save. The store is made once, outside the timing; the times are wall times on the UI
// thread, the shared state already following its lists as on an open floor.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/floor_model.h"
#include "modules/restaurant/kitchen_screen.h"
#include "modules/restaurant/menu_model.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/restaurant_common.h"
#include "modules/restaurant/open_tables_tile.h"
#include "modules/restaurant/reservations_model.h"
#include "modules/restaurant/reservations_screen.h"
#include "modules/restaurant/tables_screen.h"
#include "bench_screen_main.h"
#include "modules/restaurant/waiter_report.h"

using namespace vantrel;

namespace {

QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

// Rows made by SQLite itself from a counter: a million lines in seconds.
void makeStore() {
    db::AppDatabase db(QStringLiteral("restaurant"), storeDir().path());
    auto done = db.transaction([](db::Session& s) {
        const auto run = [&](const char* sql) { s.execute(QString::fromUtf8(sql)); };
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO products (id, created_at, updated_at, name, price, track_stock, active) "
            "SELECT printf('p%08d', i), 1, 1, printf('%s %d', CASE i % 5 WHEN 0 THEN 'Pizza' WHEN 1 THEN 'Tajine' "
            "WHEN 2 THEN 'Salade' WHEN 3 THEN 'Chorba' ELSE 'Jus' END, i), 10000 + i % 5000, 0, i % 50 != 0 FROM n");
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO dining_tables (id, created_at, updated_at, name, seats, position) "
            "SELECT printf('t%04d', i), 1, 1, printf('T%d', i), 4, i FROM n");
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO orders (id, created_at, updated_at, table_id, status) "
            "SELECT printf('old%07d', i), 1000 + i, 1000 + i, printf('t%04d', 1 + i % 200), 'paid' FROM n");
        run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
            "INSERT INTO order_items (id, created_at, updated_at, order_id, product_id, label, qty, unit_price, status) "
            "SELECT printf('oi%08d', i), 1000 + i, 1000 + i, printf('old%07d', 1 + i / 10), "
            "printf('p%08d', 1 + i % 100000), 'Dish', 1000, 10000, 'served' FROM n");
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
            "INSERT INTO orders (id, created_at, updated_at, table_id, status) "
            "SELECT printf('open%04d', i), strftime('%s', 'now') - 600, strftime('%s', 'now') - 600, "
            "printf('t%04d', i), 'open' FROM n");
        run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1499) "
            "INSERT INTO order_items (id, created_at, updated_at, order_id, product_id, label, qty, unit_price, status, "
            "sent_at) SELECT printf('ni%06d', i), strftime('%s', 'now') - 600 + i % 10, strftime('%s', 'now') - 600, "
            "printf('open%04d', 1 + i / 10), printf('p%08d', 1 + i * 37 % 100000), 'Dish', 1000, 10000, "
            "CASE WHEN i % 3 = 0 THEN 'sent' ELSE 'new' END, strftime('%s', 'now') - 300 FROM n");
        // 100 000 more past orders, paid by receipts over the last 100 days (about 1 000 a day),
        // opened by eight waiters: 200 000 paid orders in all.
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, total) "
            "SELECT printf('d%07d', i), strftime('%s', 'now') - i * 86, strftime('%s', 'now') - i * 86, 'receipt', "
            "printf('R%07d', i), strftime('%s', 'now') - i * 86, 'final', 1000 + i % 9000 FROM n");
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO orders (id, created_at, updated_at, table_id, status, user_id, document_id) "
            "SELECT printf('pd%07d', i), strftime('%s', 'now') - i * 86 - 1800, strftime('%s', 'now') - i * 86, "
            "printf('t%04d', 1 + i % 200), 'paid', printf('u%d', i % 8), printf('d%07d', i) FROM n");
        // 20 000 reservations, 2 000 of them booked in the coming days, and 20 000 parties.
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO reservations (id, created_at, updated_at, name, phone, at, guests, table_id, status) "
            "SELECT printf('r%06d', i), 1, 1, printf('Guest %d', i), '0550 00 00 00', "
            "CASE WHEN i <= 2000 THEN strftime('%s', 'now') + i * 300 ELSE strftime('%s', 'now') - i * 3600 END, "
            "2 + i % 6, CASE WHEN i % 3 = 0 THEN NULL ELSE printf('t%04d', 1 + i % 200) END, "
            "CASE WHEN i <= 2000 THEN 'booked' WHEN i % 2 = 0 THEN 'seated' ELSE 'no_show' END FROM n");
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO parties (id, created_at, updated_at, kind, name) "
            "SELECT printf('c%06d', i), 1, 1, 'customer', printf('Client %d', i) FROM n");
    });
    done.waitForFinished();
    db.close().waitForFinished();
}

struct OpenStore {
    db::AppDatabase db{QStringLiteral("restaurant"), storeDir().path()};
    AppScope scope{db, systemPlatformServices()};
    OpenStore() {
        bench::waitFor([&] {
            return scope.settings().isLoaded() && scope.products().isLoaded() && scope.tables().isLoaded() &&
                   scope.openOrders().isLoaded() && scope.reservations().isLoaded();
        });
    }
    ListedProduct dish(int i) { return scope.products().value()[static_cast<size_t>(i)]; }
};

OpenStore& store() {
    static OpenStore* s = new OpenStore;  // kept to the end: the scope must outlive every screen
    return *s;
}

void BM_FloorFirstPaint(benchmark::State& state) {
    OpenStore& s = store();
    if (s.scope.openOrders().value().size() != 150) state.SkipWithError("no open orders");
    for (auto _ : state) {
        TablesScreen floor(&s.scope);
        floor.resize(1280, 720);
        floor.show();
        QApplication::processEvents();  // the grid lays its cards out on a posted event
        floor.repaint();
        if (floor.floorModel()->rowCount() != 200) state.SkipWithError("no tables");
        state.PauseTiming();
        floor.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FloorFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MenuFirstPaint(benchmark::State& state) {
    OpenStore& s = store();
    for (auto _ : state) {
        OrderScreen screen(&s.scope, QStringLiteral("open0001"));
        screen.resize(1280, 720);
        screen.show();
        QApplication::processEvents();
        screen.repaint();
        if (screen.menuModel()->rowCount() < 90000) state.SkipWithError("no menu");
        state.PauseTiming();
        screen.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

// One keystroke of "tajine 12", each with the grid's repaint; the time is per keystroke.
void BM_SearchKeystroke(benchmark::State& state) {
    OpenStore& s = store();
    OrderScreen screen(&s.scope, QStringLiteral("open0002"));
    screen.resize(1280, 720);
    screen.show();
    const QString word = QStringLiteral("tajine 12");
    for (auto _ : state) {
        for (qsizetype i = 1; i <= word.size(); ++i) {
            screen.menuModel()->setQuery(word.left(i));
            screen.menuView()->viewport()->repaint();
        }
        state.PauseTiming();
        screen.menuModel()->setQuery(QString());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * word.size());
    state.counters["ms_per_key"] =
        benchmark::Counter(static_cast<double>(word.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

// A tap on a dish until the panel of the order screen and the floor's card show the new piece.
void BM_TapToPanelAndFloor(benchmark::State& state) {
    OpenStore& s = store();
    TablesScreen floor(&s.scope);
    floor.resize(1280, 720);
    floor.show();
    OrderScreen* screen = floor.openOrderScreen(QStringLiteral("open0003"));
    bench::waitFor([&] { return screen->order().has_value(); });
    static int next = 100;  // a dish not on the order yet, also across repetitions
    for (auto _ : state) {
        const ListedProduct dish = s.dish(next++);
        const size_t before = screen->panel()->rows().size();
        screen->addProduct(dish);
        const bool shown = bench::waitFor(
            [&] {
            if (screen->panel()->rows().size() != before + 1) return false;
            const FloorModel* m = floor.floorModel();
            for (int row = 0; row < m->rowCount(); ++row)
                if (m->cardAt(row).order && m->cardAt(row).order->order.id == QStringLiteral("open0003"))
                    return m->cardAt(row).order->items.size() == before + 1;
            return false;
        }, 10000);
        if (!shown) {
            state.SkipWithError("the line never showed");
            break;
        }
        screen->panel()->repaint();
    }
}
BENCHMARK(BM_TapToPanelAndFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// The reservations page from its construction to its first paint, the booked list already followed.
void BM_ReservationsFirstPaint(benchmark::State& state) {
    OpenStore& s = store();
    if (s.scope.reservations().value().size() != 2000) state.SkipWithError("not 2 000 booked reservations");
    for (auto _ : state) {
        ReservationsScreen page(&s.scope, [](const QString&) {});
        page.resize(1280, 720);
        page.show();
        page.repaint();
        if (page.model()->rowCount() != 2000) state.SkipWithError("rows missing");
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReservationsFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

// The waiter report of today: the read on the store's worker until its rows show.
void BM_WaiterReportOfADay(benchmark::State& state) {
    OpenStore& s = store();
    for (auto _ : state) {
        WaiterReport report(&s.scope);
        if (!bench::waitFor([&] { return !report.isLoading(); }, 10000))
            state.SkipWithError("the report never showed");
        report.repaint();
    }
}
BENCHMARK(BM_WaiterReportOfADay)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// A tap on the order screen until the open-tables tile shows the order's new total.
void BM_TileAfterATap(benchmark::State& state) {
    OpenStore& s = store();
    OpenTablesTile tile(&s.scope);
    tile.resize(420, 360);
    tile.show();
    TablesScreen floor(&s.scope);
    OrderScreen* screen = floor.openOrderScreen(QStringLiteral("open0001"));
    bench::waitFor([&] { return screen->order().has_value(); });
    static int next = 70000;
    for (auto _ : state) {
        const QStringList before = tile.rowTexts();
        screen->addProduct(s.dish(next++));
        if (!bench::waitFor([&] { return tile.rowTexts() != before; }, 10000)) state.SkipWithError("no change");
        tile.repaint();
    }
}
BENCHMARK(BM_TileAfterATap)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// A reservation save and a delivery save, each until the service answers.
void BM_ReservationSave(benchmark::State& state) {
    OpenStore& s = store();
    static int n = 0;
    for (auto _ : state) {
        restaurantServiceOf(&s.scope)
            .saveReservation(std::nullopt, QStringLiteral("Bench %1").arg(n++), QDateTime::currentDateTimeUtc().addDays(3),
                             4, QStringLiteral("0550"), std::nullopt, QStringLiteral("t0007"))
            .waitForFinished();
    }
}
BENCHMARK(BM_ReservationSave)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DeliverySave(benchmark::State& state) {
    OpenStore& s = store();
    static int n = 0;
    for (auto _ : state) {
        restaurantServiceOf(&s.scope)
            .openDelivery(QStringLiteral("Client %1").arg(n++), QStringLiteral("0550"), QStringLiteral("Rue 1"), 30000,
                          std::nullopt)
            .waitForFinished();
    }
}
BENCHMARK(BM_DeliverySave)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

// "Send to kitchen" until the order's ticket shows its new line on the kitchen display.
void BM_SendToKitchenTicket(benchmark::State& state) {
    OpenStore& s = store();
    KitchenScreen kitchen(&s.scope);
    kitchen.resize(1280, 720);
    kitchen.show();
    const QString order = QStringLiteral("open0004");
    static int next = 50000;
    for (auto _ : state) {
        state.PauseTiming();
        restaurantServiceOf(&s.scope).addItem(order, s.dish(next++).toProduct()).waitForFinished();
        bench::waitFor([&] {
            const OpenOrder* o = findOrder(s.scope.openOrders().value(), order);
            return o && o->hasUnsent();
        });
        size_t lines = 0;
        for (const KitchenTicketView* t : kitchen.tickets())
            if (t->data().order.id == order) lines = t->data().lines.size();
        state.ResumeTiming();
        restaurantServiceOf(&s.scope).sendToKitchen(order);
        const bool shown = bench::waitFor([&] {
            for (const KitchenTicketView* t : kitchen.tickets())
                if (t->data().order.id == order) return t->data().lines.size() > lines;
            return false;
        });
        if (!shown) state.SkipWithError("the ticket never showed");
        kitchen.repaint();
    }
}
BENCHMARK(BM_SendToKitchenTicket)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return vantrel::bench::screenBenchMain(argc, argv, [] { makeStore(); }); }
