// The till's dialogs on a busy store: opening the payment dialog with 5 000 customers and their
// live balances (the shared state already following them, as on an open till), and looking up a
// 30-line receipt for a return among 100 000 documents and 5 000 credit notes. The store is made
// once, outside the timing.
#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/platform/platform_services.h"
#include "app/sales/payment_dialog.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "bench_screen_main.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "modules/pos/returns/return_lookup.h"

using namespace vantrel;

namespace {

// The folder is created on the first call and lasts until the program exits, so makeStore and each
// OpenStore work on the same store.
QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

// Document 77777 is a receipt because 77777 % 20 is 17; a multiple of 20 would be numbered with AV
// as a credit note.
const QString kLookedUp = QStringLiteral("TK-2025-077777");

void makeStore() {
    db::AppDatabase db(QStringLiteral("pos"), storeDir().path());
    // One transaction holds all the inserts, so they are committed together instead of one by one.
    auto done = db.transaction([](db::Session& s) {
        QStringList customers;
        for (int i = 0; i < 5000; ++i) {
            db::PartiesCompanion c = db::PartiesCompanion::insert(db::partyKinds::customer,
                                                                  QStringLiteral("Customer %1").arg(i, 5, 10, QLatin1Char('0')));
            c.creditLimit = 1000000;
            customers << s.parties().insertReturning(c).id;
        }
        db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Item"));
        p.price = 1000;
        const QString product = s.products().insertReturning(p).id;
        for (int i = 0; i < 100000; ++i) {
            const bool credit = i % 20 == 0;  // 5 000 credit notes
            db::DocumentsCompanion d = db::DocumentsCompanion::insert(
                credit ? db::documentKinds::creditNote : db::documentKinds::receipt,
                QStringLiteral("%1-2025-%2").arg(credit ? "AV" : "TK").arg(i, 6, 10, QLatin1Char('0')));
            // Each customer gets 20 documents. As 5 000 is a multiple of 20, the credit notes all
            // fall on the 250 customers whose index is one too; document 77777 goes to customer
            // 2777.
            d.partyId = customers[i % customers.size()];
            d.total = 1000 + i % 500;
            // The note names the receipt made in the next pass: credit note 40 carries
            // TK-2025-000041. i + 1 is never a multiple of 20 and stops at 99 981, so that receipt
            // exists once the loop ends.
            if (credit) d.note = QStringLiteral("TK-2025-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
            const db::Document doc = s.documents().insertReturning(d);
            const int lines = doc.number == kLookedUp ? 30 : 1;
            for (int n = 0; n < lines; ++n) {
                db::DocumentLinesCompanion l;
                l.productId = product;
                l.position = n;
                s.documentLines().insert(
                    db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Item"), 1000, 1000, 1000, l));
            }
        }
    });
    // The inserts must end before the close, and the close before OpenStore opens the same folder.
    done.waitForFinished();
    db.close().waitForFinished();
}

struct OpenStore {
    db::AppDatabase db{QStringLiteral("pos"), storeDir().path()};
    AppScope scope{db, systemPlatformServices()};
    OpenStore() {
        // Waits for the settings, the customers and the balances, so that their first read stays
        // out of the timings that follow.
        bench::waitFor([&] {
            return scope.settings().isLoaded() && scope.parties(db::partyKinds::customer).isLoaded() &&
                   scope.balances().isLoaded();
        });
    }
};

void BM_OpenPaymentDialog(benchmark::State& state) {
    OpenStore store;
    if (store.scope.parties(db::partyKinds::customer).value().size() != 5000) state.SkipWithError("no customers");
    // The receipt is looked up once before the loop, to give the sale a customer that exists in
    // the store.
    const db::Document any = lookupReturn(store.scope.documentService(), kLookedUp).result().sale.value();
    PayDialog sale;
    db::Product p;
    p.id = QStringLiteral("p");
    p.name = QStringLiteral("Item");
    sale.lines.push_back(CartLine{p, 1000, 123450, 0});
    sale.customerId = any.partyId;
    for (auto _ : state) {
        PaymentDialog dialog(&store.scope, sale);
        dialog.show();
        dialog.repaint();  // the first frame, painted
        // Hiding is left out of the time; the dialog's destructor runs after timing resumes and is
        // counted.
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPaymentDialog)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReturnLookup(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        // Typed with outer spaces and in lower case, so the receipt is found only if the lookup
        // tolerates both. result() blocks, which puts the whole lookup in the time.
        ReturnLookup found = lookupReturn(store.scope.documentService(), QStringLiteral(" tk-2025-077777 ")).result();
        if (!found.sale || found.lines.size() != 30) state.SkipWithError("the receipt was not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ReturnLookup)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return vantrel::bench::screenBenchMain(argc, argv, [] { makeStore(); }); }
