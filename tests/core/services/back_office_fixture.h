/*
 * Gives each test its own database in a temporary folder and a clock that stands still until
 * setNow moves it. Helpers hand their work to the database's worker and wait for it with await, so
 * a write is done when the helper returns. Products and parties are saved through ShopService,
 * while documents, payments and soft deletes go straight into the tables and so bring no service
 * side effects. SetUp must open the database before the service that refers to it, and TearDown
 * closes it before the folder goes.
 */
#pragma once
// A fresh store on a clock the test sets, with a ShopService for products and parties, and
// writers for the documents, lines and payments that stock, batch and statement tests read.

#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/money/money_text.h"
#include "core/services/shop_service.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace vantrel::test {

// The text needs its trailing Z: without a zone, Qt reads an ISO time as local time.
inline QDateTime utcAt(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// GoogleTest creates a new object for each test, so the folder, the clock and the document counter
// start afresh.
class BackOfficeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setCurrencySymbol(QStringLiteral("DA"));
        // Set before the database opens, because the counter starts at 0 and the clock would
        // otherwise read 1970.
        setNow(utcAt("2025-06-15T10:00:00Z"));
        // The clock function holds its own reference to the shared counter and not to the fixture,
        // so it stays valid for as long as the database keeps it.
        auto ms = nowMs;
        db = std::make_unique<db::AppDatabase>(QStringLiteral("shop"), dir.path(),
                                               [ms] { return QDateTime::fromMSecsSinceEpoch(ms->load(), Qt::UTC); });
        shop = std::make_unique<ShopService>(*db, QStringLiteral("dev-1"));
    }
    void TearDown() override {
        // db is null when SetUp stopped at its first assertion, and TearDown still runs then.
        if (db) await(db->close());
    }

    // Moves the store's clock (read on the worker, hence atomic).
    void setNow(const QDateTime& t) { nowMs->store(t.toMSecsSinceEpoch()); }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs->load(), Qt::UTC); }

    // Runs f on the worker with a Session and returns its result. The caller is blocked meanwhile,
    // so lambdas may capture locals by reference.
    template <class F>
    auto sync(F f) {
        return await(db->run(std::move(f)));
    }

    // Both texts go into the SQL as they are, so pass only fixed names and conditions. The default
    // condition is true for each row, soft-deleted ones included. COUNT gives a row even for an
    // empty table, so the result can be dereferenced.
    int64_t count(const QString& table, const QString& where = QStringLiteral("1")) {
        return sync([&](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + QStringLiteral(" WHERE ") + where)
                ->integer(QStringLiteral("n"));
        });
    }

    // A product saved through the sales service, with its opening stock.
    db::Product product(const QString& name, int64_t price = 1000, int64_t stock = 0, int64_t minStock = 0,
                        bool trackStock = true, std::optional<QString> categoryId = std::nullopt) {
        db::ProductsCompanion c = db::ProductsCompanion::insert(name);
        c.price = price;
        c.minStock = minStock;
        c.trackStock = trackStock;
        c.categoryId = categoryId;
        const QString id = await(shop->saveProduct(c, stock));
        // Reads the row back, so the caller also gets the columns filled in while saving.
        return *sync([&](db::Session& s) { return s.products().byId(id); });
    }

    // Each party has the same name; tell them apart by id.
    db::Party party(const QString& kind = QStringLiteral("customer"), int64_t openingBalance = 0) {
        db::PartiesCompanion c = db::PartiesCompanion::insert(kind, QStringLiteral("Party"));
        c.openingBalance = openingBalance;
        const QString id = await(shop->saveParty(c));
        return *sync([&](db::Session& s) { return s.parties().byId(id); });
    }

    struct Line {
        std::optional<QString> productId;
        int64_t qty = 1000;
        QString label = QStringLiteral("Item");
    };

    // A document written as it is stored, with its lines (no stock movements, no payments).
    db::Document document(const QString& kind, const QDateTime& date, int64_t total,
                          std::optional<QString> partyId = std::nullopt, std::vector<Line> lines = {},
                          const QString& status = QStringLiteral("final")) {
        return sync([&](db::Session& s) {
            db::DocumentsCompanion c =
                db::DocumentsCompanion::insert(kind, kind + QLatin1Char('-') + QString::number(++numbered_));
            c.partyId = partyId;
            c.date = date;
            // Stored as given and never summed from the lines, so a test that needs the two to
            // agree must pass matching figures.
            c.total = total;
            c.status = status;
            const db::Document d = s.documents().insertReturning(c);
            int64_t position = 0;
            for (const Line& l : lines) {
                db::DocumentLinesCompanion row = db::DocumentLinesCompanion::insert(d.id, l.label, l.qty, 0, 0);
                row.productId = l.productId;
                // Counts from 0 in the order of the vector, which keeps the order of the lines in
                // the data.
                row.position = position++;
                s.documentLines().insert(row);
            }
            return d;
        });
    }

    db::Payment payment(const QString& partyId, int64_t amount, const QString& direction, const QDateTime& date,
                        const QString& method = QStringLiteral("cash")) {
        return sync([&](db::Session& s) {
            db::PaymentsCompanion c = db::PaymentsCompanion::insert(amount);
            c.partyId = std::optional<QString>(partyId);
            c.direction = direction;
            c.date = date;
            c.method = method;
            return s.payments().insertReturning(c);
        });
    }

    // Soft-deletes rows of a table by id.
    void softDelete(const QString& table, const QString& id) {
        sync([&](db::Session& s) {
            // Any non-null deleted_at marks the row as deleted, so 1 is enough where the exact
            // time does not matter. The id is bound as a parameter, but the table name is joined
            // into the text.
            s.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET deleted_at = 1 WHERE id = ?"), {id});
            s.announce({table});
        });
    }

    int64_t stock(const QString& productId) { return await(shop->stockOf(productId)); }

    // Members are destroyed in reverse order: the service first, then the database it refers to,
    // and the folder last.
    QTemporaryDir dir;
    std::shared_ptr<std::atomic<qint64>> nowMs = std::make_shared<std::atomic<qint64>>(0);
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<ShopService> shop;

private:
    int numbered_ = 0;
};

}  // namespace vantrel::test
