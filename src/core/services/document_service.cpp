// DocumentService: saving, totals, cancelling and the lines of a document.
#include "core/services/document_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/db/tables/audit_log.h"
#include "core/db/tables/payments.h"
#include "core/db/tables/price_history.h"
#include "core/db/tables/stock_movements.h"
#include "core/money/line_bounds.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "core/services/line_bounds_check.h"
#include "core/services/overdue_invoices.h"
#include "core/services/purchase_orders.h"
#include "core/services/service_errors.h"
#include "core/services/shop_service.h"
#include "core/services/signed_in.h"
#include "core/services/sql_conditions.h"
#include "core/services/workshop_service.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace vantrel {

using namespace vantrel::db;

namespace {

bool needsParty(const QString& kind) {
    return kind == documentKinds::invoice || kind == documentKinds::purchase || kind == documentKinds::order ||
           kind == documentKinds::purchaseReturn;
}

// How a kind moves stock: −1 out, +1 in, 0 not at all.
int stockSign(const QString& kind) {
    if (kind == documentKinds::invoice || kind == documentKinds::receipt || kind == documentKinds::delivery ||
        kind == documentKinds::purchaseReturn)
        return -1;
    if (kind == documentKinds::creditNote || kind == documentKinds::purchase) return 1;
    return 0;
}

const QString& paymentDirection(const QString& kind) {
    return kind == documentKinds::purchase || kind == documentKinds::creditNote ? paymentDirections::out
                                                                                 : paymentDirections::in;
}

// An amount beyond 64 bits is refused by name instead of wrapping or failing obscurely.
template <class F>
auto refusingOverflow(F&& f) {
    try {
        return f();
    } catch (const std::overflow_error&) {
        throw RefusedException(Refusal::AmountTooLarge);
    }
}

bool hasText(const std::optional<QString>& id) { return id && !id->isEmpty(); }

// Ids named by the caller must exist: a missing one is refused by name here rather than by a
// foreign key deep inside the save, whose error says nothing of what was missing.
void requireKnown(Session& s, const std::optional<QString>& partyId, const std::vector<DocLine>& lines) {
    if (partyId && !s.queryOne(QStringLiteral("SELECT 1 AS one FROM parties WHERE id = ?"), {*partyId}))
        throw StateException(QStringLiteral("party not found"));
    QSet<QString> seen;
    for (const DocLine& line : lines) {
        if (!line.productId || seen.contains(*line.productId)) continue;
        seen.insert(*line.productId);
        if (!s.queryOne(QStringLiteral("SELECT 1 AS one FROM products WHERE id = ?"), {*line.productId}))
            throw StateException(QStringLiteral("product not found"));
    }
}

// A line that takes a stored line's figures (a return's line bringing back part of a sold line, a
// quote or a delivery note invoiced, an order received): that line's unit price and at most its
// quantity. Its figures were not typed.
bool copiesStoredLine(Session& s, const DocLine& line) {
    const std::optional<QString>& copied = line.sourceLineId ? line.sourceLineId : line.copiedLineId;
    if (!copied) return false;
    const auto source =
        s.queryOne(QStringLiteral("SELECT qty, unit_price FROM document_lines WHERE id = ?"), {*copied});
    const auto size = [](int64_t v) { return v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v); };
    return source && line.unitPrice == source->integer(QStringLiteral("unit_price")) &&
           size(line.qty) <= size(source->integer(QStringLiteral("qty")));
}

// What a document holds, whichever door brings it (the editor, a conversion, an order received, a
// return, a workshop's invoice), before anything is written. A line typed or computed anew takes a
// line's bounds (a quantity past 100 000 units or a unit price past 100 000 000 DA is a slip of the
// keyboard or a code typed into the wrong field; what it comes to stays within what one payment
// settles), and a document with any such line a total that one payment can settle. A line that
// copies a stored line types nothing: a sale, a quote, a delivery note or an order that an older PC
// wrote past these bounds still takes its goods back, is invoiced or received, and a document made
// of such copies only keeps its total whole, as its source had it.
void refuseBeyondBounds(Session& s, const QString& kind, const std::vector<DocLine>& lines, int64_t total) {
    bool typed = false;
    for (const DocLine& line : lines) {
        if (copiesStoredLine(s, line)) continue;
        typed = true;
        refuseLineBeyondBounds(line.label, line.qty, line.unitPrice);
    }
    if (typed) refuseTotalBeyondBound(kind, total);
}

}  // namespace

