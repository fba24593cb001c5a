#pragma once
// The service for sales, the catalogue and the parties: checkout, products, stock
// adjustments, barcodes, parties, payments, cheques, first-run setup and users.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker, so
// another service can join them to its own transaction.

#include "core/db/clocked_database.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/parties.h"
#include "core/db/tables/payments.h"
#include "core/db/tables/products.h"
#include "core/db/tables/users.h"
#include "core/services/shop_types.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// Operations copy the service into their closure, so a service built for one call may go
// out of scope before the call completes.
class ShopService {
public:
    // `clock`: the time its work stamps and judges by; empty: the store's own clock.
    ShopService(db::AppDatabase& db, QString deviceId, Clock clock = {});

    const QString& deviceId() const { return deviceId_; }
    // The store on this service's clock: work that joins the service's steps starts here.
    const db::ClockedDatabase& store() const { return db_; }

    // --- checkout ---
    // Records a whole sale in one transaction and returns its receipt; refusals, in order:
    // "empty cart", "credit sale needs a customer", "line quantity too large", "unit price too
    // large" or "line amount too large" (a line past core/money/line_bounds.h, named by its
    // product), StockException, "discount larger than the sale", "total too large" (a sale past
    // kMaxBusinessAmount), "payments must add up to the total", CreditLimitException, "voucher code
    // missing", VoucherException. A refusal stores nothing and leaves the number unused.
    QFuture<db::Document> checkout(Sale sale);
    db::Document checkoutIn(db::Session& s, const Sale& sale);

    // Sum of the product's live stock movements (thousandths), whatever the product's state.
    QFuture<int64_t> stockOf(QString productId);
    int64_t stockOfIn(db::Session& s, const QString& productId);
    // The party's balance by the rule of the live balances; 0 for a deleted or unknown party.
    int64_t balanceOfIn(db::Session& s, const QString& partyId);

    // --- products and stock ---
    // Writes a new product (no id) or changes an existing one (with its id). A new product's
    // `openingStock` is its first stock movement ("opening"), written only when the product
    // tracks its stock: an untracked product has no stock to open, whatever door asks.
    QFuture<QString> saveProduct(db::ProductsCompanion changes, int64_t openingStock = 0,
                                 std::optional<QString> userId = std::nullopt);
    QString saveProductIn(db::Session& s, const db::ProductsCompanion& changes, int64_t openingStock = 0,
                          const std::optional<QString>& userId = std::nullopt);
    QFuture<void> deleteProduct(QString productId, std::optional<QString> userId);
    QFuture<void> restoreProduct(QString productId);
    QFuture<void> adjustStock(QString productId, int64_t counted, std::optional<QString> userId,
                              std::optional<QString> note = std::nullopt);
    void adjustStockIn(db::Session& s, const QString& productId, int64_t counted,
                       const std::optional<QString>& userId, const std::optional<QString>& note = std::nullopt);

    QFuture<std::optional<db::Product>> findByBarcode(QString code);
    std::optional<db::Product> findByBarcodeIn(db::Session& s, const QString& code);
    // A barcode's product (no quantity), else a weighing-scale code's product and quantity.
    QFuture<std::optional<ScanResult>> findForScan(QString code, QString scaleMode);
    std::optional<ScanResult> findForScanIn(db::Session& s, const QString& code, const QString& scaleMode);

    QFuture<QStringList> extraBarcodes(QString productId);
    QStringList extraBarcodesIn(db::Session& s, const QString& productId);
    QFuture<void> setExtraBarcodes(QString productId, QStringList codes);
    void setExtraBarcodesIn(db::Session& s, const QString& productId, const QStringList& codes);
    // Gives every active product without barcode the next free in-store EAN-13 code.
    QFuture<int> assignBarcodes();

    // --- parties, payments, cheques ---
    // `read`: the row as the form read it; when the store holds another row by now (a restore, a
    // replicated change), StaleFormException and nothing written. The name is cleaned (cleanName);
    // one left blank is std::invalid_argument.
    QFuture<QString> saveParty(db::PartiesCompanion changes, std::optional<QString> userId = std::nullopt,
                               std::optional<db::Party> read = std::nullopt);
    QString savePartyIn(db::Session& s, const db::PartiesCompanion& changes,
                        const std::optional<QString>& userId = std::nullopt);
    // The party's stored row, none when it is gone or deleted.
    QFuture<std::optional<db::Party>> party(QString partyId);
    QFuture<void> deleteParty(QString partyId);
    QFuture<void> restoreParty(QString partyId);
    // A payment on the party's account; a due date in the future stores an uncleared cheque.
    QFuture<void> recordPayment(QString partyId, int64_t amount, std::optional<QDateTime> dueDate, QString method,
                                std::optional<QString> reference, std::optional<QString> userId);

    // Cheques recorded and not yet cashed.
    class Cheques {
    public:
        // Holds the database, not the service: it may outlive the ShopService it came from.
        explicit Cheques(db::AppDatabase& db, Clock clock = {}) : db_(db, std::move(clock)) {}
        // Live, uncleared, not deleted cheque payments by due date.
        db::LiveQuery<std::vector<db::Payment>>* watchPendingCheques(QObject* parent);
        QFuture<void> markCleared(QString paymentId);

    private:
        db::ClockedDatabase db_;
    };
    Cheques cheques() { return Cheques(db_.database(), db_.clock()); }

    // First run: the business's settings, a new device id and the owner, all or nothing. The names
    // are cleaned (cleanName); a company name over kCompanyNameMax is NameTooLongException.
    QFuture<db::User> setup(QString companyName, QString lang, QString ownerName, QString pin, QString profileId);
    // A new cashier, its name cleaned; the role and the rest are changed afterwards by the user service.
    QFuture<db::User> addUser(QString name, QString pin);
    db::User addUserIn(db::Session& s, const QString& name, const QString& pin) const;

    // Live count and total of final receipts and invoices dated at or after `start`.
    db::LiveQuery<SalesSummary>* watchSalesSince(QDateTime start, QObject* parent);

private:
    void audit(db::Session& s, const QString& entity, const QString& entityId, const QString& action,
               const std::optional<QString>& userId);

    db::ClockedDatabase db_;
    QString deviceId_;
};

}  // namespace vantrel
