// DocumentService: documents made from other documents (an invoice from a quote, a credit note
// for a sale), the quantities already returned, and finding a document by its number.
#include "core/services/document_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/services/document_totals.h"
#include "core/services/service_errors.h"
#include "core/services/voucher_service.h"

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
                               Session& s) mutable { return self.convertQuoteIn(s, documentId, userId); });
}

CreditNote DocumentService::creditNoteForIn(Session& outer, const QString& saleId, const std::vector<DocLine>& lines,
                                            const QString& method, int64_t paid, const std::optional<QString>& userId,
                                            bool asStoreCredit) {
    return outer.transaction([&](Session& s) {
        const Document sale = documentIn(s, saleId);
        CreditNote out;
        out.document =
            saveIn(s, documentKinds::creditNote, lines, method, sale.number, paid, sale.partyId, userId);
        // The store credit joins this transaction: a voucher without its credit note (or the
        // other way round) would hand out money twice or not at all.
        if (asStoreCredit)
            out.voucher = VoucherService(db_, deviceId_)
                              .issueCreditIn(s, out.document.total, out.document.number, sale.partyId);
        return out;
    });
}

QFuture<CreditNote> DocumentService::creditNoteFor(QString saleId, std::vector<DocLine> lines, QString method,
                                                   int64_t paid, std::optional<QString> userId, bool asStoreCredit) {
    return db_.transaction([self = *this, saleId = std::move(saleId), lines = std::move(lines),
                            method = std::move(method), paid, userId = std::move(userId),
                            asStoreCredit](Session& s) mutable {
        return self.creditNoteForIn(s, saleId, lines, method, paid, userId, asStoreCredit);
    });
}

CreditNote DocumentService::creditNoteForReturnIn(Session& outer, const QString& saleId, const QtyByLine& chosen,
                                                  const QString& method, const std::optional<QString>& userId,
                                                  bool asStoreCredit) {
    return outer.transaction([&](Session& s) {
        // The refund is reckoned here, not from what a screen read earlier: a return made
        // meanwhile on another till counts, so two returns never pay a piece twice.
        const Document sale = documentIn(s, saleId);
        std::vector<DocLine> lines;
        int64_t paid = 0;
        try {
            lines = returnLines(sale, linesOfIn(s, sale.id), returnHistoryIn(s, sale), chosen);
            paid = linesAmount(lines);
        } catch (const std::overflow_error&) {
            throw RefusedException(Refusal::AmountTooLarge);
        }
        return creditNoteForIn(s, saleId, lines, method, paid, userId, asStoreCredit);
    });
}

QFuture<CreditNote> DocumentService::creditNoteForReturn(QString saleId, QtyByLine chosen, QString method,
                                                         std::optional<QString> userId, bool asStoreCredit) {
    return db_.transaction([self = *this, saleId = std::move(saleId), chosen = std::move(chosen),
                            method = std::move(method), userId = std::move(userId),
                            asStoreCredit](Session& s) mutable {
        return self.creditNoteForReturnIn(s, saleId, chosen, method, userId, asStoreCredit);
    });
}

ReturnHistory DocumentService::returnHistoryIn(Session& s, const Document& sale) {
    ReturnHistory out;
    out.returned = returnedQtyIn(s, sale);
    const auto row =
        s.queryOne(QStringLiteral("SELECT COALESCE(SUM(total), 0) AS refunded FROM documents "
                                  "WHERE kind = ? AND note = ? AND status = 'final' AND deleted_at IS NULL"),
                   {documentKinds::creditNote, sale.number});
    out.refunded = row ? row->integer(QStringLiteral("refunded")) : 0;
    return out;
}

QtyByProduct DocumentService::returnedQtyIn(Session& s, const Document& sale) {
    return quantitiesNotedIn(s, documentKinds::creditNote, sale.number);
}

QFuture<QtyByProduct> DocumentService::returnedQty(Document sale) {
    return db_.run([self = *this, sale = std::move(sale)](Session& s) mutable { return self.returnedQtyIn(s, sale); });
}

std::optional<Document> DocumentService::findByNumberIn(Session& s, const QString& number) {
    // Two PCs with the same number suffix can both issue one number; the oldest answers, the
    // same on every PC.
    return s.documents().selectOne(QStringLiteral("\"number\" = ? AND \"deleted_at\" IS NULL"),
                                   {number.trimmed().toUpper()}, QStringLiteral("\"created_at\", \"id\""));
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
