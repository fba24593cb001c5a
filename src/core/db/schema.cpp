#include "core/db/schema.h"
#include "core/db/schema_steps.h"

#include "core/db/db_errors.h"
#include "core/db/large_cache.h"
#include "core/db/letter_wait.h"
#include "core/db/report_sums.h"
#include "core/db/session.h"
#include "core/db/stored_bound_guard.h"
#include "core/db/table_sql.h"
#include "core/db/tables/all_tables.h"
#include "core/db/upgrade_steps.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace vantrel::db {

namespace {

// One action of the upgrade ladder. It belongs to rung `step`, which runs when the file's
// version is below `step`; `onlyFrom` additionally requires the file's version to be at least
// that high. The tables are always created in their current form, so a column that a file
// gets with its table in the same upgrade must not be added again: that is what `onlyFrom`
// expresses (expenses comes with step 3, jobs and orders with step 2, employees with step 9).
enum class Op { Create, Add, DomainIndexes, LinkReturns, LookAgainAfterAnswers };

struct Action {
    int step;
    Op op;
    const char* table = nullptr;
    const char* column = nullptr;
    int onlyFrom = 0;
};

constexpr Action kLadder[] = {
    {2, Op::Create, "batches"},
    {2, Op::Create, "dining_tables"},
    {2, Op::Create, "orders"},
    {2, Op::Create, "order_items"},
    {2, Op::Create, "jobs"},
    {2, Op::DomainIndexes},

    {3, Op::Create, "cash_sessions"},
    {3, Op::Create, "cash_movements"},
    {3, Op::Create, "expenses"},

    {4, Op::Add, "products", "price2"},
    {4, Op::Add, "products", "price3"},
    {4, Op::Add, "parties", "price_level"},

    {5, Op::Add, "products", "quick"},
    {5, Op::Create, "vouchers"},

    {6, Op::Add, "products", "note"},
    {6, Op::Add, "products", "location"},
    {6, Op::Create, "product_barcodes"},
    {6, Op::Create, "price_history"},

    {7, Op::Add, "documents", "due_date"},

    {8, Op::Add, "payments", "reference"},
    {8, Op::Add, "payments", "due_date"},
    {8, Op::Add, "payments", "cleared"},

    {9, Op::Create, "money_accounts"},
    {9, Op::Create, "money_transfers"},
    {9, Op::Create, "employees"},
    {9, Op::Add, "expenses", "employee_id", 3},

    {10, Op::Add, "jobs", "warranty_days", 2},
    {10, Op::Add, "jobs", "delivered_at", 2},
    {10, Op::Create, "job_parts"},

    {11, Op::Add, "orders", "kind", 2},
    {11, Op::Add, "orders", "customer_name", 2},
    {11, Op::Add, "orders", "phone", 2},
    {11, Op::Add, "orders", "address", 2},
    {11, Op::Add, "orders", "delivery_fee", 2},
    {11, Op::Add, "orders", "delivery_status", 2},
    {11, Op::Create, "reservations"},

    {12, Op::Add, "products", "image"},
    {12, Op::Add, "employees", "pay_type", 9},
    {12, Op::Add, "employees", "rate", 9},
    {12, Op::Create, "attendance"},

    {13, Op::Add, "order_items", "paid_qty", 2},
    {13, Op::Create, "bill_items"},
    {13, Op::Add, "document_lines", "source_line_id"},

    {14, Op::Add, "documents", "sale_id"},

    // Credit notes made before found their sale by its number: linked by id now, and their
    // lines to the sold lines, so that nothing they brought back can come back again. Once, at
    // 16, for a file of any earlier version: the links made at 14 looked only at the credit note's
    // own party and at a number in its note, those made at 14 and 15 tied a credit note that named
    // no sale to the one sale of its customer, or the one walk-in sale, with room for it, where
    // another sale could hold it too; those guesses are looked at again.
    {16, Op::LinkReturns},

    // A PC of 16 that took rows where users had answered that such a credit note was not made for
    // a sale tied it, on its own and unstamped, to the one sale the answers left; another PC did
    // not. Those links are looked at again, once, at 17, as the guesses were at 16.
    {17, Op::LookAgainAfterAnswers},
};

// Indexes every new file gets, and that only creation makes.
const char* const kCreationIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_mov_product ON stock_movements(product_id)",
    "CREATE INDEX IF NOT EXISTS idx_prod_barcode ON products(barcode)",
    "CREATE INDEX IF NOT EXISTS idx_doc_kind_date ON documents(kind, date)",
    "CREATE INDEX IF NOT EXISTS idx_lines_doc ON document_lines(document_id)",
    "CREATE INDEX IF NOT EXISTS idx_pay_party ON payments(party_id)",
};

