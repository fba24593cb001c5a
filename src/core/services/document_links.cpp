// DocumentService: documents made from other documents (an invoice from a quote, a credit note
// for a sale), the quantities already returned, and finding a document by its number.
#include "core/services/document_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/sale_returns_sql.h"
#include "core/db/session.h"
#include "core/money/money_math.h"
#include "core/services/document_totals.h"
#include "core/services/return_units.h"
#include "core/services/service_errors.h"
#include "core/services/shop_service.h"
#include "core/services/signed_in.h"
#include "core/services/voucher_service.h"

#include <algorithm>
#include <stdexcept>

namespace vantrel {

using namespace vantrel::db;

Document DocumentService::convertQuoteIn(Session& outer, const QString& documentId,
                                         const std::optional<QString>& userId) {
    return outer.transaction([&](Session& s) {
        const Document source = documentIn(s, documentId);
        if (source.kind != documentKinds::quote && source.kind != documentKinds::proforma &&
            source.kind != documentKinds::delivery)
            throw RefusedException(Refusal::CannotBeInvoiced);
        if (source.status != documentStatuses::final)
            throw StateException(QStringLiteral("quote already ") + source.status);
        if (!source.partyId || source.partyId->isEmpty()) throw RefusedException(Refusal::QuoteNeedsCustomer);

        const std::vector<DocLine> lines = linesForIn(s, source.id);
        SaveOptions options;
        options.discount = source.discount;
        // The customer agreed to the source's delivery fees: the invoice charges them as well.
        options.shipping = savedShipping(source.kind, source.total, source.stamp, source.discount, linesAmount(lines));
        // A delivery note's goods have already left the stock.
        options.skipStock = source.kind == documentKinds::delivery;
        const Document invoice = saveIn(s, documentKinds::invoice, lines, paymentMethods::cash, source.number, 0,
                                        source.partyId, userId, options);

        DocumentsCompanion write;
        write.status = documentStatuses::converted;
        write.note = std::optional<QString>(invoice.number);
        write.updatedAt = s.now();
        s.documents().update(write, QStringLiteral("\"id\" = ?"), {source.id});
        return invoice;
    });
}

QFuture<Document> DocumentService::convertQuote(QString documentId, std::optional<QString> userId) {
    return db_.transaction([self = *this, documentId = std::move(documentId), userId = std::move(userId)](
                               Session& s) mutable {
        requireSignedIn(self.db_);
        return self.convertQuoteIn(s, documentId, userId);
    });
}

namespace {

// Each chosen quantity within what is left of its sold line, in the steps the line comes back in
// (whole units of goods counted; any part of goods weighed or measured, or of a line sold in a
// fraction), whichever screen or import asks; a line of another document is no line of this sale.
void requireWithinWhatIsLeft(const std::vector<DocumentLine>& sold, const std::vector<int64_t>& returned,
                             const std::vector<bool>& wholeUnits, const QtyByLine& chosen) {
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it) {
        const auto line = std::find_if(sold.begin(), sold.end(), [&](const DocumentLine& l) { return l.id == it.key(); });
        if (line == sold.end()) throw StateException(QStringLiteral("line not of this sale"));
        const auto at = static_cast<std::size_t>(line - sold.begin());
        const int64_t left = checkedSub(line->qty, returned[at]);
        if (it.value() < 0 || it.value() > std::max<int64_t>(left, 0)) throw RefusedException(Refusal::MoreThanLeftToReturn);
        if (!inReturnSteps(it.value(), wholeUnits[at])) throw RefusedException(Refusal::WholeUnitsOnly);
    }
}

}  // namespace

