#include "old_stores.h"

#include "core/db/app_database.h"
#include "core/db/invoice_dues.h"
#include "core/db/report_sums.h"
#include "core/db/schema.h"
#include "core/db/session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace vantrel::bench {

namespace {

constexpr int64_t kDocuments = kOldShopDocuments;
constexpr int64_t kNow = kOldShopNow;
constexpr int64_t kStep = 365 * 86400 / kDocuments;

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
QString buildTemplate14(int64_t every, bool emptyNotes) {
    const QString path = filledFile(QStringLiteral("v14-%1%2").arg(kDocuments / every).arg(emptyNotes ? "-unnoted" : ""),
                                    [&](sqlite3* db) { fill(db, every, false, Shape::Schema14); });
    RawFile f(path);
    exec(f.get(), QStringLiteral("BEGIN"));
    if (emptyNotes) exec(f.get(), QStringLiteral("UPDATE documents SET note = NULL WHERE kind = 'credit_note'"));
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

}  // namespace

QString oldStoreDir() { return storeDir(); }

const QString& schema13Template(int64_t creditNotes, bool noted) {
    static std::map<std::pair<int64_t, bool>, QString> made;
    auto it = made.find({creditNotes, noted});
    if (it == made.end())
        it = made.emplace(std::pair{creditNotes, noted}, buildTemplate(kDocuments / creditNotes, noted)).first;
    return it->second;
}

const QString& schema14Template(int64_t creditNotes, bool emptyNotes) {
    static std::map<std::pair<int64_t, bool>, QString> made;
    auto it = made.find({creditNotes, emptyNotes});
    if (it == made.end())
        it = made.emplace(std::pair{creditNotes, emptyNotes}, buildTemplate14(kDocuments / creditNotes, emptyNotes)).first;
    return it->second;
}

QString copyOldStore(const QString& from, const QString& name) {
    const QString path = QDir(storeDir()).filePath(name + QStringLiteral(".sqlite"));
    for (const char* tail : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(tail));
    if (!QFile::copy(from, path)) throw std::runtime_error("cannot copy the template");
    return path;
}

QString copyOfSchema13(int64_t creditNotes, const QString& name, bool noted) {
    return copyOldStore(schema13Template(creditNotes, noted), name);
}

}  // namespace vantrel::bench