DocumentService::DocumentService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

PurchaseOrders DocumentService::purchaseOrders() const { return PurchaseOrders(*this); }

OverdueInvoices DocumentService::overdueInvoices() const { return OverdueInvoices(db_, db_.clock()); }

// --- totals ---

int64_t DocumentService::stampRateBpIn(Session& s) {
    return stampRateFromSetting(s.setting(QStringLiteral("stamp_rate_bp")));
}

QFuture<int64_t> DocumentService::stampRateBp() {
    return db_.run([self = *this](Session& s) mutable { return self.stampRateBpIn(s); });
}

void DocumentService::setStampRateBpIn(Session& s, int64_t bp) {
    checkRate(bp);
    s.setSetting(QStringLiteral("stamp_rate_bp"), QString::number(bp));
}

QFuture<void> DocumentService::setStampRateBp(int64_t bp) {
    return db_.transaction([self = *this, bp](Session& s) {
        requireSignedIn(self.db_);
        setStampRateBpIn(s, bp);
    });
}

DocumentTotals DocumentService::totalsIn(Session& s, const std::vector<DocLine>& lines, int64_t discount,
                                         const QString& kind, const QString& method, int64_t shipping) {
    const int64_t rate = stampRateBpIn(s);
    return refusingOverflow([&] { return computeTotals(lines, discount, kind, method, shipping, rate); });
}

QFuture<DocumentTotals> DocumentService::totals(std::vector<DocLine> lines, int64_t discount, QString kind,
                                                QString method, int64_t shipping) {
    return db_.run([self = *this, lines = std::move(lines), discount, kind = std::move(kind),
                    method = std::move(method), shipping](Session& s) mutable {
        return self.totalsIn(s, lines, discount, kind, method, shipping);
    });
}

// --- saving ---

QFuture<Document> DocumentService::save(QString kind, std::vector<DocLine> lines, QString method,
                                        std::optional<QString> note, int64_t paid, std::optional<QString> partyId,
                                        std::optional<QString> userId, SaveOptions options) {
    return db_.transaction([self = *this, kind = std::move(kind), lines = std::move(lines), method = std::move(method),
                            note = std::move(note), paid, partyId = std::move(partyId), userId = std::move(userId),
                            options = std::move(options)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.saveIn(s, kind, lines, method, note, paid, partyId, userId, options);
    });
}

Document DocumentService::saveIn(Session& outer, const QString& kind, const std::vector<DocLine>& lines,
                                 const QString& method, const std::optional<QString>& note, int64_t paid,
                                 const std::optional<QString>& partyId, const std::optional<QString>& userId,
                                 const SaveOptions& options) {
    return refusingOverflow([&] {
        return outer.transaction([&](Session& s) {
            // 1–3: refusals, all before the number is taken.
            if (lines.empty()) throw RefusedException(Refusal::NoLines);
            const std::optional<QString> party = hasText(partyId) ? partyId : std::nullopt;
            if (!party && needsParty(kind))
                throw RefusedException(Refusal::NeedsParty, kind + QStringLiteral(" needs a customer or supplier"));
            const std::optional<QString> prefix = numberPrefix(kind);
            if (!prefix) throw RefusedException(Refusal::UnknownDocumentKind);
            const DocumentTotals t = totalsIn(s, lines, options.discount, kind, method, options.shipping);
            refuseBeyondBounds(s, kind, lines, t.total);
            // The till's rule, for every kind and every door that saves one: a discount beyond the
            // lines would leave a sale (or a purchase) owing its party money.
            if (!discountFits(options.discount, linesAmount(lines))) throw RefusedException(Refusal::DiscountTooLarge);
            // Nothing can be paid on a document whose total is below zero: there is no amount
            // between 0 and the total to record.
            if (paid > 0 && t.total < 0) throw RefusedException(Refusal::PaidOnNegativeTotal);
            requireKnown(s, party, lines);

            // 4–5: number and document.
            const QString number = s.nextNumber(*prefix);
            DocumentsCompanion row = DocumentsCompanion::insert(kind, number);
            row.deviceId = deviceId_;
            row.discount = options.discount;
            row.partyId = party;
            row.subtotal = t.subtotal;
            row.tax = t.tax;
            row.total = t.total;
            row.userId = userId;
            row.stamp = t.stamp;
            row.note = note;
            row.dueDate = options.dueDate;
            row.saleId = options.saleId;
            const Document doc = s.documents().insertReturning(row);

            // 6–7: lines, then stock and costs.
            writeLines(s, doc.id, lines);
            if (!options.skipStock) applyEffects(s, doc, lines, options.landing);

            // 8: what was paid at saving, at most the total.
            if (paid > 0) {
                PaymentsCompanion pay = PaymentsCompanion::insert(std::min(paid, t.total));
                pay.deviceId = deviceId_;
                pay.method = method;
                pay.partyId = party;
                pay.documentId = std::optional<QString>(doc.id);
                pay.direction = paymentDirection(kind);
                pay.cleared = true;
                s.payments().insert(pay);
            }

            // 9.
            audit(s, doc.id, auditActions::createDocument(kind, formatMoney(t.total)), userId);
            return doc;
        });
    });
}

