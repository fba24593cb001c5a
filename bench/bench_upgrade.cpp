// Opening a shop-scale store of an earlier schema (13, or 14 as the previous version left it) with
// this program, the till's return look-up on the upgraded store, and what the notices read of its
// returns.
//
// The schema-13 store, as the version before the previous left it: its tables, query indexes and
// derived sums, 200 000 documents over a year (receipts for walk-in customers, one in three an
// invoice for one of 50 customers, each with two lines of catalogue products and its payment), of
// which the credit notes (5 000, or 500 for the look-up's comparison) were made through the sale's
// old button: the sale's number as their note, its party, the first line's product and price, and
// no link to the sale or its line. Opening it adds the sale's id, links each credit note to its
// sale and sold line, makes the indexes that version lacked and counts the invoice dues again.
//
// BM_OpenSchema13Store/<credit notes>/<noted>: from the first statement to the store being open at
// the current schema, a fresh copy of the file each time (the copy is outside the time). With noted
// 0, every other credit note has an empty note, as the old button left it when the cashier typed
// none: those are matched by their party's earlier sales holding their lines. BM_OpenSchema14Store:
// the same shop as the previous version (schema 14) left it after its own first links, with the
// walk-in sales' returns on customers and staples sold in tens of thousands of walk-in sales (see
// old_stores.h). BM_ReturnLookup/<credit notes>/<schema>: what the till reads to show what is
// left to return of one sale that had a credit note; its time should not grow with the store's
// credit notes. BM_QuestionOfAStaplesReturn: a staple's sale that hundreds of old credit notes may
// belong to, returned whole: the question read and shown. BM_NoneOfThemWasMadeForThisSale: that
// sale cancelled, every one of them answered as made for another sale. BM_OpenSchema16Store: the
// same shop as a PC of schema 16 left it after tying those credit notes on its own, opened by this
// program (its step to 17 looks at those ties again). BM_NoticesOfReturns: what the notices read
// after every sale. The template files are made once, outside the timing.
#include <benchmark/benchmark.h>

#include "app/sales/credit_note_question_dialog.h"
#include "bench_screen_main.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/db/schema.h"
#include "core/db/session.h"
#include "core/services/credit_note_question.h"
#include "core/services/document_service.h"
#include "core/services/return_cases.h"
#include "core/services/shop_service.h"
#include "old_stores.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>

#include <map>
#include <memory>

using namespace vantrel;