const char* const kDomainIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_batch_product ON batches(product_id)",
    "CREATE INDEX IF NOT EXISTS idx_order_status ON orders(status)",
    "CREATE INDEX IF NOT EXISTS idx_item_order ON order_items(order_id)",
    "CREATE INDEX IF NOT EXISTS idx_job_status ON jobs(status)",
};

const TableSpec& tableSpec(const char* name) {
    const QString wanted = QString::fromLatin1(name);
    for (const TableSpec* t : allTableSpecs())
        if (t->name == wanted) return *t;
    throw std::logic_error(std::string("no declared table named ") + name);
}

int recordedVersion(Session& s) {
    const auto row = s.queryOne(QStringLiteral("PRAGMA user_version"));
    return row ? static_cast<int>(row->integer(QStringLiteral("user_version"))) : 0;
}

// "CREATE TABLE IF NOT EXISTS" quietly does nothing when a view or a table of that name is
// already there; a view would leave the store without the table while reporting success.
void createTable(Session& s, const TableSpec& t) {
    s.execute(createTableSql(t));
    const bool isTable =
        s.queryOne(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                   {t.name})
            .has_value();
    if (!isTable)
        throw StateException(QStringLiteral("cannot create table %1: another object holds its name")
                                         .arg(t.name));
}

bool hasColumn(Session& s, const QString& table, const QString& column) {
    return s
        .queryOne(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                  {table, column})
        .has_value();
}

// A file half-upgraded by a program that did not wrap its ladder in a transaction may already
// hold the column; SQLite refuses to add it twice, so it is skipped.
void addColumn(Session& s, const TableSpec& t, const QString& column) {
    if (hasColumn(s, t.name, column)) return;
    s.execute(addColumnSql(t, column));
}

void createNewFile(Session& s) {
    for (const TableSpec* t : allTableSpecs()) createTable(s, *t);
    for (const char* sql : kCreationIndexes) s.execute(QString::fromLatin1(sql));
    domainIndexes(s);
}

// Whether an action fills rows rather than shaping tables. Those run once the file has every
// table, column and query index of this version, so that they read through the indexes: linking
// a shop's thousands of older credit notes without them read every credit note and document line
// once for each, minutes before the store opened.
bool fillsRows(Op op) { return op == Op::LinkReturns || op == Op::LookAgainAfterAnswers; }

// A step of the shop's rules that the upgrade needs (UpgradeSteps): one no one handed in refuses
// the upgrade rather than leave rows as an earlier version wrote them under this version's number.
void runStep(Session& s, const std::function<void(Session&)>& step) {
    if (!step) throw StateException(QStringLiteral("the shop's upgrade steps were not handed in"));
    step(s);
}

// The ladder's actions from `from` on: those that shape the tables, or those that fill rows.
void upgrade(Session& s, int from, bool rows) {
    for (const Action& a : kLadder) {
        if (from >= a.step || from < a.onlyFrom || fillsRows(a.op) != rows) continue;
        switch (a.op) {
        case Op::Create:
            createTable(s, tableSpec(a.table));
            break;
        case Op::Add:
            addColumn(s, tableSpec(a.table), QString::fromLatin1(a.column));
            break;
        case Op::DomainIndexes:
            domainIndexes(s);
            break;
        case Op::LinkReturns:
            runStep(s, upgradeSteps().linkOlderCreditNotes);
            break;
        case Op::LookAgainAfterAnswers:
            runStep(s, upgradeSteps().lookAgainAtTiesAfterAnswers);
            break;
        }
    }
}

bool needsSetUp(int version) { return version >= 0 && version < kSchemaVersion; }

// The name an index statement of ours makes ("CREATE INDEX IF NOT EXISTS <name> ON …").
QString indexName(const QString& sql) { return sql.section(QLatin1Char(' '), 5, 5); }

// Whether opening a file recorded at `version` has work ahead that grows with the store: the
// ladder of an existing file, derived sums to count again, query indexes to make. A new file, or
// one at this version with all of these in place (every other start), has none.
bool takesLong(Session& s, int version) {
    if (version <= 0 || version > kSchemaVersion) return false;
    if (version < kSchemaVersion || !reportSumsReady(s)) return true;
    QStringList present;
    for (const ResultRow& r : s.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        present << r.text(QStringLiteral("name"));
    for (const QString& sql : queryIndexes())
        if (!present.contains(indexName(sql))) return true;
    return false;
}

// The size of the store's file, as SQLite counts it.
int64_t storeBytes(Session& s) {
    const auto pages = s.queryOne(QStringLiteral("PRAGMA page_count"));
    const auto size = s.queryOne(QStringLiteral("PRAGMA page_size"));
    return pages && size ? pages->integer(QStringLiteral("page_count")) * size->integer(QStringLiteral("page_size")) : 0;
}

}  // namespace

