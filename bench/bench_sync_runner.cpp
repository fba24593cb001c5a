// Replication and backups as the background runners and the backup panel run them, with the UI
// thread's event loop turning: a client pulling 1 000 five-line receipts from a main PC on
// loopback, a checkout on the client while that pull runs, and the longest stall of the event
// loop while a backup of 100 000 products and 1 000 000 movements streams into its file.
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vantrel;

namespace {

constexpr int kReceipts = 1000;
constexpr int kProducts = 100000;
constexpr int kMovements = 1000000;
const QString kCode = QStringLiteral("ABCD2345");

// Turns the event loop in slices of up to 5 ms until the condition holds or the limit passes. The
// last call to pred() decides the result, so a condition that comes true in the final slice still
// counts.
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 120000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

// Waits by turning the event loop instead of blocking, so that work which needs this thread's loop
// can go on. If the limit runs out first, the call below still blocks until the future ends. A
// void future has no result to fetch, hence the two branches.
template <class T>
T settle(QFuture<T> f) {
    waitFor([&] { return f.isFinished(); });
    if constexpr (std::is_void_v<T>) f.waitForFinished();
    else return f.result();
}

struct Store {
    explicit Store(const QString& name) : db(std::make_unique<db::AppDatabase>(name, dir.path())) {}
    // The database is closed before the members are destroyed, so the folder is removed only after
    // its files are released.
    ~Store() { db->close().waitForFinished(); }
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
};

// Twenty products to sell from, made through the service so that they carry every field.
std::vector<db::Product> stockUp(db::AppDatabase& db, const QString& prefix) {
    return db
        .transaction([prefix](db::Session& s) {
            std::vector<db::Product> out;
            for (int i = 0; i < 20; ++i) {
                db::ProductsCompanion p = db::ProductsCompanion::insert(prefix + QString::number(i));
                p.price = int64_t{10000 + i};
                // Keeps the row as the store returns it, since the sales later put these products
                // into their carts.
                out.push_back(s.products().insertReturning(p));
            }
            return out;
        })
        .result();
}

// Walks through the products five at a time and wraps around: with twenty products, n = 1 takes
// indexes 5 to 9 and n = 4 is back at 0 to 4.
Sale fiveLines(const std::vector<db::Product>& products, int n) {
    Sale sale;
    // stockUp() writes no stock movements, so these sales have to be allowed without stock.
    sale.allowWithoutStock = true;
    for (int k = 0; k < 5; ++k) {
        const db::Product& p = products[static_cast<size_t>(n * 5 + k) % products.size()];
        sale.cart.push_back(CartLine{p, 1000, p.price, 0});
    }
    return sale;
}

// The main PC: 1 000 five-line receipts, served on loopback.
struct Hub {
    // The receipts are all committed before the server starts, so every client finds the same
    // finished set. The server is declared last and therefore destroyed before the service and the
    // store it works on.
    Hub() : store(QStringLiteral("hub")), service(*store.db) {
        const auto products = stockUp(*store.db, QStringLiteral("Hub product "));
        ShopService shop(*store.db, QStringLiteral("hub-pc"));
        for (int i = 0; i < kReceipts; ++i) shop.checkout(fiveLines(products, i)).waitForFinished();
        sync::SyncServer::Options o;
        o.address = QHostAddress::LocalHost;
        // Port 0 lets the system choose a free port; address() reads the real one, so it is useful
        // only after start() has settled.
        o.port = 0;
        server = std::make_unique<sync::SyncServer>(service, kCode, o);
        settle(server->start());
    }
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(server->port()); }
    Store store;
    sync::SyncService service;
    std::unique_ptr<sync::SyncServer> server;
};
// Set in main() before the benchmarks run.
Hub* gHub = nullptr;

