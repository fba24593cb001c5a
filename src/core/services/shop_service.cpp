// ShopService: checkout and what every operation of the service shares.
#include "core/services/shop_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/db/tables/audit_log.h"
#include "core/db/tables/document_lines.h"
#include "core/db/tables/stock_movements.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "core/services/document_totals.h"
#include "core/services/line_bounds_check.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/voucher_service.h"

#include <QHash>

namespace vantrel {

using namespace vantrel::db;

namespace {

// One party's row of the live balances query, so the credit check uses exactly the rule
// the screens show, without computing every party's balance.
const QString& balanceOfSql() {
    static const QString sql = [] {
        QString inner = balancesSql().trimmed();
        while (inner.endsWith(QLatin1Char(';'))) inner.chop(1);
        return QStringLiteral("SELECT balance FROM (") + inner + QStringLiteral("\n) WHERE id = ?");
    }();
    return sql;
}

}  // namespace

ShopService::ShopService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

void ShopService::audit(Session& s, const QString& entity, const QString& entityId, const QString& action,
                        const std::optional<QString>& userId) {
    AuditLogCompanion row = AuditLogCompanion::insert(entity, entityId, action);
    row.deviceId = deviceId_;
    row.userId = userId;
    s.auditLog().insert(row);
}

int64_t ShopService::stockOfIn(Session& s, const QString& productId) {
    const auto row = s.queryOne(
        QStringLiteral("SELECT COALESCE(SUM(qty), 0) AS stock FROM stock_movements "
                       "WHERE product_id = ? AND deleted_at IS NULL"),
        {productId});
    return row ? row->integer(QStringLiteral("stock")) : 0;
}

QFuture<int64_t> ShopService::stockOf(QString productId) {
    return db_.run([self = *this, productId = std::move(productId)](Session& s) mutable {
        return self.stockOfIn(s, productId);
    });
}

int64_t ShopService::balanceOfIn(Session& s, const QString& partyId) {
    const auto row = s.queryOne(balanceOfSql(), {partyId});
    return row ? row->integer(QStringLiteral("balance")) : 0;
}

QFuture<Document> ShopService::checkout(Sale sale) {
    return db_.transaction([self = *this, sale = std::move(sale)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.checkoutIn(s, sale);
    });
}

Document ShopService::checkoutIn(Session& outer, const Sale& sale) {
    return outer.transaction([&](Session& s) {
        // 1–2: the shape of the sale.
        if (sale.cart.empty()) throw RefusedException(Refusal::EmptyCart);
        const bool hasCustomer = sale.customerId && !sale.customerId->isEmpty();
        if (sale.credit && !hasCustomer) throw RefusedException(Refusal::CreditNeedsCustomer);
        // The till's fields take no line beyond a line's bounds (its quantity, its unit price, what
        // it comes to); the restaurant, the workshop or a weighed code may bring one all the same,
        // and a document's save would refuse it.
        for (const CartLine& line : sale.cart) refuseLineBeyondBounds(line.product.name, line.qty, line.unitPrice);

        // 3: stock. Two lines of one product draw on the same stock, so each line is checked
        // against what the lines before it already took.
        if (!sale.allowWithoutStock) {
            QHash<QString, int64_t> stock;
            QHash<QString, int64_t> wanted;
            for (const CartLine& line : sale.cart) {
                if (!line.product.trackStock) continue;
                const QString& id = line.product.id;
                if (!stock.contains(id)) stock.insert(id, stockOfIn(s, id));
                const int64_t want = checkedAdd(wanted.value(id, 0), line.qty);
                wanted.insert(id, want);
                if (stock.value(id) < want) throw StockException(line.product);
            }
        }

        // 4–5: totals.
        int64_t sum = 0;
        int64_t vat = 0;
        for (const CartLine& line : sale.cart) {
            sum = checkedAdd(sum, line.total());
            vat = checkedAdd(vat, line.vat());
        }
        if (!discountFits(sale.discount, sum)) throw RefusedException(Refusal::DiscountTooLarge);
        const int64_t total = sum - sale.discount;
        // Lines each within their bound may still add up to a sale no payment settles.
        refuseTotalBeyondBound(documentKinds::receipt, total);
        // The discount lowers the contained VAT in proportion; sum > 0 here because
        // 0 < discount ≤ sum.
        if (sale.discount != 0) vat = mulDiv(total, vat, sum);

        // 6–7: what is paid now.
        std::vector<SplitPayment> kept;
        if (sale.splitRows) {
            for (const SplitPayment& row : *sale.splitRows)
                if (row.amount > 0) kept.push_back(row);
        }
        int64_t keptSum = 0;
        for (const SplitPayment& row : kept) keptSum = checkedAdd(keptSum, row.amount);
        if (sale.splitRows && !sale.credit && keptSum != total)
            throw RefusedException(Refusal::PaymentsDontAddUp);
        int64_t paid = 0;
        if (!sale.splitRows)
            paid = sale.credit ? std::clamp<int64_t>(sale.paidAmount.value_or(0), 0, total) : total;
        else
            paid = std::clamp<int64_t>(keptSum, 0, total);

        // 8: credit limit, against the balance before this sale.
        if (sale.credit) {
            const auto party = s.parties().byId(*sale.customerId);
            if (!party) throw StateException(QStringLiteral("customer not found"));
            if (party->creditLimit > 0) {
                const int64_t balance = balanceOfIn(s, party->id);
                if (checkedSub(checkedAdd(balance, total), paid) > party->creditLimit) throw CreditLimitException();
            }
        }

        // 9–10: the receipt.
        const std::optional<QString> partyId = hasCustomer ? sale.customerId : std::nullopt;
        const QString number = s.nextNumber(QStringLiteral("TK"));
        DocumentsCompanion receipt = DocumentsCompanion::insert(documentKinds::receipt, number);
        receipt.deviceId = deviceId_;
        receipt.partyId = partyId;
        receipt.subtotal = total - vat;
        receipt.tax = vat;
        receipt.discount = sale.discount;
        receipt.total = total;
        receipt.userId = sale.userId;
        const Document doc = s.documents().insertReturning(receipt);

        // 11: lines and stock movements.
        for (size_t i = 0; i < sale.cart.size(); ++i) {
            const CartLine& line = sale.cart[i];
            DocumentLinesCompanion row =
                DocumentLinesCompanion::insert(doc.id, line.product.name, line.qty, line.unitPrice, line.total());
            row.deviceId = deviceId_;
            row.productId = std::optional<QString>(line.product.id);
            row.taxRate = line.product.taxRate;
            row.discount = line.discount;
            row.position = static_cast<int64_t>(i);
            s.documentLines().insert(row);
            if (line.product.trackStock) {
                StockMovementsCompanion move =
                    StockMovementsCompanion::insert(line.product.id, checkedNeg(line.qty), movementKinds::sale);
                move.deviceId = deviceId_;
                move.documentId = std::optional<QString>(doc.id);
                s.stockMovements().insert(move);
            }
        }

        // 12: payments.
        auto pay = [&](const QString& method, int64_t amount) {
            // A split row of a sale on credit is not bound by the total: each is one payment.
            refusePaymentBeyondBound(amount);
            PaymentsCompanion row = PaymentsCompanion::insert(amount);
            row.deviceId = deviceId_;
            row.partyId = partyId;
            row.documentId = std::optional<QString>(doc.id);
            row.method = method;
            s.payments().insert(row);
        };
        if (!sale.splitRows) {
            if (paid > 0) pay(sale.method, paid);
        } else {
            for (const SplitPayment& row : kept) pay(row.method, row.amount);
        }

        // 13: the voucher part, spent in this same transaction.
        int64_t fromVoucher = 0;
        for (const SplitPayment& row : kept)
            if (row.method == paymentMethods::voucher) fromVoucher = checkedAdd(fromVoucher, row.amount);
        if (fromVoucher > 0) {
            if (!sale.voucherCode)
                throw RefusedException(Refusal::VoucherCodeMissing);
            VoucherService(db_, deviceId_).spendIn(s, *sale.voucherCode, fromVoucher);
        }

        // 14–15.
        audit(s, auditEntities::document, doc.id, auditActions::saleOf(formatMoney(total)), sale.userId);
        return doc;
    });
}

}  // namespace vantrel