namespace {

int64_t scalar(db::AppDatabase& db, const QString& sql) {
    return db.run([sql](db::Session& s) { return s.queryOne(sql)->integer(QStringLiteral("v")); }).result();
}

// The copy `name` opened by this program, timed from the first statement to the store being open
// at the current schema (the iteration's time, and the worker's CPU added to `cpu`): the credit notes
// it then holds linked, and those listed for the owner.
struct Opened {
    int64_t linked = 0;
    int64_t listed = 0;
};
Opened openTimed(benchmark::State& state, const QString& name, double& cpu) {
    QElapsedTimer timer;
    timer.start();
    db::AppDatabase store(name, bench::oldStoreDir());
    const int64_t version = scalar(store, QStringLiteral("SELECT user_version AS v FROM pragma_user_version"));
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    cpu += bench::workerCpuMs(store);
    if (version != db::kSchemaVersion) state.SkipWithError("the store was not upgraded");
    Opened out;
    out.linked = scalar(store, QStringLiteral("SELECT COUNT(*) AS v FROM documents WHERE kind = 'credit_note' AND "
                                              "sale_id IS NOT NULL"));
    out.listed = scalar(store, QStringLiteral("SELECT json_array_length(value) AS v FROM settings WHERE key = "
                                              "'credit_notes_to_link' UNION ALL SELECT 0 AS v ORDER BY v DESC LIMIT 1"));
    store.close().waitForFinished();
    return out;
}

void BM_OpenSchema13Store(benchmark::State& state) {
    const int64_t creditNotes = state.range(0);
    const bool noted = state.range(1) != 0;
    double cpu = 0;
    double listed = 0;
    for (auto _ : state) {
        bench::copyOfSchema13(creditNotes, QStringLiteral("opened"), noted);
        const Opened opened = openTimed(state, QStringLiteral("opened"), cpu);
        // A credit note of no note that several earlier sales of its party hold is listed for the
        // owner instead.
        listed += static_cast<double>(opened.listed);
        if (opened.linked + (noted ? 0 : opened.listed) != creditNotes)
            state.SkipWithError("a credit note was neither linked nor listed");
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["listed"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
}

// The schema-14 store of 5 000 credit notes opened by this program. Counted: the credit notes
// linked, and those listed for the owner (walk-in sales of a staple that several held); the rest
// (a price no sale had) are neither.
void BM_OpenSchema14Store(benchmark::State& state) {
    double cpu = 0, listed = 0, linked = 0;
    for (auto _ : state) {
        bench::copyOldStore(bench::schema14Template(), QStringLiteral("opened14"));
        const Opened opened = openTimed(state, QStringLiteral("opened14"), cpu);
        linked += static_cast<double>(opened.linked);
        listed += static_cast<double>(opened.listed);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["linked"] = benchmark::Counter(linked, benchmark::Counter::kAvgIterations);
    state.counters["listed"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
}

// One upgraded store per template (the schema-13 ones by their number of credit notes, the
// schema-14 one as 14), opened for the look-ups.
db::AppDatabase& upgraded(int64_t creditNotes, int version = 13) {
    static std::map<std::pair<int64_t, int>, std::unique_ptr<db::AppDatabase>> open;
    auto& store = open[{creditNotes, version}];
    if (!store) {
        const QString name = QStringLiteral("lookup-%1-%2").arg(version).arg(creditNotes);
        if (version == 14) bench::copyOldStore(bench::schema14Template(), name);
        else bench::copyOfSchema13(creditNotes, name);
        store = std::make_unique<db::AppDatabase>(name, bench::oldStoreDir());
        store->run([](db::Session&) {}).waitForFinished();
    }
    return *store;
}

// BM_ReturnLookup/<credit notes>/<template's schema>.
void BM_ReturnLookup(benchmark::State& state) {
    const int64_t creditNotes = state.range(0);
    db::AppDatabase& store = upgraded(creditNotes, static_cast<int>(state.range(1)));
    DocumentService docs(store, QStringLiteral("pc-a"));
    // A sale near the middle of the year that one credit note took from: an invoice, so that
    // what is owed on it is read too.
    const db::Document sale = store.run([](db::Session& s) {
        return *s.documents().selectOne(QStringLiteral(
            "id = (SELECT c.sale_id FROM documents c JOIN documents s ON s.id = c.sale_id WHERE c.kind = 'credit_note' "
            "AND s.kind = 'invoice' AND c.id >= 'd0100000' ORDER BY c.id LIMIT 1)"));
    }).result();
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store);
        const ReturnHistory history =
            store.run([docs, sale](db::Session& s) mutable { return docs.returnHistoryIn(s, sale); }).result();
        cpu += bench::workerCpuMs(store) - before;
        if (history.byLine.size() != 1) state.SkipWithError("the sale's return was not found");
        benchmark::DoNotOptimize(history);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// What a return or a cancel of one sale reads first, on the schema-14 store once upgraded: the old
// credit notes naming no sale that it could hold (the question it asks). BM_GuardOfOneSale/0: a sale
// of the middle of the year that a listed credit note may belong to; /1: the newest sale, made
// after every old credit note (every sale the till makes once the store is upgraded).
// The sale of the middle of the year that a listed credit note may belong to (a staple's walk-in
// sale, which hundreds of them may be), or with `newest` the newest sale.
db::Document guardedSale(db::AppDatabase& store, bool newest = false) {
    return store.run([newest](db::Session& s) {
        if (newest)
            return *s.documents().selectOne(QStringLiteral(
                "id = (SELECT id FROM documents WHERE kind IN ('receipt', 'invoice') ORDER BY created_at DESC LIMIT 1)"));
        const QString listed = s.setting(QString::fromLatin1(db::undecidedCreditNotesKey)).value_or(QString());
        const auto row = s.queryOne(QStringLiteral("SELECT json_extract(value, '$.sales[0]') AS sale FROM json_each(?) "
                                                   "LIMIT 1 OFFSET (json_array_length(?) / 2)"),
                                    {listed, listed});
        return *s.documents().byId(row->text(QStringLiteral("sale")));
    }).result();
}

void BM_GuardOfOneSale(benchmark::State& state) {
    db::AppDatabase& store = upgraded(5000, 14);
    const bool newest = state.range(0) != 0;
    const db::Document sale = guardedSale(store, newest);
    double cpu = 0, asked = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store);
        const std::vector<CreditNoteGoods> found =
            store.run([sale](db::Session& s) { return creditNotesGuardingSaleIn(s, sale); }).result();
        cpu += bench::workerCpuMs(store) - before;
        asked += static_cast<double>(found.size());
        if (!newest && found.empty()) state.SkipWithError("the listed credit note was not found");
        benchmark::DoNotOptimize(found);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["asked"] = benchmark::Counter(asked, benchmark::Counter::kAvgIterations);
}

// The till's return of every piece of that staple's sale, on the schema-14 store once upgraded: from
// the Confirm's call (the credit notes that may be the sale's read, weighed against what the sale
// would have left, named with their goods, the transaction undone) to the question naming all of
// them painted over a window of 1280 × 720. Counted: the credit notes it names, the milliseconds of
// the service's part, and those of the dialog's.
void BM_QuestionOfAStaplesReturn(benchmark::State& state) {
    db::AppDatabase& store = upgraded(5000, 14);
    const db::Document sale = guardedSale(store);
    DocumentService docs(store, QStringLiteral("pc-a"));
    QtyByLine chosen;
    for (const db::DocumentLine& l : docs.linesOf(sale.id).result()) chosen.insert(l.id, l.qty);
    QWidget window;
    window.resize(1280, 720);
    window.show();
    double asked = 0, serviceMs = 0, dialogMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QDialog* dialog = nullptr;
        try {
            docs.creditNoteForReturn(sale.id, chosen, QStringLiteral("cash"), std::nullopt).result();
            state.SkipWithError("the return asked nothing");
            break;
        } catch (const CreditNoteQuestionException& question) {
            serviceMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
            asked += static_cast<double>(question.creditNotes().size());
            const qint64 shown = timer.nsecsElapsed();
            (void)askCreditNoteQuestion(&window, question);
            bench::waitFor([&] {
                dialog = window.findChild<QDialog*>(QStringLiteral("creditNoteQuestion"));
                return dialog != nullptr && dialog->isVisible();
            });
            if (dialog) dialog->repaint();
            dialogMs += static_cast<double>(timer.nsecsElapsed() - shown) / 1e6;
        }
        state.PauseTiming();
        if (!dialog) {
            state.SkipWithError("the question never showed");
            break;
        }
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["asked"] = benchmark::Counter(asked, benchmark::Counter::kAvgIterations);
    state.counters["service_ms"] = benchmark::Counter(serviceMs, benchmark::Counter::kAvgIterations);
    state.counters["dialog_ms"] = benchmark::Counter(dialogMs, benchmark::Counter::kAvgIterations);
}

// Thrown at the end of a measured transaction, so that it is undone and the next run finds the
// store as it was.
struct Undone {
    int done = 0;
};

// "None of them was made for this sale" at that staple's sale: its cancel with every old credit note
// that may be its own (hundreds) answered as made for another sale, in one transaction undone after
// each run: what it costs the store's worker. Counted: the credit notes answered for.
void BM_NoneOfThemWasMadeForThisSale(benchmark::State& state) {
    db::AppDatabase& store = upgraded(5000, 14);
    const db::Document sale = guardedSale(store);
    CreditNoteAnswers answers;
    for (const QString& id : store.run([sale](db::Session& s) { return creditNotesGuardingIn(s, sale.id); }).result())
        answers.insert(id, CreditNoteAnswer::madeForAnotherSale);
    DocumentService docs(store, QStringLiteral("pc-a"));
    double cpu = 0, answered = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store);
        try {
            store.transaction([docs, sale, answers](db::Session& s) mutable -> int {
                     docs.cancelIn(s, sale.id, std::nullopt, answers, std::nullopt);
                     throw Undone{static_cast<int>(answers.size())};
                 })
                .waitForFinished();
        } catch (const Undone& undone) {
            answered += undone.done;
        }
        cpu += bench::workerCpuMs(store) - before;
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["answered"] = benchmark::Counter(answered, benchmark::Counter::kAvgIterations);
}

// The schema-16 shop: the schema-14 store once upgraded, its staple's sale cancelled with every old
// credit note that may be its own answered as made for another sale, and each of those then tied,
// as a PC of 16 that took such rows tied it, on its own and unstamped, to a sale the answers left;
// its version set back to 16 (17 adds no table nor column, only that look again). Made once.
const QString& schema16Template() {
    static const QString name = [] {
        const QString made = QStringLiteral("schema16-template");
        bench::copyOldStore(bench::schema14Template(), made);
        db::AppDatabase store(made, bench::oldStoreDir());
        const db::Document sale = guardedSale(store);
        CreditNoteAnswers answers;
        for (const QString& id : store.run([sale](db::Session& s) { return creditNotesGuardingIn(s, sale.id); }).result())
            answers.insert(id, CreditNoteAnswer::madeForAnotherSale);
        DocumentService docs(store, QStringLiteral("pc-a"));
        store.transaction([docs, sale, answers](db::Session& s) mutable {
                 docs.cancelIn(s, sale.id, std::nullopt, answers, std::nullopt);
                 s.execute(QStringLiteral(
                               "UPDATE documents SET sale_id = (SELECT json_extract(j.value, '$.sales[0]') FROM "
                               "json_each((SELECT value FROM settings WHERE key = ?)) j WHERE json_extract(j.value, "
                               "'$.id') = documents.id), updated_at = created_at WHERE id IN (SELECT entity_id FROM "
                               "audit_log WHERE action = 'credit_note_not_for_sale')"),
                           {QString::fromLatin1(db::undecidedCreditNotesKey)});
                 s.execute(QStringLiteral("PRAGMA user_version = 16"));
             })
            .waitForFinished();
        store.close().waitForFinished();
        return bench::oldStoreDir() + QLatin1Char('/') + made + QStringLiteral(".sqlite");
    }();
    return name;
}

// That store opened by this program: the step from 16 to 17 looks again at the ties it made after
// the answers. Counted: the credit notes tied then, and those listed for the owner after.
void BM_OpenSchema16Store(benchmark::State& state) {
    double cpu = 0, listed = 0, linked = 0;
    for (auto _ : state) {
        bench::copyOldStore(schema16Template(), QStringLiteral("opened16"));
        const Opened opened = openTimed(state, QStringLiteral("opened16"), cpu);
        linked += static_cast<double>(opened.linked);
        listed += static_cast<double>(opened.listed);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["linked"] = benchmark::Counter(linked, benchmark::Counter::kAvgIterations);
    state.counters["listed"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
}

// What the notices read in full, on the schema-14 store once upgraded: the returns of the last 30
// days, and the credit notes listed for the owner with the sales that can still hold each. They read
// so after a write that can change those credit notes (a return, a cancel, a link, an answer, rows
// of another PC, a restore); after a sale, see BM_SaleWithNotices.
void BM_NoticesOfReturns(benchmark::State& state) {
    db::AppDatabase& store = upgraded(5000, 14);
    const QDateTime since = QDateTime::fromSecsSinceEpoch(bench::kOldShopNow - 30 * 86400, Qt::UTC);
    double cpu = 0, told = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store);
        const std::vector<ReturnCase> found =
            store.run([since](db::Session& s) { return returnCasesIn(s, since); }).result();
        cpu += bench::workerCpuMs(store) - before;
        told += static_cast<double>(found.size());
        benchmark::DoNotOptimize(found);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["told"] = benchmark::Counter(told, benchmark::Counter::kAvgIterations);
}

// What one sale costs the store's worker on the schema-14 store once upgraded, with the notices of
// returns following the store (/1) or not (/0): the checkout of one walk-in sale (goods no old
// credit note holds), and with the notices the read of the returns that follows it, until its
// result is in. The difference is what the notices cost the till after every sale.
void BM_SaleWithNotices(benchmark::State& state) {
    db::AppDatabase& store = upgraded(5000, 14);
    const bool following = state.range(0) != 0;
    const db::Product product = store.run([](db::Session& s) {
        return *s.products().selectOne(QStringLiteral("\"id\" = (SELECT MAX(id) FROM products)"));
    }).result();
    ShopService shop(store, QStringLiteral("pc-a"));
    std::unique_ptr<db::LiveQuery<ReturnCases>> notices;
    int reads = 0;
    if (following) {
        // The notices look back from the old shop's last day.
        notices.reset(watchReturnCases(
            store, [] { return QDateTime::fromSecsSinceEpoch(bench::kOldShopNow, Qt::UTC); }, nullptr));
        QObject::connect(notices.get(), &db::LiveQueryBase::changed, [&reads] { ++reads; });
        if (!bench::waitFor([&] { return reads > 0; })) state.SkipWithError("the notices never read the returns");
    }
    double cpu = 0, told = 0;
    for (auto _ : state) {
        const int before = reads;
        const double start = bench::workerCpuMs(store);
        Sale sale;
        sale.cart = {CartLine{product, 1000, product.price, 0}};
        sale.allowWithoutStock = true;
        shop.checkout(sale).result();
        if (following && !bench::waitFor([&] { return reads > before; }))
            state.SkipWithError("the notices did not read the returns again");
        cpu += bench::workerCpuMs(store) - start;
        if (following) told += static_cast<double>(notices->value().size());
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["told"] = benchmark::Counter(told, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_OpenSchema13Store)->Args({5000, 1})->Args({5000, 0})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OpenSchema14Store)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ReturnLookup)
    ->Args({500, 13})
    ->Args({5000, 13})
    ->Args({5000, 14})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GuardOfOneSale)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QuestionOfAStaplesReturn)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NoneOfThemWasMadeForThisSale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenSchema16Store)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_NoticesOfReturns)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaleWithNotices)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::screenBenchMain(argc, argv, [] {
        bench::schema13Template(5000);
        bench::schema13Template(5000, false);
        bench::schema13Template(500);
        bench::schema14Template();
    });
}