void BM_ClientPulls1000Receipts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto client = std::make_unique<Store>(QStringLiteral("client"));
        sync::SyncService service(*client->db);
        // Set up while timing is paused, so the measured part is the pull alone.
        settle(service.ensureSetup());
        state.ResumeTiming();
        const int received = settle(service.syncWith(gHub->address(), kCode));
        state.PauseTiming();
        // 1 000 receipts of five lines make 5 000 line rows. That is a lower bound, as the
        // receipts themselves are rows as well.
        if (received < kReceipts * 5) state.SkipWithError("the receipts did not all arrive");
        client.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClientPulls1000Receipts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(false);

// A five-line checkout on the client, started once the pull has begun, timed to its commit.
void BM_CheckoutDuringAPull(benchmark::State& state) {
    for (auto _ : state) {
        auto client = std::make_unique<Store>(QStringLiteral("client"));
        const auto products = stockUp(*client->db, QStringLiteral("Client product "));
        ShopService shop(*client->db, QStringLiteral("client-pc"));
        sync::SyncService service(*client->db);
        settle(service.ensureSetup());
        QFuture<int> pull = service.syncWith(gHub->address(), kCode);
        // The condition is never true, so this just turns the loop for the full 150 ms.
        waitFor([] { return false; }, 150);  // the first exchanges are under way
        QElapsedTimer t;
        t.start();
        QFuture<db::Document> sold = shop.checkout(fiveLines(products, 1));
        waitFor([&] { return sold.isFinished(); });
        // Only the span from the start of the checkout to its end is reported; making the client
        // and its products doesn't count, although it is inside the loop.
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        // Tested after the sale, so a pull that ended while the sale was running is rejected too:
        // the whole checkout must have competed with it.
        if (pull.isFinished()) state.SkipWithError("the pull ended before the checkout started");
        // The pull must end before the client's store and service go out of scope.
        settle(pull);
    }
}
BENCHMARK(BM_CheckoutDuringAPull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

// The longest time the event loop went without turning while the panel's backup streamed a large
// store into its file on the store's worker.
void BM_PanelBackupLongestUiStall(benchmark::State& state) {
    // Filled before the loop, and with manual timing the fill is not part of the result.
    Store big(QStringLiteral("big"));
    big.db
        ->transaction([](db::Session& s) {
            s.execute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO products (id, created_at, updated_at, name, barcode, sku, price, cost) "
                          "SELECT printf('p%06d', i), 1700000000, 1700000000, 'Product ' || i, "
                          "printf('61%011d', i), printf('%d', i), 100 + i % 5000, 50 + i % 2500 FROM n"),
                      {int64_t{kProducts}});
            // Each of the 100 000 products gets ten movements. The 'p' and six digits have to
            // match the ids inserted above.
            s.execute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                          "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                          "SELECT printf('m%07d', i), 1700000000, 1700000000, printf('p%06d', 1 + i % ?), "
                          "1000, 'purchase' FROM n"),
                      {int64_t{kMovements}, int64_t{kProducts}});
        })
        .waitForFinished();
    BackupService backups(*big.db);
    for (auto _ : state) {
        QElapsedTimer sinceTurn;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(1);
        // A 1 ms timer serves as the gauge. While the loop is free the ticks come about 1 ms
        // apart; if something holds the thread for 40 ms, the next tick is late and finds about 40
        // ms on the clock, which becomes the new longest gap.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTurn.nsecsElapsed());
            sinceTurn.restart();
        });
        sinceTurn.start();
        tick.start();
        QFuture<void> saved = backups.exportBackupTo(big.dir.filePath(QStringLiteral("backup.json")));
        // Allows ten minutes instead of the usual two, given the size of the store.
        waitFor([&] { return saved.isFinished(); }, 600000);
        saved.waitForFinished();
        tick.stop();
        // The reported time is the longest gap, not how long the backup took.
        state.SetIterationTime(double(longest) / 1e9);
    }
}
BENCHMARK(BM_PanelBackupLongestUiStall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Created after `app`, because starting the server turns the event loop, and so destroyed
    // before it. The receipts are made here, ahead of all timing.
    Hub hub;
    gHub = &hub;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