void DocumentService::writeLines(Session& s, const QString& documentId, const std::vector<DocLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const DocLine& line = lines[i];
        DocumentLinesCompanion row =
            DocumentLinesCompanion::insert(documentId, line.label, line.qty, line.unitPrice, line.amount());
        row.deviceId = deviceId_;
        row.productId = line.productId;
        row.taxRate = line.taxRate;
        row.discount = line.discount;
        row.position = static_cast<int64_t>(i);
        row.sourceLineId = line.sourceLineId;
        s.documentLines().insert(row);
    }
}

void DocumentService::applyEffects(Session& s, const Document& doc, const std::vector<DocLine>& lines,
                                   int64_t landing) {
    const int sign = stockSign(doc.kind);
    if (sign == 0) return;
    // Every line shares the landing costs by its amount, free-text and untracked lines too.
    const int64_t sum = linesAmount(lines);
    const QString& moveKind = doc.kind == documentKinds::creditNote ? movementKinds::return_
                              : sign < 0                            ? movementKinds::sale
                                                                    : movementKinds::purchase;
    for (const DocLine& line : lines) {
        if (!line.productId || !line.trackStock) continue;
        StockMovementsCompanion move =
            StockMovementsCompanion::insert(*line.productId, sign < 0 ? checkedNeg(line.qty) : line.qty, moveKind);
        move.deviceId = deviceId_;
        move.documentId = std::optional<QString>(doc.id);
        s.stockMovements().insert(move);
        // A line of no cost says nothing of what the product costs; a line taking pieces out
        // of a purchase would average over the stock that is left, which may be none.
        if (doc.kind == documentKinds::purchase && line.unitPrice > 0 && line.qty > 0)
            recost(s, doc, line, sum, landing);
    }
}

void DocumentService::recost(Session& s, const Document& purchase, const DocLine& line, int64_t linesSum,
                             int64_t landing) {
    const QString& productId = *line.productId;
    const auto product = s.queryOne(
        QStringLiteral("SELECT name AS name, price AS price, cost AS cost FROM products WHERE id = ?"), {productId});
    if (!product) throw StateException(QStringLiteral("product not found"));
    const int64_t price = product->integer(QStringLiteral("price"));
    const int64_t cost = product->integer(QStringLiteral("cost"));

    // The movement of this line is already in the stock.
    const int64_t after = ShopService(db_, deviceId_).stockOfIn(s, productId);
    const int64_t before = checkedSub(after, line.qty);

    // The landed unit cost: the line's share of the landing costs, by its amount, per unit,
    // round(amount × landing × 1000 / (Σ amounts × qty)), in one exact division.
    int64_t unit = line.unitPrice;
    if (landing > 0 && linesSum > 0)
        unit = checkedAdd(unit, mulDiv(line.amount(), checkedMul(landing, 1000), checkedMul(linesSum, line.qty)));
    // Averaged with the stock held before, at the cost it had.
    if (before > 0 && cost > 0)
        unit = roundDiv(checkedAdd(checkedMul(cost, before), checkedMul(unit, line.qty)), checkedAdd(before, line.qty));
    if (unit == cost) return;
    // Landing costs could give the product a cost no form takes: refused by its name, and the
    // purchase with it. A cost no larger than one it comes from (the product's before, the line's
    // own price, an older PC's figures) is no new figure.
    if (unit > kMaxUnitPrice && unit > cost && unit > line.unitPrice)
        refuseCostBeyondBound(product->text(QStringLiteral("name")), unit);

    ProductsCompanion write;
    write.cost = unit;
    write.updatedAt = s.now();
    s.products().update(write, kById, {productId});
    PriceHistoryCompanion history = PriceHistoryCompanion::insert(productId, price, price, cost, unit);
    history.reason = std::optional<QString>(purchase.number);
    history.deviceId = deviceId_;
    s.priceHistory().insert(history);
}

