#include "core/db/stock_sums.h"

#include "core/db/derived_triggers.h"
#include "core/db/session.h"
#include "core/db/sum_sql.h"

#include <vector>

namespace vantrel::db {

namespace {

// A counted sale's document: `d` is its prefix ("d." or "NEW.").
QString countedSale(const QString& d) {
    return d + QStringLiteral("deleted_at IS NULL AND ") + d + QStringLiteral("status = 'final' AND ") + d +
           QStringLiteral("kind IN ('receipt', 'invoice')");
}

// The latest counted sale of the product `pid` (an SQL expression), from its lines.
QString latestSaleOf(const QString& pid) {
    return QStringLiteral("(SELECT MAX(d.date) FROM document_lines l JOIN documents d ON d.id = l.document_id "
                          "WHERE l.product_id = ") +
           pid + QStringLiteral(" AND l.deleted_at IS NULL AND ") + countedSale(QStringLiteral("d.")) +
           QLatin1Char(')');
}

// A later sale moves the date forward; an earlier one leaves it.
const QString kLaterSale = QStringLiteral(
    " ON CONFLICT (product_id) DO UPDATE SET last_sale = CASE WHEN last_sale IS NULL OR "
    "excluded.last_sale > last_sale THEN excluded.last_sale ELSE last_sale END; ");

// Each movement's quantity counts within the stored bound and the total is held within the
// figures' bound (sum_sql.h): no write of a movement can fail on its sum or turn it into a real.
QString movement(const QString& x, const QString& sign) {
    return QStringLiteral("INSERT INTO stock_sums (product_id, qty, moves) SELECT %1.product_id, %2 * %3, %2 "
                          "WHERE %1.deleted_at IS NULL ON CONFLICT (product_id) DO UPDATE SET qty = %4, "
                          "moves = moves + excluded.moves; ")
        .arg(x, sign, boundedSql(x + QStringLiteral(".qty")), addSql(QStringLiteral("qty"), QStringLiteral("excluded.qty")));
}

// A sale line that now counts: its date is the product's latest sale when later than it.
QString lineAdded() {
    return QStringLiteral("INSERT INTO stock_sums (product_id, last_sale) SELECT NEW.product_id, d.date "
                          "FROM documents d WHERE d.id = NEW.document_id AND NEW.product_id IS NOT NULL AND "
                          "NEW.deleted_at IS NULL AND ") +
           countedSale(QStringLiteral("d.")) + kLaterSale;
}

// A line that may have counted is gone: the product's latest sale is read again from its lines,
// unless the line's document is older than it (it cannot have been the latest). Runs after the
// write, so the read sees the store as it now is.
QString lineRemoved() {
    return QStringLiteral("UPDATE stock_sums SET last_sale = ") + latestSaleOf(QStringLiteral("OLD.product_id")) +
           QStringLiteral(" WHERE product_id = OLD.product_id AND OLD.deleted_at IS NULL AND last_sale IS NOT NULL "
                          "AND NOT EXISTS (SELECT 1 FROM documents d WHERE d.id = OLD.document_id AND "
                          "d.date < stock_sums.last_sale); ");
}

QString documentAdded() {
    return QStringLiteral("INSERT INTO stock_sums (product_id, last_sale) SELECT l.product_id, NEW.date "
                          "FROM document_lines l WHERE l.document_id = NEW.id AND l.product_id IS NOT NULL AND "
                          "l.deleted_at IS NULL AND ") +
           countedSale(QStringLiteral("NEW.")) + kLaterSale;
}

// A document that counted no longer does (or moved): its products whose latest sale was its
// date read theirs again. Written as an upsert so that each product's row is found by its key
// from the document's lines: `product_id IN (SELECT …)` built a temporary b-tree each time it ran.
// The row of a product with a counted line is always there; were it not, a row without stock or
// sale is the same as none to every reader.
QString documentRemoved() {
    return QStringLiteral("INSERT INTO stock_sums (product_id) SELECT l.product_id FROM document_lines l "
                          "WHERE l.document_id = OLD.id AND l.product_id IS NOT NULL AND ") +
           countedSale(QStringLiteral("OLD.")) + QStringLiteral(" ON CONFLICT (product_id) DO UPDATE SET last_sale = ") +
           latestSaleOf(QStringLiteral("stock_sums.product_id")) + QStringLiteral(" WHERE stock_sums.last_sale = OLD.date; ");
}

using Trigger = DerivedTrigger;

const std::vector<Trigger>& stockTriggerList() {
    static const std::vector<Trigger> list = [] {
        const QString one = QStringLiteral("1");
        const QString minus = QStringLiteral("-1");
        const QString oldRow = QStringLiteral("OLD");
        const QString newRow = QStringLiteral("NEW");
        std::vector<Trigger> out;
        addRowTriggers(out, QStringLiteral("ss_move"), QStringLiteral("stock_movements"),
                       QStringLiteral("OLD.product_id IS NOT NEW.product_id OR "
                                      "OLD.qty IS NOT NEW.qty OR OLD.deleted_at IS NOT NEW.deleted_at"),
                       movement(oldRow, minus), movement(newRow, one));
        addRowTriggers(out, QStringLiteral("ss_line"), QStringLiteral("document_lines"),
                       QStringLiteral("OLD.product_id IS NOT NEW.product_id OR "
                                      "OLD.document_id IS NOT NEW.document_id OR OLD.deleted_at IS NOT NEW.deleted_at"),
                       lineRemoved(), lineAdded());
        addRowTriggers(out, QStringLiteral("ss_doc"), QStringLiteral("documents"),
                       QStringLiteral("OLD.id IS NOT NEW.id OR OLD.kind IS NOT NEW.kind OR "
                                      "OLD.status IS NOT NEW.status OR OLD.date IS NOT NEW.date OR "
                                      "OLD.deleted_at IS NOT NEW.deleted_at"),
                       documentRemoved(), documentAdded());
        return out;
    }();
    return list;
}

}  // namespace

void createStockSums(Session& s) {
    s.execute(QStringLiteral(
        "CREATE TABLE stock_sums (product_id TEXT PRIMARY KEY, qty INTEGER NOT NULL DEFAULT 0, "
        "moves INTEGER NOT NULL DEFAULT 0, last_sale INTEGER) WITHOUT ROWID"));
    s.execute(QStringLiteral("INSERT INTO stock_sums (product_id, qty, moves) SELECT product_id, ") +
              sumSql(boundedSql(QStringLiteral("qty"))) +
              QStringLiteral(", COUNT(*) FROM stock_movements WHERE deleted_at IS NULL GROUP BY product_id"));
    s.execute(QStringLiteral("INSERT INTO stock_sums (product_id, last_sale) SELECT l.product_id, MAX(d.date) "
                             "FROM document_lines l JOIN documents d ON d.id = l.document_id "
                             "WHERE l.product_id IS NOT NULL AND l.deleted_at IS NULL AND ") +
              countedSale(QStringLiteral("d.")) +
              QStringLiteral(" GROUP BY l.product_id ON CONFLICT (product_id) DO UPDATE SET last_sale = excluded.last_sale"));
    createTriggers(s, stockTriggerList());
}

void dropStockSums(Session& s) {
    dropTriggers(s, stockTriggerList());
    for (const QString& t : stockSumsTables()) s.execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
}

const QStringList& stockSumsTables() {
    static const QStringList names = {QStringLiteral("stock_sums")};
    return names;
}

QStringList stockSumsTriggers() {
    return triggerNames(stockTriggerList());
}

}  // namespace vantrel::db
