#include "core/db/report_sums.h"

#include "core/db/derived_triggers.h"
#include "core/db/session.h"
#include "core/db/invoice_dues.h"
#include "core/db/party_sums.h"
#include "core/db/stock_sums.h"
#include "core/db/sum_sql.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace vantrel::db {

namespace {

// A month and a year row for every counted row: the levels are joined in as the two rows of a
// table of their own. Written as a subquery instead, SQLite made it anew in memory at every run
// of a trigger, and a sale with its lines took milliseconds more.
const QString kLevels = QStringLiteral("report_levels lv");

// Who reads a select: the edges of a period (rows added up per key, no level or bucket), a
// rebuild (row by row, each with its level and bucket, then added up per key: see addedUp), or a
// trigger (row by row likewise: the upsert adds up the rows of one key).
enum class Form { Raw, Rows, Trigger };

QString counted(const QString& d, Form form) {
    const QStringList kinds{QStringLiteral("'receipt'"), QStringLiteral("'invoice'"), QStringLiteral("'credit_note'")};
    return d + QStringLiteral("deleted_at IS NULL AND ") + d + QStringLiteral("status = 'final' AND ") +
           oneOf(d + QStringLiteral("kind"), kinds, form == Form::Trigger);
}

// A date SQLite cannot place (beyond its calendar) goes to bucket and hour −1 rather than failing
// the write that carries it.
QString bucketOf(const QString& date) {
    return QStringLiteral("COALESCE(CAST(strftime('%s', ") + date +
           QStringLiteral(", 'unixepoch', CASE lv.level WHEN 1 THEN 'start of month' ELSE 'start of year' END) "
                          "AS INTEGER), -1)");
}

QString hourOf(const QString& date) {
    return QStringLiteral("COALESCE(CAST(strftime('%H', ") + date +
           QStringLiteral(", 'unixepoch', 'localtime') AS INTEGER), -1)");
}

// The head of the select list: level and bucket for the sums, nothing for raw rows.
QString levelColumns(Form form, const QString& date) {
    return form == Form::Raw ? QString() : QStringLiteral("lv.level AS level, ") + bucketOf(date) + QStringLiteral(" AS bucket, ");
}

// A count (of documents or lines) added up: it cannot overflow.
QString measure(Form form, const QString& sign, const QString& expr, const char* name) {
    return sign + (form == Form::Raw ? QStringLiteral(" * SUM(") : QStringLiteral(" * (")) + expr +
           QStringLiteral(") AS ") + QLatin1String(name);
}

// An amount or a quantity added up: `expr` within the figures' bound on each row (a stored value
// through boundedSql), its sum held within that bound (sum_sql.h).
QString amount(Form form, const QString& sign, const QString& expr, const char* name) {
    return sign + QStringLiteral(" * ") + (form == Form::Raw ? sumSql(expr) : QLatin1Char('(') + expr + QLatin1Char(')')) +
           QStringLiteral(" AS ") + QLatin1String(name);
}

// The first `keys` columns, for the GROUP BY of what adds rows up.
QString groupBy(int keys) {
    QStringList group;
    for (int i = 1; i <= keys; ++i) group << QString::number(i);
    return QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
}

// Raw rows are added up per key (`keys` columns); the others stay one row each.
QString grouping(Form form, int keys) { return form == Form::Raw ? groupBy(keys) : QString(); }

// A rebuild's rows (one per counted row and level, named columns) added up per key: level, bucket
// and `keys`, then the measures in order, counts plainly, amounts held (sum_sql.h). The rows come
// from a subquery that LIMIT keeps whole: flattened into the grouping, each measure would be
// worked out once for every aggregate that names it, and the cost of a line (a product look-up)
// twice for its two.
QString addedUp(const QString& rows, const QStringList& keys, std::initializer_list<std::pair<const char*, bool>> measures) {
    QStringList columns = QStringList{QStringLiteral("level"), QStringLiteral("bucket")} + keys;
    const int grouped = static_cast<int>(columns.size());
    for (const auto& [name, isAmount] : measures)
        columns << (isAmount ? sumSql(QLatin1String(name)) : QStringLiteral("SUM(%1)").arg(QLatin1String(name)));
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + rows +
           QStringLiteral(" LIMIT -1)") + groupBy(grouped);
}

QString andWhere(const QString& where) { return where.isEmpty() ? QString() : QStringLiteral(" AND ") + where; }

// Documents. `d` is the prefix of the document's columns ("d." or "NEW."), `sign` "1" or "-1".
QString docSelect(Form form, const QString& d, const QString& from, const QString& where, const QString& sign) {
    return QStringLiteral("SELECT ") + levelColumns(form, d + QStringLiteral("date")) + d +
           QStringLiteral("kind AS kind, COALESCE(") + d + QStringLiteral("user_id, '') AS user_id, COALESCE(") + d +
           QStringLiteral("party_id, '') AS party_id, ") + hourOf(d + QStringLiteral("date")) + QStringLiteral(" AS hour, ") +
           measure(form, sign, QStringLiteral("1"), "n") + QStringLiteral(", ") +
           amount(form, sign, boundedSql(d + QStringLiteral("total")), "total") + QStringLiteral(", ") +
           amount(form, sign, boundedSql(d + QStringLiteral("tax")), "tax") + QStringLiteral(", ") +
           amount(form, sign, boundedSql(d + QStringLiteral("discount")), "discount") + QStringLiteral(", ") +
           amount(form, sign, boundedSql(d + QStringLiteral("stamp")), "stamp") + QStringLiteral(" FROM ") + from +
           QStringLiteral(" WHERE ") + counted(d, form) + andWhere(where) + grouping(form, 4);
}

// The cost of the lines at their product's present cost, each line's truncated on its own (as
// the full query does), credit notes negative: n times the cost of one line of the row's quantity.
// A line without a product, or whose product row is gone, costs nothing. The sums carry it so that
// a year's cost is read without looking every row's product up; the products' own triggers keep
// it at the present cost. Raw rows have no such column: their readers join the products.
QString lineCost(Form form, const QString& l, const QString& sign, const QString& sale) {
    if (form == Form::Raw) return {};
    return QStringLiteral(", ") +
           amount(form, sign,
                  sale + QStringLiteral("1 ELSE -1 END * COALESCE((SELECT ") +
                      costOfQtySql(l + QStringLiteral("qty"), QStringLiteral("p.cost")) +
                      QStringLiteral(" FROM products p WHERE p.id = ") + l + QStringLiteral("product_id), 0)"),
                  "cost");
}

// Lines of counted documents per product (or label) and quantity.
QString lineSelect(Form form, const QString& l, const QString& d, const QString& from, const QString& where,
                   const QString& sign) {
    const QString sale = QStringLiteral("CASE WHEN ") + d + QStringLiteral("kind <> 'credit_note' THEN ");
    return QStringLiteral("SELECT ") + levelColumns(form, d + QStringLiteral("date")) + QStringLiteral("COALESCE(") + l +
           QStringLiteral("product_id, '') AS pid, CASE WHEN ") + l + QStringLiteral("product_id IS NULL THEN ") + l +
           QStringLiteral("label ELSE '' END AS free, ") + l + QStringLiteral("qty AS qty, ") +
           measure(form, sign, sale + QStringLiteral("1 ELSE -1 END"), "n") + QStringLiteral(", ") +
           measure(form, sign, sale + QStringLiteral("1 ELSE 0 END"), "sold") + QStringLiteral(", ") +
           amount(form, sign, sale + boundedSql(l + QStringLiteral("qty")) + QStringLiteral(" ELSE 0 END"), "sold_qty") +
           QStringLiteral(", ") +
           amount(form, sign, sale + boundedSql(l + QStringLiteral("line_total")) + QStringLiteral(" ELSE 0 END"), "revenue") +
           QStringLiteral(", ") +
           amount(form, sign, sale + boundedSql(l + QStringLiteral("discount")) + QStringLiteral(" ELSE 0 END"), "discount") +
           lineCost(form, l, sign, sale) +
           QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + l + QStringLiteral("deleted_at IS NULL AND ") +
           counted(d, form) + andWhere(where) + grouping(form, 3);
}

// Line totals per rate of counted documents without a discount (credit notes negative).
QString vatSelect(Form form, const QString& l, const QString& d, const QString& from, const QString& where,
                  const QString& sign) {
    return QStringLiteral("SELECT ") + levelColumns(form, d + QStringLiteral("date")) + l +
           QStringLiteral("tax_rate AS rate, ") +
           amount(form, sign,
                  QStringLiteral("CASE WHEN ") + d + QStringLiteral("kind = 'credit_note' THEN -") +
                      boundedSql(l + QStringLiteral("line_total")) + QStringLiteral(" ELSE ") +
                      boundedSql(l + QStringLiteral("line_total")) + QStringLiteral(" END"),
                  "lines") +
           QStringLiteral(", ") + measure(form, sign, QStringLiteral("1"), "n") + QStringLiteral(" FROM ") + from +
           QStringLiteral(" WHERE ") + l + QStringLiteral("deleted_at IS NULL AND ") + d +
           QStringLiteral("discount = 0 AND ") + counted(d, form) + andWhere(where) + grouping(form, 1);
}

// The latest sales line of each product per month and year: a best seller is named by the label
// of its latest line in the period, and tied best sellers are many on a busy store. A latest line
// cannot be taken away by subtraction: a removed row that was the latest marks its row stale
// (its date stays, an upper bound of the latest still there), and a later or equal line makes
// it sure again. Readers take a stale row as unknown and read the product's own lines.
const QString kLabelUpsert = QStringLiteral(
    " ON CONFLICT (level, pid, bucket) DO UPDATE SET date = excluded.date, label = excluded.label, stale = 0 "
    "WHERE excluded.date > report_label_sums.date "
    "OR (report_label_sums.stale = 1 AND excluded.date >= report_label_sums.date)");

QString saleWhere(const QString& l, const QString& d, Form form) {
    return l + QStringLiteral("deleted_at IS NULL AND ") + l + QStringLiteral("product_id IS NOT NULL AND ") + counted(d, form) +
           QStringLiteral(" AND ") + d + QStringLiteral("kind <> 'credit_note'");
}

// What a sales line adds: it is the latest of its month and year unless a later one is kept.
QString labelAdd(const QString& l, const QString& d, const QString& from, const QString& where) {
    return QStringLiteral("INSERT INTO report_label_sums (level, pid, bucket, date, label, stale) SELECT lv.level, ") + l +
           QStringLiteral("product_id, ") + bucketOf(d + QStringLiteral("date")) + QStringLiteral(", ") + d +
           QStringLiteral("date, ") + l + QStringLiteral("label, 0 FROM ") + from + QStringLiteral(" WHERE ") + where +
           QStringLiteral(" AND ") + saleWhere(l, d, Form::Trigger) + kLabelUpsert + QStringLiteral("; ");
}

// What a sales line takes away: the row it may have been the latest of is no longer sure. Written
// as an upsert so that each row is found by its key from the removed lines: an UPDATE … WHERE
// (level, pid, bucket, date) IN (SELECT …) read every row of a level, and UPDATE … FROM builds a
// temporary b-tree each time it runs. The row of a counted line is always there; were it not, a
// stale row (read as unknown) is the safe thing to leave.
QString labelRemove(const QString& l, const QString& d, const QString& from, const QString& where) {
    return QStringLiteral("INSERT INTO report_label_sums (level, pid, bucket, date, label, stale) SELECT lv.level, ") + l +
           QStringLiteral("product_id, ") + bucketOf(d + QStringLiteral("date")) + QStringLiteral(", ") + d +
           QStringLiteral("date, ") + l + QStringLiteral("label, 1 FROM ") + from + QStringLiteral(" WHERE ") + where +
           QStringLiteral(" AND ") + saleWhere(l, d, Form::Trigger) +
           QStringLiteral(" ON CONFLICT (level, pid, bucket) DO UPDATE SET stale = 1 "
                          "WHERE report_label_sums.stale = 0 AND report_label_sums.date = excluded.date; ");
}

QString labelDelta(const QString& sign, const QString& l, const QString& d, const QString& from, const QString& where) {
    return sign == QLatin1String("1") ? labelAdd(l, d, from, where) : labelRemove(l, d, from, where);
}

const QString kDocInsert = QStringLiteral(
    "INSERT INTO report_doc_sums (level, bucket, kind, user_id, party_id, hour, n, total, tax, discount, stamp) ");
// The update of a row of sums by what one row adds or takes away: counts plainly, amounts and
// quantities held within the figures' bound.
QString upsert(const char* key, std::initializer_list<const char*> counts, std::initializer_list<const char*> amounts) {
    QStringList sets;
    for (const char* c : counts) sets << QStringLiteral("%1 = %1 + excluded.%1").arg(QLatin1String(c));
    for (const char* c : amounts) {
        const QString column = QLatin1String(c);
        sets << column + QStringLiteral(" = ") + addSql(column, QStringLiteral("excluded.") + column);
    }
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET ").arg(QLatin1String(key)) + sets.join(QStringLiteral(", "));
}

const QString kDocUpsert =
    upsert("level, bucket, kind, user_id, party_id, hour", {"n"}, {"total", "tax", "discount", "stamp"});
const QString kLineInsert = QStringLiteral(
    "INSERT INTO report_line_sums (level, bucket, pid, free, qty, n, sold, sold_qty, revenue, discount, cost) ");
const QString kLineUpsert =
    upsert("level, bucket, pid, free, qty", {"n", "sold"}, {"sold_qty", "revenue", "discount", "cost"});
const QString kVatInsert = QStringLiteral("INSERT INTO report_vat_sums (level, bucket, rate, lines, n) ");
const QString kVatUpsert = upsert("level, bucket, rate", {"n"}, {"lines"});

// What a document row adds (sign "1") or takes away ("-1"), with its lines: `x` is NEW or OLD.
QString documentDelta(const QString& x, const QString& sign) {
    const QString d = x + QLatin1Char('.');
    const QString ofDoc = QStringLiteral("l.document_id = ") + d + QStringLiteral("id");
    const QString lines = QStringLiteral("document_lines l, ") + kLevels;
    return kDocInsert + docSelect(Form::Trigger, d, kLevels, QString(), sign) + kDocUpsert + QStringLiteral("; ") + kLineInsert +
           lineSelect(Form::Trigger, QStringLiteral("l."), d, lines, ofDoc, sign) + kLineUpsert + QStringLiteral("; ") +
           kVatInsert + vatSelect(Form::Trigger, QStringLiteral("l."), d, lines, ofDoc, sign) + kVatUpsert + QStringLiteral("; ") +
           labelDelta(sign, QStringLiteral("l."), d, lines, ofDoc);
}

// What a line row adds or takes away, by its document as it stands.
QString lineDelta(const QString& x, const QString& sign) {
    const QString l = x + QLatin1Char('.');
    const QString docs = QStringLiteral("documents d, ") + kLevels;
    const QString ofLine = QStringLiteral("d.id = ") + l + QStringLiteral("document_id");
    return kLineInsert + lineSelect(Form::Trigger, l, QStringLiteral("d."), docs, ofLine, sign) + kLineUpsert +
           QStringLiteral("; ") + kVatInsert + vatSelect(Form::Trigger, l, QStringLiteral("d."), docs, ofLine, sign) +
           kVatUpsert + QStringLiteral("; ") + labelDelta(sign, l, QStringLiteral("d."), docs, ofLine);
}

// A product's rows of the line sums at its present cost: `x` is NEW (its row is there) or OLD
// (its row is gone: its lines cost nothing).
QString productCost(const QString& x, bool there) {
    return QStringLiteral("UPDATE report_line_sums SET cost = ") +
           (there ? timesSql(QStringLiteral("n"), costOfQtySql(QStringLiteral("qty"), x + QStringLiteral(".cost")))
                  : QStringLiteral("0")) +
           QStringLiteral(" WHERE pid = ") + x + QStringLiteral(".id; ");
}

QString changed(const char* const* columns) {
    QStringList out;
    for (; *columns; ++columns)
        out << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(QLatin1String(*columns));
    return out.join(QStringLiteral(" OR "));
}

using Trigger = DerivedTrigger;

const std::vector<Trigger>& reportTriggerList() {
    static const std::vector<Trigger> list = [] {
        static const char* const docColumns[] = {"id", "kind", "status", "date", "deleted_at", "discount", "total",
                                                 "tax", "stamp", "user_id", "party_id", nullptr};
        static const char* const lineColumns[] = {"document_id", "product_id", "label", "qty", "tax_rate",
                                                  "discount", "line_total", "deleted_at", nullptr};
        const QString one = QStringLiteral("1");
        const QString minus = QStringLiteral("-1");
        const QString oldRow = QStringLiteral("OLD");
        const QString newRow = QStringLiteral("NEW");
        std::vector<Trigger> out;
        addRowTriggers(out, QStringLiteral("rs_doc"), QStringLiteral("documents"), changed(docColumns),
                       documentDelta(oldRow, minus), documentDelta(newRow, one));
        addRowTriggers(out, QStringLiteral("rs_line"), QStringLiteral("document_lines"), changed(lineColumns),
                       lineDelta(oldRow, minus), lineDelta(newRow, one));
        addRowTriggers(out, QStringLiteral("rs_prod"), QStringLiteral("products"),
                       QStringLiteral("OLD.id IS NOT NEW.id OR OLD.cost IS NOT NEW.cost"), productCost(oldRow, false),
                       productCost(newRow, true));
        return out;
    }();
    return list;
}

// The local time the hours were counted in, as SQLite sees it: the offsets of a few instants
// in winter and summer. A store opened under another zone counts its hours again.
QString zoneMark(Session& s) {
    return s
        .queryOne(QStringLiteral(
            "SELECT group_concat(CAST(strftime('%s', t, 'unixepoch', 'localtime') AS INTEGER) - t, ',') AS z "
            "FROM (SELECT 947894400 AS t UNION ALL SELECT 963619200 UNION ALL SELECT 1736899200 "
            "UNION ALL SELECT 1752537600 UNION ALL SELECT 1768435200 UNION ALL SELECT 1784073600)"))
        ->text(QStringLiteral("z"));
}

const QStringList& reportPartTables() {
    static const QStringList names = {QStringLiteral("report_levels"), QStringLiteral("report_doc_sums"),
                                      QStringLiteral("report_line_sums"), QStringLiteral("report_vat_sums"),
                                      QStringLiteral("report_label_sums")};
    return names;
}

void dropReportPart(Session& s) {
    dropTriggers(s, reportTriggerList());
    for (const QString& t : reportPartTables()) s.execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
}

void createReportPart(Session& s) {
    s.execute(QStringLiteral("CREATE TABLE report_levels (level INTEGER PRIMARY KEY)"));
    s.execute(QStringLiteral("INSERT INTO report_levels (level) VALUES (1), (2)"));
    s.execute(QStringLiteral(
        "CREATE TABLE report_doc_sums (level INTEGER NOT NULL, bucket INTEGER NOT NULL, kind TEXT NOT NULL, "
        "user_id TEXT NOT NULL, party_id TEXT NOT NULL, hour INTEGER NOT NULL, n INTEGER NOT NULL, "
        "total INTEGER NOT NULL, tax INTEGER NOT NULL, discount INTEGER NOT NULL, stamp INTEGER NOT NULL, "
        "PRIMARY KEY (level, bucket, kind, user_id, party_id, hour)) WITHOUT ROWID"));
    s.execute(QStringLiteral(
        "CREATE TABLE report_line_sums (level INTEGER NOT NULL, bucket INTEGER NOT NULL, pid TEXT NOT NULL, "
        "free TEXT NOT NULL, qty INTEGER NOT NULL, n INTEGER NOT NULL, sold INTEGER NOT NULL, "
        "sold_qty INTEGER NOT NULL, revenue INTEGER NOT NULL, discount INTEGER NOT NULL, cost INTEGER NOT NULL, "
        "PRIMARY KEY (level, bucket, pid, free, qty)) WITHOUT ROWID"));
    // A product's rows, for its triggers: its cost changed, its row came or went.
    s.execute(QStringLiteral("CREATE INDEX report_line_sums_pid ON report_line_sums (pid)"));
    s.execute(QStringLiteral(
        "CREATE TABLE report_vat_sums (level INTEGER NOT NULL, bucket INTEGER NOT NULL, rate INTEGER NOT NULL, "
        "lines INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY (level, bucket, rate)) WITHOUT ROWID"));
    s.execute(QStringLiteral(
        "CREATE TABLE report_label_sums (level INTEGER NOT NULL, pid TEXT NOT NULL, bucket INTEGER NOT NULL, "
        "date INTEGER NOT NULL, label TEXT, stale INTEGER NOT NULL, "
        "PRIMARY KEY (level, pid, bucket)) WITHOUT ROWID"));

    const QString all = QStringLiteral("documents d JOIN document_lines l ON l.document_id = d.id, ") + kLevels;
    const QString one = QStringLiteral("1");
    s.execute(kDocInsert + addedUp(docSelect(Form::Rows, QStringLiteral("d."), QStringLiteral("documents d, ") + kLevels, QString(), one),
                                   {QStringLiteral("kind"), QStringLiteral("user_id"), QStringLiteral("party_id"), QStringLiteral("hour")},
                                   {{"n", false}, {"total", true}, {"tax", true}, {"discount", true}, {"stamp", true}}));
    s.execute(kLineInsert + addedUp(lineSelect(Form::Rows, QStringLiteral("l."), QStringLiteral("d."), all, QString(), one),
                                    {QStringLiteral("pid"), QStringLiteral("free"), QStringLiteral("qty")},
                                    {{"n", false}, {"sold", false}, {"sold_qty", true}, {"revenue", true}, {"discount", true}, {"cost", true}}));
    s.execute(kVatInsert + addedUp(vatSelect(Form::Rows, QStringLiteral("l."), QStringLiteral("d."), all, QString(), one),
                                   {QStringLiteral("rate")}, {{"lines", true}, {"n", false}}));
    // The label of each group's latest line: SQLite takes a bare column from the row of MAX.
    s.execute(QStringLiteral("INSERT INTO report_label_sums (level, pid, bucket, date, label, stale) "
                             "SELECT lv.level, l.product_id, ") +
              bucketOf(QStringLiteral("d.date")) + QStringLiteral(" AS bucket, MAX(d.date), l.label, 0 FROM ") + all +
              QStringLiteral(" WHERE ") + saleWhere(QStringLiteral("l."), QStringLiteral("d."), Form::Rows) +
              QStringLiteral(" GROUP BY 1, 2, 3"));

    createTriggers(s, reportTriggerList());
}

// The parts of the sums, in the order they are made, each with the version of the sums in which
// what it holds or how its triggers keep it last changed. Sums of an older version keep the parts
// unchanged since and make the others again: counting a shop's year of lines again takes tens of
// seconds, which opening the previous version's store need not spend when only its dues changed.
struct Part {
    int since;
    void (*make)(Session&);
    void (*drop)(Session&);
};
constexpr Part kParts[] = {
    {7, createReportPart, dropReportPart},
    {7, createStockSums, dropStockSums},
    {8, createInvoiceDues, dropInvoiceDues},  // an invoice's credit notes by the sale they name
    {7, createPartySums, dropPartySums},
};

void create(Session& s) {
    s.execute(QStringLiteral("CREATE TABLE report_sums_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    for (const Part& part : kParts) part.make(s);
    s.execute(QStringLiteral("INSERT INTO report_sums_meta (key, value) VALUES ('version', ?), ('zone', ?)"),
              {QString::number(kReportSumsVersion), zoneMark(s)});
}

}  // namespace

const QStringList& reportSumsTables() {
    static const QStringList names = QStringList{QStringLiteral("report_sums_meta"), QStringLiteral("report_levels"), QStringLiteral("report_doc_sums"),
                                                 QStringLiteral("report_line_sums"), QStringLiteral("report_vat_sums"),
                                                 QStringLiteral("report_label_sums")} +
                                     stockSumsTables() + invoiceDuesTables() + partySumsTables();
    return names;
}

const QStringList& reportSumsIndexes() {
    static const QStringList names = {QStringLiteral("report_line_sums_pid")};
    return names;
}

QStringList reportSumsTriggers() {
    return triggerNames(reportTriggerList()) + stockSumsTriggers() + invoiceDuesTriggers() + partySumsTriggers();
}

namespace {

// `SELECT COUNT(*) … WHERE type = ? AND name IN (…)` over the given names.
int64_t countPresent(Session& s, const char* type, const QStringList& names) {
    QStringList marks;
    std::vector<SqlValue> binds{QString::fromLatin1(type)};
    for (const QString& name : names) {
        marks << QStringLiteral("?");
        binds.emplace_back(name);
    }
    return s
        .queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = ? AND name IN (") +
                      marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                  binds)
        ->integer(QStringLiteral("n"));
}

// The version of sums that are whole (every table, index and trigger there) and were counted in
// this time zone; none when they are not.
std::optional<int> wholeSumsVersion(Session& s) {
    if (countPresent(s, "table", reportSumsTables()) != reportSumsTables().size()) return std::nullopt;
    // Without its index, a product's change of cost would read every row of the line sums.
    if (countPresent(s, "index", reportSumsIndexes()) != reportSumsIndexes().size()) return std::nullopt;
    const auto marks = s.query(QStringLiteral("SELECT key, value FROM report_sums_meta"));
    QString version, zone;
    for (const ResultRow& r : marks) {
        if (r.text(QStringLiteral("key")) == QLatin1String("version")) version = r.text(QStringLiteral("value"));
        if (r.text(QStringLiteral("key")) == QLatin1String("zone")) zone = r.text(QStringLiteral("value"));
    }
    if (zone != zoneMark(s)) return std::nullopt;
    // A trigger that is gone may have let writes by: the sums can no longer be trusted.
    const QStringList names = reportSumsTriggers();
    if (countPresent(s, "trigger", names) != names.size()) return std::nullopt;
    bool read = false;
    const int v = version.toInt(&read);
    return read ? std::optional(v) : std::nullopt;
}

}  // namespace

bool reportSumsReady(Session& s) { return wholeSumsVersion(s) == kReportSumsVersion; }

void dropReportSums(Session& s) {
    s.transaction([](Session& s) {
        for (const Part& part : kParts) part.drop(s);
        for (const QString& t : reportSumsTables()) s.execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
    });
}

void ensureReportSums(Session& s) {
    const std::optional<int> version = wholeSumsVersion(s);
    if (version == kReportSumsVersion) return;
    s.transaction([version](Session& s) {
        if (version && *version < kReportSumsVersion) {
            for (const Part& part : kParts) {
                if (*version >= part.since) continue;
                part.drop(s);
                part.make(s);
            }
            s.execute(QStringLiteral("UPDATE report_sums_meta SET value = ? WHERE key = 'version'"),
                      {QString::number(kReportSumsVersion)});
            return;
        }
        dropReportSums(s);
        create(s);
    });
}

QString rawDocSumsSql() {
    return docSelect(Form::Raw, QStringLiteral("d."), QStringLiteral("documents d"),
                     QStringLiteral("d.date >= ? AND d.date < ?"), QStringLiteral("1"));
}

QString rawLineSumsSql() {
    return lineSelect(Form::Raw, QStringLiteral("l."), QStringLiteral("d."),
                      QStringLiteral("documents d JOIN document_lines l ON l.document_id = d.id"),
                      QStringLiteral("d.date >= ? AND d.date < ?"), QStringLiteral("1"));
}

QString rawVatSumsSql() {
    return vatSelect(Form::Raw, QStringLiteral("l."), QStringLiteral("d."),
                     QStringLiteral("documents d JOIN document_lines l ON l.document_id = d.id"),
                     QStringLiteral("d.date >= ? AND d.date < ?"), QStringLiteral("1"));
}

int64_t bucketStart(SumLevel level, int64_t seconds) {
    const QDate day = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date();
    const QDate first = level == SumLevel::Year ? QDate(day.year(), 1, 1) : QDate(day.year(), day.month(), 1);
    return QDateTime(first, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

int64_t nextBucketStart(SumLevel level, int64_t start) {
    const QDate first = QDateTime::fromSecsSinceEpoch(start, Qt::UTC).date();
    return QDateTime(level == SumLevel::Year ? first.addYears(1) : first.addMonths(1), QTime(0, 0), Qt::UTC)
        .toSecsSinceEpoch();
}

}  // namespace vantrel::db