void DocumentService::audit(Session& s, const QString& documentId, const QString& action,
                            const std::optional<QString>& userId) {
    AuditLogCompanion row = AuditLogCompanion::insert(auditEntities::document, documentId, action);
    row.deviceId = deviceId_;
    row.userId = userId;
    s.auditLog().insert(row);
}

// --- cancelling and reading ---

void DocumentService::cancelIn(Session& outer, const QString& documentId, const std::optional<QString>& userId,
                               const CreditNoteAnswers& answers, const std::optional<QString>& answeredBy) {
    outer.transaction([&](Session& s) {
        // Cancelling a document that is not there would audit an event that never happened.
        const Document doc = documentIn(s, documentId);
        const QString byDocument = QStringLiteral("\"document_id\" = ?");
        // The voucher part of a sale was taken from a voucher the payment does not name: undoing
        // the payment would drop that money from the till without giving it back to the voucher.
        if (s.queryOne(QStringLiteral("SELECT 1 AS one FROM payments WHERE document_id = ? AND method = ? "
                                      "AND direction = ? AND deleted_at IS NULL LIMIT 1"),
                       {doc.id, paymentMethods::voucher, paymentDirections::in}))
            throw RefusedException(Refusal::PaidByVoucher);
        // A credit note's store credit goes with it; once some of it was spent the goods are
        // back in stock and the money is gone, and cancelling cannot take either back.
        const std::vector<Voucher> credits = doc.kind == documentKinds::creditNote ? storeCreditsOfIn(s, doc)
                                                                                   : std::vector<Voucher>{};
        for (const Voucher& v : credits)
            if (v.balance < v.amount) throw RefusedException(Refusal::StoreCreditSpent);
        // A sale whose goods came back: cancelling it would put its pieces back in stock a second
        // time and drop its takings while its returns still count. Its returns go first.
        // A credit note of no sale that may belong to it may have brought its goods back already:
        // the user says where it was made before anything is given back (a tie makes it a return).
        if (doc.kind != documentKinds::creditNote) {
            const auto refuseReturns = [&] {
                const QStringList returns = creditNotesOfIn(s, doc);
                if (!returns.isEmpty())
                    throw RefusedException(Refusal::SaleHasReturns,
                                           QStringLiteral("cancel its returns first: ") + returns.join(QStringLiteral(", ")),
                                           returns);
            };
            refuseReturns();
            if ((doc.kind == documentKinds::receipt || doc.kind == documentKinds::invoice) &&
                settleCreditNoteQuestionsIn(s, doc, answers, answeredBy ? answeredBy : userId, deviceId_) > 0)
                refuseReturns();
        }

        // Its cash payments leave the drawer of their hours: none while this PC waits for its
        // letter (a copy of a shop's PC shows the shop's drawers but changes none).
        if (s.queryOne(QStringLiteral("SELECT 1 AS one FROM payments WHERE document_id = ? AND method = ? "
                                      "AND deleted_at IS NULL LIMIT 1"),
                       {doc.id, paymentMethods::cash}))
            refuseWhileLetterWaitIn(s);

        DocumentsCompanion write;
        write.status = documentStatuses::cancelled;
        write.updatedAt = s.now();
        s.documents().update(write, kById, {documentId});
        s.stockMovements().setDeleted(byDocument, {documentId}, true);
        // A repair deposit was taken before the invoice, often in an earlier drawer: it goes back
        // to the customer's account rather than out of that day's takings.
        WorkshopService::releaseDepositsIn(s, documentId);
        s.payments().setDeleted(byDocument, {documentId}, true);
        for (const Voucher& v : credits) s.vouchers().setDeleted(kById, {v.id}, true);
        audit(s, documentId, auditActions::cancel, userId);
    });
}