CreditNote DocumentService::creditNoteForReturnIn(Session& outer, const QString& saleId, const QtyByLine& chosen,
                                                  const QString& method, const std::optional<QString>& userId,
                                                  bool asStoreCredit, const CreditNoteAnswers& answers,
                                                  const std::optional<QString>& answeredBy) {
    return outer.transaction([&](Session& s) {
        // Everything is reckoned here, not from what a screen read earlier: a return or a cancel
        // made meanwhile on another till counts, so no piece comes back twice and nothing is paid
        // back on a sale that no longer stands.
        const Document sale = documentIn(s, saleId);
        if (!isReturnable(sale)) throw RefusedException(Refusal::SaleNotFinal);
        // The user's answers about credit notes of no sale that may belong to it come first: a
        // tie counts in what is left below.
        const AppliedCreditNoteAnswers answered =
            applyCreditNoteAnswersIn(s, sale, answers, answeredBy ? answeredBy : userId, deviceId_);
        const std::vector<DocumentLine> sold = linesOfIn(s, sale.id);
        const ReturnHistory before = returnHistoryIn(s, sale);
        std::vector<DocLine> lines;
        ReturnSettlement settled;
        try {
            requireWithinWhatIsLeft(sold, returnedOfLines(sold, before), wholeUnitLinesIn(s, sold), chosen);
            lines = returnLines(sale, sold, before, chosen);
            settled = settleReturn(linesAmount(lines), before);
        } catch (const std::overflow_error&) {
            throw RefusedException(Refusal::AmountTooLarge);
        }
        // Then those left that the sale could no longer hold once these goods come back: were one
        // of them made for it, they would come back twice. A refusal undoes the answers too.
        askCreditNotesBeyondReturnIn(s, sale, answered.unanswered, chosen);
        CreditNote out;
        SaveOptions options;
        options.saleId = sale.id;
        out.document = saveIn(s, documentKinds::creditNote, lines, method, sale.number, settled.paidBack, sale.partyId,
                              userId, options);
        out.paidBack = settled.paidBack;
        out.offDebt = settled.offDebt;
        // Goods worth nothing, or whose value all came off the debt, leave no voucher of 0 DA.
        if (asStoreCredit && settled.paidBack > 0)
            out.voucher = VoucherService(db_, deviceId_)
                              .issueCreditIn(s, settled.paidBack, out.document.number, sale.partyId);
        return out;
    });
}

QFuture<CreditNote> DocumentService::creditNoteForReturn(QString saleId, QtyByLine chosen, QString method,
                                                         std::optional<QString> userId, bool asStoreCredit,
                                                         CreditNoteAnswers answers, std::optional<QString> answeredBy) {
    return db_.transaction([self = *this, saleId = std::move(saleId), chosen = std::move(chosen),
                            method = std::move(method), userId = std::move(userId), asStoreCredit,
                            answers = std::move(answers), answeredBy = std::move(answeredBy)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.creditNoteForReturnIn(s, saleId, chosen, method, userId, asStoreCredit, answers, answeredBy);
    });
}

ReturnHistory DocumentService::returnHistoryIn(Session& s, const Document& sale) {
    ReturnHistory out;
    // Lines that name a line of this very sale (numbers of two PCs can meet; ids cannot).
    for (const ResultRow& row : s.query(returnedOfSoldLinesSql(), {sale.id}))
        out.byLine.insert(row.text(QStringLiteral("line")), row.integer(QStringLiteral("qty")));
    // Lines of the sale's credit notes that name no sold line (made before lines were linked,
    // and matching none of the sale's lines): counted by their product.
    for (const ResultRow& row : s.query(
             QStringLiteral("SELECT l.product_id AS product_id, SUM(l.qty) AS qty FROM document_lines l "
                            "JOIN documents d ON d.id = l.document_id "
                            "WHERE ") + countsAgainstSaleSql(QStringLiteral("d"), QStringLiteral("?")) +
                 QStringLiteral(" AND l.deleted_at IS NULL AND l.product_id IS NOT NULL AND l.source_line_id IS NULL "
                                "GROUP BY l.product_id"),
             {sale.id}))
        out.byProduct.insert(row.text(QStringLiteral("product_id")), row.integer(QStringLiteral("qty")));
    // What the credit notes came to, and what of it they took off the customer's debt (what they
    // did not pay out).
    const auto row = s.queryOne(
        QStringLiteral("SELECT COALESCE(SUM(d.total), 0) AS refunded, COALESCE(SUM(MAX(d.total - COALESCE("
                       "(SELECT SUM(p.amount) FROM payments p WHERE p.document_id = d.id AND p.direction = 'out' "
                       "AND p.deleted_at IS NULL), 0), 0)), 0) AS settled FROM documents d "
                       "WHERE ") + countsAgainstSaleSql(QStringLiteral("d"), QStringLiteral("?")),
        {sale.id});
    out.refunded = row ? row->integer(QStringLiteral("refunded")) : 0;
    const int64_t settled = row ? row->integer(QStringLiteral("settled")) : 0;

    // Only a customer's sale can be owed; what was paid on it counts, and so does what the
    // customer paid on the account since: never more than the account's balance.
    if (sale.partyId && !sale.partyId->isEmpty()) {
        const auto paid = s.queryOne(
            QStringLiteral("SELECT COALESCE(SUM(CASE WHEN direction = 'in' THEN amount ELSE -amount END), 0) AS paid "
                           "FROM payments WHERE document_id = ? AND deleted_at IS NULL"),
            {sale.id});
        const int64_t onSale =
            checkedSub(checkedSub(sale.total, paid ? paid->integer(QStringLiteral("paid")) : 0), settled);
        const int64_t balance = ShopService(db_, deviceId_).balanceOfIn(s, *sale.partyId);
        out.owed = std::max<int64_t>(0, std::min(onSale, balance));
    }
    return out;
}