void domainIndexes(Session& session) {
    for (const char* sql : kDomainIndexes) session.execute(QString::fromLatin1(sql));
}

const QStringList& queryIndexes() {
    static const QStringList list = [] {
        QStringList out;
        for (const char* sql : kCreationIndexes) out << QString::fromLatin1(sql);
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_prod_sku ON products(sku)")  // scale-code scans
            // The till's and the catalogue's list (live products by name) read from this index alone, never
            // from rows that carry a picture. Partial, so it holds only live products and offers no search on
            // `deleted_at`: a search on it would match every live product, and the planner took it for one
            // over the code indexes of the scans (`deleted_at` trails only so that the list stays covered).
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_prod_live ON products(name, id, barcode, price, deleted_at) "
                              "WHERE deleted_at IS NULL")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_barcode_code ON product_barcodes(code)")  // scans
            // Documents: overdue sums, cancelling, look-up by number, returns and receipts, prices.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_due ON documents(due_date)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_mov_document ON stock_movements(document_id)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_number ON documents(number)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_note ON documents(note)")
            // A sale's credit notes: what came back of it, its dues, the check before a cancel, the
            // returns two PCs made apart (read after every sale). Every reader asks for the sale's
            // final, live credit notes: with those columns here the planner takes this index over
            // idx_doc_invoice_due, which would read every credit note of the store for each sale.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_sale_live ON documents(sale_id, kind, status, "
                              "deleted_at) WHERE sale_id IS NOT NULL")
            // A product's lines (its sales, purchases, returns), and those at one price: the sales
            // an old credit note of no sale could belong to are found through these, a staple's
            // tens of thousands of lines narrowed to those of the credit note's price.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_lines_product_price ON document_lines(product_id, unit_price)")
            // What came back of a sold line: the credit-note lines that name it (partial: never a
            // sale's lines).
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_lines_source ON document_lines(source_line_id) "
                              "WHERE source_line_id IS NOT NULL")
            // Repair jobs: the live list by date, warranty look-up by serial.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_job_created ON jobs(created_at)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_job_serial ON jobs(serial)")
            // The repair numbers of one series and year, read at a PC's first number there.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_job_number ON jobs(number)")
            // The open jobs of every age, and the deliveries of a month per technician.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_job_status_created ON jobs(status, created_at)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_job_status_delivered ON jobs(status, delivered_at)")
            // The live cash summary, the day journal and payments by method read payments by date.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_pay_date ON payments(date)")
            // Overdue invoices, read again after every sale and payment: the invoices past due from the
            // first alone and what each received summed from the second, without reading a row of either.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_invoice_due ON documents(kind, status, due_date, "
                              "deleted_at, total, id)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_pay_received ON payments(document_id, direction, "
                              "deleted_at, amount)")
            // Expenses by month (the expenses screen, profit and loss, staff pay), a session's drawer
            // movements, and shifts: by employee (clocking in and out) and by end (the staff month
            // reads the shifts still running or ended after the month began).
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_exp_date ON expenses(date)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cashmov_session ON cash_movements(session_id)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_att_employee ON attendance(employee_id, clock_in)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_att_out ON attendance(clock_out)")
            // The money accounts' balances sum the payments by method from this index alone (a fifth of
            // the time of reading the table on a year of sales).
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_pay_method_cover ON payments"
                              "(method, direction, cleared, deleted_at, amount)")
            // A product's stock from the index alone, without reading its movements: the stock
            // screen sums it for every tracked product, the batch list for the batches' products, the
            // till for each line it sells.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_mov_live_qty ON stock_movements(product_id, qty) "
                              "WHERE deleted_at IS NULL")
            // The activity screen reads the newest audit events from the end of this index.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_audit_created ON audit_log(created_at)")
            // Every party's live balance (the customers and suppliers lists): each party's sums read from
            // these alone, never from the document and payment rows.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_party_total "
                              "ON documents(party_id, status, kind, total, deleted_at)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_pay_party_amount "
                              "ON payments(party_id, direction, amount, deleted_at)")
            // The sales per waiter of a day: the day's receipts, then the orders they paid.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_created ON documents(created_at)")
            // The first number of a series by time, keyed by what precedes the number's first '-'
            // ("TKB-"): the device that keeps a letter, settled by the main PC at every exchange
            // of every client from the first entries alone.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_series_first ON documents"
                              "(substr(number, 1, instr(number, '-')), created_at, device_id)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_job_series_first ON jobs"
                              "(substr(number, 1, instr(number, '-')), created_at, device_id)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_order_document ON orders(document_id)")
            // The bills paid of one order (a split order's receipts), read at each payment.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_order_bills ON orders(note) WHERE status = 'bill'")
            // The bills paid lately (the check for orders paid twice, after every change), from this
            // index alone.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_order_bill_created ON orders(created_at, note, status) "
                              "WHERE status = 'bill'")
            // What the paid bills of one order took off its items, read at each payment and by the
            // check for items paid twice.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_bill_items_order ON bill_items(order_id)")
            // The order a receipt paid part of, read when a receipt changes (a cancelled share
            // reopens its items) and when bills are joined to their receipts.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_bill_items_document ON bill_items(document_id)")
            // The coming reservations: the booked ones from a moment on.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_reservation_status_at ON reservations(status, at)")
            // A period's payments per method (the reports) from the index alone; and the period's
            // discounted documents, whose VAT is shared out one by one, without reading every
            // document of the period (one in twenty on a busy shop).
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_pay_date_method ON payments(date, deleted_at, method, "
                              "direction, amount, party_id)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_discounted ON documents(kind, date, status, "
                              "deleted_at, discount, id) WHERE discount <> 0")
            // The credit notes that name no sale, by when they were made: a return or a cancel looks
            // for those made since its sale that it could hold (a few old ones; never a sale's row).
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_unlinked_credit ON documents(created_at) "
                              "WHERE kind = 'credit_note' AND sale_id IS NULL")
            // A user's answers for such a credit note (the sale it was tied to, the sales it was not
            // made for), read by the credit note; no other audit row is in them.
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_audit_credit_linked ON audit_log(entity_id) "
                              "WHERE action = 'credit_note_linked'")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_audit_credit_not_for ON audit_log(entity_id, details) "
                              "WHERE action = 'credit_note_not_for_sale'");
        return out;
    }();
    return list;
}