std::vector<Voucher> DocumentService::storeCreditsOfIn(Session& s, const Document& creditNote) {
    // Issued with the credit note: its number as note, on the same device (numbers of two PCs
    // can meet).
    return s.vouchers().select(
        QStringLiteral("\"kind\" = ? AND \"note\" = ? AND \"device_id\" = ? AND \"deleted_at\" IS NULL"),
        {voucherKinds::credit, creditNote.number, creditNote.deviceId}, QStringLiteral("\"id\""));
}

QFuture<void> DocumentService::cancel(QString documentId, std::optional<QString> userId, CreditNoteAnswers answers,
                                      std::optional<QString> answeredBy) {
    return db_.transaction([self = *this, documentId = std::move(documentId), userId = std::move(userId),
                            answers = std::move(answers), answeredBy = std::move(answeredBy)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.cancelIn(s, documentId, userId, answers, answeredBy);
    });
}

QFuture<void> DocumentService::answerCreditNoteQuestions(QString saleId, CreditNoteAnswers answers,
                                                         std::optional<QString> userId) {
    return db_.transaction([self = *this, saleId = std::move(saleId), answers = std::move(answers),
                            userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        const Document sale = self.documentIn(s, saleId);
        if (!isReturnable(sale)) throw RefusedException(Refusal::SaleNotFinal);
        // Those left unanswered are asked by the door that gives something back.
        applyCreditNoteAnswersIn(s, sale, answers, userId, self.deviceId_);
    });
}

std::vector<DocumentLine> DocumentService::linesOfIn(Session& s, const QString& documentId) {
    return s.documentLines().select(QStringLiteral("\"document_id\" = ? AND \"deleted_at\" IS NULL"), {documentId},
                                    QStringLiteral("\"position\", \"id\""));
}

QFuture<std::vector<DocumentLine>> DocumentService::linesOf(QString documentId) {
    return db_.run([self = *this, documentId = std::move(documentId)](Session& s) mutable {
        return self.linesOfIn(s, documentId);
    });
}

Document DocumentService::documentIn(Session& s, const QString& documentId) {
    const auto doc = s.documents().byId(documentId);
    if (!doc) throw StateException(QStringLiteral("document not found"));
    return *doc;
}

std::vector<DocLine> DocumentService::linesForIn(Session& s, const QString& documentId) {
    const std::vector<DocumentLine> stored = linesOfIn(s, documentId);
    // Stock tracking as each product has it now, deleted products included, in one read.
    QHash<QString, bool> tracks;
    const auto rows = s.query(
        QStringLiteral("SELECT p.id AS id, p.track_stock AS track_stock FROM products p WHERE p.id IN "
                       "(SELECT l.product_id FROM document_lines l WHERE l.document_id = ? AND l.deleted_at IS NULL)"),
        {documentId});
    for (const ResultRow& row : rows)
        tracks.insert(row.text(QStringLiteral("id")), row.integer(QStringLiteral("track_stock")) != 0);
    std::vector<DocLine> lines;
    lines.reserve(stored.size());
    for (const DocumentLine& l : stored)
        lines.push_back(DocLine::fromStored(l, l.productId && tracks.value(*l.productId, false)));
    return lines;
}

QtyByProduct DocumentService::quantitiesNotedIn(Session& s, const QString& kind, const QString& note) {
    const auto rows = s.query(
        QStringLiteral("SELECT l.product_id AS product_id, SUM(l.qty) AS qty FROM document_lines l "
                       "JOIN documents d ON d.id = l.document_id "
                       "WHERE d.kind = ? AND d.note = ? AND d.status = 'final' AND d.deleted_at IS NULL "
                       "AND l.deleted_at IS NULL AND l.product_id IS NOT NULL "
                       "GROUP BY l.product_id"),
        {kind, note});
    QtyByProduct out;
    for (const ResultRow& row : rows) out.insert(row.text(QStringLiteral("product_id")), row.integer(QStringLiteral("qty")));
    return out;
}

}  // namespace vantrel