QStringList DocumentService::creditNotesOfIn(Session& s, const Document& sale) {
    // Made against the sale, or holding a line that names one of its lines: those ids first (the
    // sale's index, its lines and the lines naming them), then each document by its key. CROSS
    // JOIN keeps that order; left to choose, the planner read every final credit note of the store
    // through the index on kind and status and tested each against the two.
    QStringList out;
    for (const ResultRow& row : s.query(
             QStringLiteral("SELECT d.number AS number FROM (SELECT c.id AS id FROM documents c WHERE c.sale_id = ? "
                            "UNION SELECT l.document_id FROM document_lines sl CROSS JOIN document_lines l "
                            "ON l.source_line_id = sl.id WHERE sl.document_id = ? AND l.deleted_at IS NULL) mine "
                            "CROSS JOIN documents d ON d.id = mine.id "
                            "WHERE d.kind = ? AND d.status = 'final' AND d.deleted_at IS NULL "
                            "ORDER BY d.created_at, d.number"),
             {sale.id, sale.id, documentKinds::creditNote}))
        out << row.text(QStringLiteral("number"));
    return out;
}

QtyByProduct DocumentService::returnedQtyIn(Session& s, const Document& sale) {
    // The same reckoning as the returns: per sold line, summed by product.
    const std::vector<DocumentLine> sold = linesOfIn(s, sale.id);
    const ReturnHistory before = returnHistoryIn(s, sale);
    const std::vector<int64_t> returned = returnedOfLines(sold, before);
    QtyByProduct out;
    for (std::size_t i = 0; i < sold.size(); ++i)
        if (sold[i].productId && returned[i] > 0) out[*sold[i].productId] += returned[i];
    return out;
}

QFuture<QtyByProduct> DocumentService::returnedQty(Document sale) {
    return db_.run([self = *this, sale = std::move(sale)](Session& s) mutable { return self.returnedQtyIn(s, sale); });
}

std::optional<Document> DocumentService::findByNumberIn(Session& s, const QString& number) {
    // Two PCs with the same number suffix can both issue one number; the oldest answers, the
    // same on every PC.
    std::vector<Document> all = allByNumberIn(s, number);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

std::vector<Document> DocumentService::allByNumberIn(Session& s, const QString& number) {
    return s.documents().select(QStringLiteral("\"number\" = ? AND \"deleted_at\" IS NULL"), {number.trimmed().toUpper()},
                                QStringLiteral("\"created_at\", \"id\""));
}

QFuture<std::optional<Document>> DocumentService::findByNumber(QString number) {
    return db_.run([self = *this, number = std::move(number)](Session& s) mutable {
        return self.findByNumberIn(s, number);
    });
}

}  // namespace vantrel
