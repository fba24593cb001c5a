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
// buildTemplate14). BM_ReturnLookup/<credit notes>/<schema>: what the till reads to show what is
// left to return of one sale that had a credit note; its time should not grow with the store's
// credit notes. BM_NoticesOfReturns: what the notices read after every sale. The template files are
// made once, outside the timing.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/invoice_dues.h"
#include "core/db/report_sums.h"
#include "core/db/return_links.h"
#include "core/db/schema.h"
#include "core/db/session.h"
#include "core/services/credit_note_question.h"
#include "core/services/document_service.h"
#include "core/services/return_conflicts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace vantrel;

namespace {

constexpr int64_t kDocuments = 200000;
constexpr int64_t kNow = 1767225600;  // 1 January 2026: every generated document is older
constexpr int64_t kStep = 365 * 86400 / kDocuments;

// VANTREL_BENCH_STORE_DIR (an empty folder) keeps the stores there, to look into them afterwards.
QString storeDir() {
    static QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VANTREL_BENCH_STORE_DIR");
    return kept.isEmpty() ? temporary.path() : kept;
}

void exec(sqlite3* db, const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    if (rc != SQLITE_OK) throw std::runtime_error(message);
}

// The first column of each row of `sql`.
QStringList column(sqlite3* db, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// A connection of the builder's own, outside any store's set-up.
class RawFile {
public:
    explicit RawFile(const QString& path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open");
    }
    ~RawFile() { sqlite3_close(db_); }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

void openOnce(const QString& name) {
    db::AppDatabase store(name, storeDir());
    store.run([](db::Session&) {}).waitForFinished();
    store.close().waitForFinished();
}

// Each document `which` selects paid in full in cash, its payment's id following its own.
void payInCash(sqlite3* db, const QString& direction, const QString& which) {
    exec(db, QStringLiteral("INSERT INTO payments (id, created_at, updated_at, device_id, party_id, document_id, amount, "
                            "direction, method, date) SELECT 'y' || substr(id, 2), date, date, 'pc-a', party_id, id, "
                            "total, '%1', 'cash', date FROM documents WHERE %2")
                 .arg(direction, which));
}

// How the schema-14 store's shop differs (see buildTemplate14): walk-in sales lead with a staple,
// walk-in sales' credit notes name a customer, some credit notes hold a price no sale had.
enum class Shape { Schema13, Schema14 };

// The rows: document i, unless it is a credit note's place (i % every = every - 1).
void fill(sqlite3* db, int64_t every, bool noted, Shape shape = Shape::Schema13) {
    const bool fourteen = shape == Shape::Schema14;
    exec(db, QStringLiteral("BEGIN"));
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                 "INSERT INTO parties (id, created_at, updated_at, kind, name) "
                 "SELECT printf('pa%02d', i), 1, 1, 'customer', 'Customer ' || i FROM n"));
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                 "INSERT INTO products (id, created_at, updated_at, name, barcode, price, cost) "
                 "SELECT printf('p%04d', i), 1, 1, 'Product ' || i, printf('61%011d', i), 1000 + (i % 500) * 100, "
                 "800 + (i % 500) * 80 FROM n"));
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
                 "INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, party_id, date, "
                 "status, subtotal, total) SELECT printf('d%07d', i), d, d, 'pc-a', k, printf('%s-%07d', "
                 "CASE k WHEN 'invoice' THEN 'FA' ELSE 'TK' END, i), CASE k WHEN 'invoice' THEN 'pa' || "
                 "substr('0' || (1 + i % 50), -2) END, d, 'final', t, t FROM (SELECT i, %2 - 3600 - (%1 - 1 - i) * %3 AS d, "
                 "CASE WHEN i % 3 = 0 THEN 'invoice' ELSE 'receipt' END AS k, "
                 "(1000 + (i % 500) * 100) + (1000 + ((i + 7) % 500) * 100) AS t FROM n WHERE i % %4 <> %4 - 1)")
                 .arg(kDocuments)
                 .arg(kNow)
                 .arg(kStep)
                 .arg(every));
    // The product of each line; in the schema-14 shop a walk-in sale's first line is one of five
    // staples (tens of thousands of walk-in lines each).
    const QString product =
        fourteen ? QStringLiteral("(CASE WHEN d.kind = 'receipt' AND k.k = 0 THEN CAST(substr(d.id, 2) AS INTEGER) % 5 "
                                  "ELSE (CAST(substr(d.id, 2) AS INTEGER) + k.k * 7) % 2000 END)")
                 : QStringLiteral("((CAST(substr(d.id, 2) AS INTEGER) + k.k * 7) % 2000)");
    exec(db, QStringLiteral(
                 "INSERT INTO document_lines (id, created_at, updated_at, device_id, document_id, product_id, label, "
                 "qty, unit_price, line_total, position) SELECT 'l' || substr(d.id, 2) || '-' || k.k, d.date, d.date, "
                 "'pc-a', d.id, printf('p%04d', %1), 'Product ' || %1, 1000, 1000 + (%1 % 500) * 100, "
                 "1000 + (%1 % 500) * 100, k.k FROM documents d, (SELECT 0 AS k UNION ALL SELECT 1) k")
                 .arg(product));
    if (fourteen)
        exec(db, QStringLiteral("UPDATE documents SET subtotal = (SELECT SUM(line_total) FROM document_lines WHERE "
                                "document_id = documents.id), total = (SELECT SUM(line_total) FROM document_lines WHERE "
                                "document_id = documents.id)"));
    payInCash(db, QStringLiteral("in"), QStringLiteral("1"));
    // Credit note i takes back the first line of the sale two or three places before it, and pays
    // it back; in the schema-14 shop, the return of a walk-in sale names one of the customers (the
    // old editor refused a walk-in credit note).
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT %4 - 1 UNION ALL SELECT i + %4 FROM n WHERE i + %4 < %1) "
                 "INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, party_id, date, "
                 "status, subtotal, total, note) SELECT printf('d%07d', n.i), d, d, 'pc-a', 'credit_note', "
                 "printf('AV-%07d', n.i), COALESCE(s.party_id, %5), d, 'final', l.line_total, l.line_total, s.number "
                 "FROM (SELECT i, %2 - 3600 - (%1 - 1 - i) * %3 AS d, i - 2 - (i / %4) % 2 AS j FROM n) n "
                 "JOIN documents s ON s.id = printf('d%07d', n.j) "
                 "JOIN document_lines l ON l.id = 'l' || substr(s.id, 2) || '-0'")
                 .arg(kDocuments)
                 .arg(kNow)
                 .arg(kStep)
                 .arg(every)
                 .arg(fourteen ? QStringLiteral("printf('pa%02d', 1 + n.i % 50)") : QStringLiteral("NULL")));
    exec(db, QStringLiteral(
                 "INSERT INTO document_lines (id, created_at, updated_at, device_id, document_id, product_id, label, "
                 "qty, unit_price, line_total, position) SELECT 'l' || substr(c.id, 2) || '-0', c.date, c.date, "
                 "'pc-a', c.id, l.product_id, l.label, l.qty, l.unit_price, l.line_total, 0 FROM documents c "
                 "JOIN documents s ON s.number = c.note JOIN document_lines l ON l.id = 'l' || substr(s.id, 2) || '-0' "
                 "WHERE c.kind = 'credit_note'"));
    // In the schema-14 shop, one credit note in twenty of those left with an empty note holds a
    // price 50 cents below its sale's, as typed by hand: no sale holds it.
    if (fourteen) {
        const QString odd = QStringLiteral("SELECT id FROM documents WHERE kind = 'credit_note' AND "
                                           "(CAST(substr(id, 2) AS INTEGER) / %1) % 20 = 2")
                                .arg(every);
        exec(db, QStringLiteral("UPDATE document_lines SET unit_price = unit_price - 50, line_total = line_total - 50 "
                                "WHERE document_id IN (%1)")
                     .arg(odd));
        exec(db, QStringLiteral("UPDATE documents SET subtotal = subtotal - 50, total = total - 50 WHERE id IN (%1)")
                     .arg(odd));
    }
    payInCash(db, QStringLiteral("out"), QStringLiteral("kind = 'credit_note'"));
    if (!noted)
        exec(db, QStringLiteral("UPDATE documents SET note = NULL WHERE kind = 'credit_note' AND "
                                "(CAST(substr(id, 2) AS INTEGER) / %1) % 2 = 0")
                     .arg(every));
    exec(db, QStringLiteral("COMMIT"));
}

