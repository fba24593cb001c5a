#pragma once
// A fresh store on a pinned clock with the document service, the shop service for products and
// parties, and small readers for what a test checks afterwards.

#include "shop_fixture.h"

#include "core/services/document_service.h"
#include "core/services/service_errors.h"

#include <memory>

namespace vantrel::test {

// The shop fixture's store, built on a pinned clock instead of the system's.
class DocumentFixture : public ShopFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setCurrencySymbol(QStringLiteral("DA"));
        db = std::make_unique<db::AppDatabase>(QStringLiteral("docs"), dir.path(), [c = clock] { return *c; });
        shop = std::make_unique<ShopService>(*db, QStringLiteral("dev-1"));
        docs = std::make_unique<DocumentService>(*db, QStringLiteral("dev-1"));
    }

    void setSetting(const QString& key, const QString& value) { await(db->setSetting(key, value)); }

    db::Product product(const QString& name, int64_t price, int64_t stock = 0, int64_t cost = 0,
                        int64_t taxRate = 0, bool trackStock = true) {
        db::ProductsCompanion c = db::ProductsCompanion::insert(name);
        c.price = price;
        c.cost = cost;
        c.taxRate = taxRate;
        c.trackStock = trackStock;
        const QString id = await(shop->saveProduct(c, stock));
        return productById(id);
    }
    db::Product productById(const QString& id) {
        return *sync([&](db::Session& s) { return s.products().byId(id); });
    }

    QString party(const QString& kind = QStringLiteral("customer"), const QString& name = QStringLiteral("Client")) {
        return await(shop->saveParty(db::PartiesCompanion::insert(kind, name)));
    }

    static DocLine line(const db::Product& p, int64_t qty, int64_t unitPrice, int64_t discount = 0) {
        DocLine l = DocLine::fromProduct(p, 1, false);
        l.qty = qty;
        l.unitPrice = unitPrice;
        l.discount = discount;
        return l;
    }
    static DocLine freeLine(const QString& label, int64_t qty, int64_t unitPrice) {
        DocLine l;
        l.label = label;
        l.qty = qty;
        l.unitPrice = unitPrice;
        return l;
    }

    // A save with the usual defaults: nothing paid, no note, no user.
    db::Document save(const QString& kind, const std::vector<DocLine>& lines, const std::optional<QString>& partyId,
                      SaveOptions options = {}, int64_t paid = 0, const QString& method = QStringLiteral("cash")) {
        return await(docs->save(kind, lines, method, std::nullopt, paid, partyId, std::nullopt, options));
    }

    db::Document document(const QString& id) {
        return *sync([&](db::Session& s) { return s.documents().byId(id); });
    }

    // The failure of f as one comparable text: the refusal's text, "state: " + the text of a
    // state error, the question about credit notes of no sale, or "none".
    template <class F>
    static QString failure(F f) {
        try {
            f();
            return QStringLiteral("none");
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        } catch (const StateException& e) {
            return QStringLiteral("state: ") + QString::fromUtf8(e.what());
        } catch (const CreditNoteQuestionException& e) {
            return QString::fromUtf8(e.what());
        }
    }

    // "FA-2025-0001" for the pinned year.
    static QString number(const QString& prefix, int n) {
        return prefix + QStringLiteral("-2025-") + QString::number(n).rightJustified(4, QLatin1Char('0'));
    }

    // 10 March 2025, 10:00 UTC; tests move it.
    std::shared_ptr<QDateTime> clock =
        std::make_shared<QDateTime>(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC);
    std::unique_ptr<DocumentService> docs;
};

}  // namespace vantrel::test