const QStringList& retiredIndexes() {
    static const QStringList list = {
        // Led by `deleted_at`, which every live product matches: replaced by idx_prod_live.
        QStringLiteral("DROP INDEX IF EXISTS idx_prod_list"),
        // Each the first column of a covering index (idx_doc_party_total, idx_pay_received) that serves
        // every look-up they served: kept, they only cost every sale one more index write each.
        QStringLiteral("DROP INDEX IF EXISTS idx_doc_party"),
        QStringLiteral("DROP INDEX IF EXISTS idx_pay_document"),
        // The sale's id alone: replaced by idx_doc_sale_live, which it leads.
        QStringLiteral("DROP INDEX IF EXISTS idx_doc_sale"),
        // The product alone: replaced by idx_lines_product_price, which it leads.
        QStringLiteral("DROP INDEX IF EXISTS idx_lines_product"),
    };
    return list;
}

void setUpSchema(Session& session, const std::function<void()>& longWorkAhead) {
    // Creation, or the whole ladder and the new version, commit together: a failure half-way
    // leaves the file exactly at its old version, and the next opening starts again from it.
    // The version is read again under the write lock, since another database object on the
    // same file may have brought it up to date in between.
    // A file recording a newer version was written by a newer program: no step runs and its
    // version stays as recorded, so that program still recognises it (and its tables may no
    // longer have the columns our indexes name).
    // Said before the write lock is asked for: another program holding it keeps the work waiting.
    const int recorded = recordedVersion(session);
    if (recorded <= kSchemaVersion) {
        const bool longWork = takesLong(session, recorded);
        if (longWork && longWorkAhead) longWorkAhead();
        // Linking every older credit note and counting the sums again come back to the same pages
        // of documents and lines over and over: read from the file each time, at shop scale they
        // took several seconds of the upgrade.
        std::optional<LargeCache> cache;
        if (longWork) cache.emplace(session, largeCacheKibFor(storeBytes(session)));
        session.transaction([](Session& s) {
            const int version = recordedVersion(s);
            const bool upgrading = needsSetUp(version) && version != 0;
            if (needsSetUp(version)) {
                if (version == 0)
                    createNewFile(s);
                else
                    upgrade(s, version, false);
                s.execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
            } else if (version != kSchemaVersion) {
                return;
            }
            for (const QString& sql : retiredIndexes()) s.execute(sql);
            for (const QString& sql : queryIndexes()) s.execute(sql);
            if (upgrading) upgrade(s, version, true);
            // Derived, like the indexes: made when missing or stale, with no change of version.
            ensureReportSums(s);
            ensureStoredBoundGuard(s);
            // Not a change of the file's shape: what an earlier release left in this PC's own
            // settings, looked at whenever the file opens.
            askForAnUnsettledLetterIn(s);
        });
    }

    // Outside any transaction: inside one, SQLite ignores this pragma without a word.
    session.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    const auto fk = session.queryOne(QStringLiteral("PRAGMA foreign_keys"));
    if (!fk || fk->integer(QStringLiteral("foreign_keys")) != 1)
        throw StateException(QStringLiteral("foreign keys could not be switched on for this store"));
}

}  // namespace vantrel::db
