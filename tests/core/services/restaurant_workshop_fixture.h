#pragma once
// A fresh store whose clock the test sets, with the restaurant and workshop services on it
// (and the sales service of ShopFixture for products, parties and receipts).

#include "shop_fixture.h"

#include "core/services/restaurant_service.h"
#include "core/services/workshop_service.h"

#include <QDate>
#include <QTime>

#include <atomic>
#include <memory>

namespace vantrel::test {

class RestaurantWorkshopFixture : public ShopFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setCurrencySymbol(QStringLiteral("DA"));
        setNow(local(2025, 3, 7, 12, 0));  // a Friday
        db = std::make_unique<db::AppDatabase>(QStringLiteral("shop"), dir.path(), clock());
        shop = std::make_unique<ShopService>(*db, QStringLiteral("dev-1"));
        restaurant = std::make_unique<RestaurantService>(*db, QStringLiteral("dev-1"), clock());
        workshop = std::make_unique<WorkshopService>(*db, QStringLiteral("dev-1"));
    }

    // A local date and time (the tests run in Africa/Algiers, UTC+1 all year).
    static QDateTime local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

    // The one clock of the store and the services; read on the worker, set between calls.
    Clock clock() {
        return [ms = ms_] { return QDateTime::fromMSecsSinceEpoch(ms->load(), Qt::UTC); };
    }
    void setNow(const QDateTime& t) { ms_->store(t.toMSecsSinceEpoch()); }
    void advance(int64_t secs) { ms_->fetch_add(secs * 1000); }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(ms_->load(), Qt::UTC); }

    db::Order order(const QString& id) {
        return *sync([&](db::Session& s) { return s.orders().byId(id); });
    }
    // The order's items not deleted, oldest first.
    std::vector<db::OrderItem> items(const QString& orderId) {
        return sync([&](db::Session& s) {
            return s.orderItems().select(QStringLiteral("\"order_id\" = ? AND \"deleted_at\" IS NULL"), {orderId},
                                         QStringLiteral("\"created_at\", \"id\""));
        });
    }

    std::unique_ptr<RestaurantService> restaurant;
    std::unique_ptr<WorkshopService> workshop;

private:
    std::shared_ptr<std::atomic<qint64>> ms_ = std::make_shared<std::atomic<qint64>>(0);
};

}  // namespace vantrel::test
