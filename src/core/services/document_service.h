#pragma once
// The service for the documents of the back office: invoices, quotes, pro-forma invoices,
// delivery notes, credit notes, purchases, purchase orders and purchase returns. Saving numbers
// a document, stores it with its lines, applies it to stock, re-costs purchased products,
// records what was paid and audits it, all in one transaction. Documents made from another
// (an invoice from a quote, a purchase from an order, a credit note for a sale) carry the
// source's number in their note; that link is how received quantities are found. A credit note
// also names its sale by id, and each of its lines the sold line: returned quantities and
// refunds are counted through those, since two PCs can issue one number.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker, so a
// conversion joins the save it makes, and another service can join them to its transaction.

#include "core/db/clocked_database.h"
#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/vouchers.h"
#include "core/services/credit_note_question.h"
#include "core/services/doc_line.h"
#include "core/services/document_totals.h"
#include "core/services/return_refund.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

class PurchaseOrders;
class OverdueInvoices;

// The optional parts of a save.
struct SaveOptions {
    int64_t discount = 0;               // on the whole document, hundredths
    std::optional<QDateTime> dueDate;   // when an invoice falls due
    int64_t landing = 0;                // landing costs of a purchase: spread over its costs, not added to the total
    int64_t shipping = 0;               // added to the total, carries no VAT
    bool skipStock = false;             // no stock movements and no re-costing
    std::optional<QString> saleId;      // a credit note: the sale it is made against (set by the returns only)
};

// A credit note and, for a refund given as store credit, the voucher issued with it.
struct CreditNote {
    db::Document document;
    std::optional<db::Voucher> voucher;
    int64_t paidBack = 0;  // refunded now (in cash or as the voucher), hundredths
    int64_t offDebt = 0;   // taken off what the customer still owed on the sale, hundredths
};

// Quantity in thousandths per product id.
using QtyByProduct = QHash<QString, int64_t>;

// Operations copy the service into their closure, so a service built for one call may go
// out of scope before the call completes.
class DocumentService {
public:
    // `clock`: the time its work stamps and judges by; empty: the store's own clock.
    DocumentService(db::AppDatabase& db, QString deviceId, Clock clock = {});

    const QString& deviceId() const { return deviceId_; }
    db::AppDatabase& database() const { return db_.database(); }
    // The store on this service's clock: work that joins the service's steps starts here.
    const db::ClockedDatabase& store() const { return db_; }

    // Saves a new document and returns its row. Refusals, in order, each writing nothing and
    // leaving the number unused: "no lines"; "<kind> needs a customer or supplier" (invoice,
    // purchase, order, purchase return); "unknown document kind"; "amount too large"; "line
    // quantity too large", "unit price too large" or "line amount too large" (a line past
    // kMaxLineQuantity, kMaxUnitPrice or, what it comes to, kMaxBusinessAmount,
    // core/money/line_bounds.h, named by its description); "total too large" (a total past
    // kMaxBusinessAmount, named by the kind, whatever the document is made of): a line that copies
    // a stored line (a return's, a conversion's, an order's received, see DocLine::copiedLineId)
    // keeps that line's figures;
    // "discount larger than the sale" (below 0 or beyond the lines, see discountFits);
    // "nothing can be paid on a negative total"; then "cost too large" when a purchase's landing
    // costs would give a product a cost past kMaxUnitPrice (named by the product). A product or
    // party id that does not exist is a StateException. `paid` above the total records the total.
    QFuture<db::Document> save(QString kind, std::vector<DocLine> lines, QString method, std::optional<QString> note,
                               int64_t paid, std::optional<QString> partyId, std::optional<QString> userId,
                               SaveOptions options = {});
    db::Document saveIn(db::Session& s, const QString& kind, const std::vector<DocLine>& lines, const QString& method,
                        const std::optional<QString>& note, int64_t paid, const std::optional<QString>& partyId,
                        const std::optional<QString>& userId, const SaveOptions& options = {});

    // The totals a save would store, with the stamp rate of the moment. "amount too large" when
    // an amount does not fit.
    QFuture<DocumentTotals> totals(std::vector<DocLine> lines, int64_t discount, QString kind, QString method,
                                   int64_t shipping);
    DocumentTotals totalsIn(db::Session& s, const std::vector<DocLine>& lines, int64_t discount, const QString& kind,
                            const QString& method, int64_t shipping);
    // The setting `stamp_rate_bp` as a whole number, 0 when absent or not one.
    QFuture<int64_t> stampRateBp();
    int64_t stampRateBpIn(db::Session& s);
    // Writes the setting `stamp_rate_bp`: a rate from 0 to 100 %; "rate must not be negative" or
    // "rate above 100 %" otherwise, and nothing written.
    QFuture<void> setStampRateBp(int64_t bp);
    static void setStampRateBpIn(db::Session& s, int64_t bp);

    // Marks the document cancelled; its stock movements and payments stop counting, and the
    // store credit issued with a credit note is voided. Lines, costs and the documents it was
    // made from stay as they are. Refusals, each writing nothing: "paid by voucher" (a document
    // with a live voucher payment in); "store credit already spent" (a credit note whose voucher
    // was spent, in part or whole); "cancel its returns first" naming the sale's final credit
    // notes (their goods and refunds would stay counted against a sale that no longer is);
    // CreditNoteQuestionException for a sale that a credit note of no sale may belong to, unless
    // `answers` says for each where it was made (credit_note_question.h; a tie makes the sale one
    // with a return, refused as such); the answers are recorded as given by `answeredBy` (a manager
    // who approved them), else by `userId`. An unknown id is a StateException.
    QFuture<void> cancel(QString documentId, std::optional<QString> userId, CreditNoteAnswers answers = {},
                         std::optional<QString> answeredBy = std::nullopt);
    void cancelIn(db::Session& s, const QString& documentId, const std::optional<QString>& userId,
                  const CreditNoteAnswers& answers = {}, const std::optional<QString>& answeredBy = std::nullopt);