// A schema-13 file of `kDocuments` documents, one in `every` a credit note of the old kind, as the
// previous version left it: made by this program without its triggers, the rows loaded, its sums
// counted at an opening, then taken back to what that version had. Its query indexes are this
// version's without the two on the links; its sums are this version's, marked as version 7, whose
// invoice dues read the credit notes' note: their triggers stand in here, firing on nothing.
// A file of this program under `name`, its rows loaded by `fill` without its triggers, then its
// sums counted at an opening: the first steps of every template. Returns its path.
QString filledFile(const QString& name, const std::function<void(sqlite3*)>& fill) {
    const QString path = QDir(storeDir()).filePath(name + QStringLiteral(".sqlite"));
    QFile::remove(path);
    openOnce(name);
    {
        RawFile f(path);
        for (const QString& trigger : column(f.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
            exec(f.get(), QStringLiteral("DROP TRIGGER \"%1\"").arg(trigger));
        for (const QString& table : db::reportSumsTables()) exec(f.get(), QStringLiteral("DROP TABLE %1").arg(table));
        fill(f.get());
    }
    openOnce(name);  // the sums counted, the guards made
    return path;
}

QString buildTemplate(int64_t every, bool noted) {
    const QString path = filledFile(QStringLiteral("v13-%1%2").arg(kDocuments / every).arg(noted ? "" : "-unnoted"),
                                    [&](sqlite3* db) { fill(db, every, noted); });
    RawFile f(path);
    for (const QString& trigger : db::invoiceDuesTriggers())
        exec(f.get(), QStringLiteral("DROP TRIGGER %1; CREATE TRIGGER %1 AFTER DELETE ON documents WHEN 0 BEGIN SELECT 1; END")
                          .arg(trigger));
    for (const QString& sql : db::queryIndexes())
        if (sql.contains(QStringLiteral("sale_id")) || sql.contains(QStringLiteral("source_line_id")))
            exec(f.get(), QStringLiteral("DROP INDEX %1").arg(sql.section(QLatin1Char(' '), 5, 5)));
    exec(f.get(), QStringLiteral("ALTER TABLE documents DROP COLUMN sale_id"));
    exec(f.get(), QStringLiteral("UPDATE report_sums_meta SET value = '7' WHERE key = 'version'"));
    exec(f.get(), QStringLiteral("PRAGMA user_version = 13"));
    return path;
}

// A schema-14 file of `kDocuments` documents as the schema-14 version left the schema-13 file of the
// same shop: one in `every` a credit note of the old kind, half with an empty note; the returns of
// walk-in sales (two sales in three, each leading with one of five staples) on a customer; one in
// twenty of the unnoted at a price no sale had. That version linked only a credit note noted with
// the number of a sale of its own party (its sale_id and its line's source_line_id); every other
// credit note names no sale. Made by this program without its triggers, the rows loaded, its sums
// counted at an opening (they were the same then), those links made, its version set back.
QString buildTemplate14(int64_t every) {
    const QString path = filledFile(QStringLiteral("v14-%1").arg(kDocuments / every),
                                    [&](sqlite3* db) { fill(db, every, false, Shape::Schema14); });
    RawFile f(path);
    exec(f.get(), QStringLiteral("BEGIN"));
    exec(f.get(), QStringLiteral("UPDATE documents SET sale_id = (SELECT s.id FROM documents s WHERE s.number = documents.note "
                                 "AND s.kind IN ('receipt', 'invoice') AND s.party_id IS documents.party_id) "
                                 "WHERE kind = 'credit_note' AND note IS NOT NULL"));
    exec(f.get(), QStringLiteral("UPDATE document_lines SET source_line_id = (SELECT 'l' || substr(c.sale_id, 2) || '-0' "
                                 "FROM documents c WHERE c.id = document_lines.document_id) WHERE document_id IN "
                                 "(SELECT id FROM documents WHERE kind = 'credit_note' AND sale_id IS NOT NULL)"));
    exec(f.get(), QStringLiteral("DELETE FROM settings WHERE key = 'credit_notes_to_link'"));
    exec(f.get(), QStringLiteral("COMMIT"));
    exec(f.get(), QStringLiteral("PRAGMA user_version = 14"));
    return path;
}

// The template file of each number of credit notes, noted with their sale's number or half of them not.
const QString& templateOf(int64_t creditNotes, bool noted = true) {
    static std::map<std::pair<int64_t, bool>, QString> made;
    auto it = made.find({creditNotes, noted});
    if (it == made.end())
        it = made.emplace(std::pair{creditNotes, noted}, buildTemplate(kDocuments / creditNotes, noted)).first;
    return it->second;
}

// The schema-14 template of 5 000 credit notes.
const QString& template14() {
    static const QString made = buildTemplate14(kDocuments / 5000);
    return made;
}

// A copy of `from` under `name`, its old copy (and journal) gone first.
QString copyFile(const QString& from, const QString& name) {
    const QString path = QDir(storeDir()).filePath(name + QStringLiteral(".sqlite"));
    for (const char* tail : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(tail));
    if (!QFile::copy(from, path)) throw std::runtime_error("cannot copy the template");
    return path;
}

// A copy of the template under `name`.
QString copyOf(int64_t creditNotes, const QString& name, bool noted = true) {
    return copyFile(templateOf(creditNotes, noted), name);
}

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
    db::AppDatabase store(name, storeDir());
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
        copyOf(creditNotes, QStringLiteral("opened"), noted);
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
        copyFile(template14(), QStringLiteral("opened14"));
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
        if (version == 14) copyFile(template14(), name);
        else copyOf(creditNotes, name);
        store = std::make_unique<db::AppDatabase>(name, storeDir());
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
void BM_GuardOfOneSale(benchmark::State& state) {
    db::AppDatabase& store = upgraded(5000, 14);
    const bool newest = state.range(0) != 0;
    const db::Document sale = store.run([newest](db::Session& s) {
        if (newest)
            return *s.documents().selectOne(QStringLiteral(
                "id = (SELECT id FROM documents WHERE kind IN ('receipt', 'invoice') ORDER BY created_at DESC LIMIT 1)"));
        const QString listed = s.setting(QString::fromLatin1(db::creditNotesToLinkKey)).value_or(QString());
        const auto row = s.queryOne(QStringLiteral("SELECT json_extract(value, '$.sales[0]') AS sale FROM json_each(?) "
                                                   "LIMIT 1 OFFSET (json_array_length(?) / 2)"),
                                    {listed, listed});
        return *s.documents().byId(row->text(QStringLiteral("sale")));
    }).result();
    double cpu = 0, asked = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store);
        const std::vector<UndecidedCreditNote> found =
            store.run([sale](db::Session& s) { return creditNotesGuardingSaleIn(s, sale); }).result();
        cpu += bench::workerCpuMs(store) - before;
        asked += static_cast<double>(found.size());
        if (!newest && found.empty()) state.SkipWithError("the listed credit note was not found");
        benchmark::DoNotOptimize(found);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["asked"] = benchmark::Counter(asked, benchmark::Counter::kAvgIterations);
}

// What the notices read after every sale, on the schema-14 store once upgraded: the returns of the
// last 30 days, and the credit notes listed for the owner with the sales that can still hold each.
void BM_NoticesOfReturns(benchmark::State& state) {
    db::AppDatabase& store = upgraded(5000, 14);
    const QDateTime since = QDateTime::fromSecsSinceEpoch(kNow - 30 * 86400, Qt::UTC);
    double cpu = 0, told = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store);
        const std::vector<ReturnConflict> found =
            store.run([since](db::Session& s) { return returnConflictsIn(s, since); }).result();
        cpu += bench::workerCpuMs(store) - before;
        told += static_cast<double>(found.size());
        benchmark::DoNotOptimize(found);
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
BENCHMARK(BM_NoticesOfReturns)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, [] {
        templateOf(5000);
        templateOf(5000, false);
        templateOf(500);
        template14();
    });
}