    // The user's answers about the credit notes of no sale that the sale may belong to, on their
    // own (a screen that ties one to the sale, then shows what is left of it): applied in one
    // transaction, with the refusals of the owner's link, as given by `userId`; the credit notes
    // left unanswered stay as they are (no question is asked here).
    QFuture<void> answerCreditNoteQuestions(QString saleId, CreditNoteAnswers answers, std::optional<QString> userId);

    // The document's live lines by position.
    QFuture<std::vector<db::DocumentLine>> linesOf(QString documentId);
    std::vector<db::DocumentLine> linesOfIn(db::Session& s, const QString& documentId);

    // Invoices a quote, pro-forma invoice or delivery note (a delivery note's stock has already
    // left, so the invoice moves none), with the source's lines, discount and delivery fees, and
    // marks the source converted. Refusals: "cannot be
    // invoiced", StateException "quote already <status>", "the quote needs a customer before
    // invoicing", then those of save.
    QFuture<db::Document> convertQuote(QString documentId, std::optional<QString> userId);
    db::Document convertQuoteIn(db::Session& s, const QString& documentId, const std::optional<QString>& userId);

    // Goods brought back from a sale, chosen per sale line: the only way to a credit note made
    // against a sale. It keeps the sale's party (none for a walk-in sale), its number as note, the
    // sale's id and, on each line, the sold line it brings back. It is worth what the
    // customer paid for those pieces (see returnLines), reckoned in this transaction against the
    // sale's earlier credit notes. Its value first comes off what the customer still owes on the
    // sale; only the rest is paid back now with `method` (and only that rest becomes the store
    // credit). Refusals, each writing nothing: "the sale is no longer final" (not a final, live
    // receipt or invoice: cancelled meanwhile on another PC), "more than is left to return" (a
    // quantity below zero or beyond what is left of its line), a line not of the sale is a
    // StateException, "no lines" when nothing is chosen; then those of save. Before these, the
    // `answers` about credit notes of no sale that may belong to the sale are applied (as given by
    // `answeredBy`, else by `userId`): tied to the sale, one counts in what is left. After them,
    // CreditNoteQuestionException names the credit notes left unanswered that the sale could no
    // longer hold once the chosen goods come back (credit_note_question.h); nothing is written.
    QFuture<CreditNote> creditNoteForReturn(QString saleId, QtyByLine chosen, QString method,
                                            std::optional<QString> userId, bool asStoreCredit = false,
                                            CreditNoteAnswers answers = {},
                                            std::optional<QString> answeredBy = std::nullopt);
    CreditNote creditNoteForReturnIn(db::Session& s, const QString& saleId, const QtyByLine& chosen,
                                     const QString& method, const std::optional<QString>& userId,
                                     bool asStoreCredit = false, const CreditNoteAnswers& answers = {},
                                     const std::optional<QString>& answeredBy = std::nullopt);

    // What final credit notes of the sale already took back, per product (returnHistoryIn).
    QFuture<QtyByProduct> returnedQty(db::Document sale);
    QtyByProduct returnedQtyIn(db::Session& s, const db::Document& sale);
    // What came back of the sale, the one reckoning every reader shares (the return dialog and
    // service, the cancel check, the checks of the data): what its final, live credit notes took
    // back per sold line (lines that name none, per product), what they came to, and what the
    // customer still owes on the sale. A credit note is the sale's by its id, never its number.
    ReturnHistory returnHistoryIn(db::Session& s, const db::Document& sale);
    // The numbers of the final, live credit notes made against the sale (by id), oldest first.
    QStringList creditNotesOfIn(db::Session& s, const db::Document& sale);

    // The live document whose number is the text trimmed and upper-cased; the oldest when
    // replicated stores hold two.
    QFuture<std::optional<db::Document>> findByNumber(QString number);
    std::optional<db::Document> findByNumberIn(db::Session& s, const QString& number);
    // Every live document of that number, the oldest first: two PCs numbering under one letter
    // issue a number twice, and a lookup lets the user choose instead of taking one.
    std::vector<db::Document> allByNumberIn(db::Session& s, const QString& number);

    PurchaseOrders purchaseOrders() const;
    OverdueInvoices overdueInvoices() const;

    // --- steps shared with the purchase orders ---
    // The document with this id, deleted or not; StateException when there is none.
    db::Document documentIn(db::Session& s, const QString& documentId);
    // The stored lines rebuilt for saving again; stock tracking as the products have it now.
    std::vector<DocLine> linesForIn(db::Session& s, const QString& documentId);
    // Σ qty per product over the lines of final, live documents of `kind` whose note is `note`.
    QtyByProduct quantitiesNotedIn(db::Session& s, const QString& kind, const QString& note);
    // The live store-credit vouchers issued with a credit note.
    std::vector<db::Voucher> storeCreditsOfIn(db::Session& s, const db::Document& creditNote);
    QFuture<std::vector<db::Voucher>> storeCreditsOf(db::Document creditNote);

private:
    void writeLines(db::Session& s, const QString& documentId, const std::vector<DocLine>& lines);
    void applyEffects(db::Session& s, const db::Document& doc, const std::vector<DocLine>& lines, int64_t landing);
    void recost(db::Session& s, const db::Document& purchase, const DocLine& line, int64_t linesSum, int64_t landing);
    void audit(db::Session& s, const QString& documentId, const QString& action, const std::optional<QString>& userId);

    db::ClockedDatabase db_;
    QString deviceId_;
};

}  // namespace vantrel
