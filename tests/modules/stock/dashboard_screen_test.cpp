// The dashboard on a real store: today's figures from the local midnight (and again after the
// next one), what customers owe, the products running short with their whole units, the latest
// sales, the layout at the width where it changes, and the tiles of the active modules.
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "app/router/module_table.h"
#include "app/theme/apply_theme.h"
#include "back_office_fixture.h"
#include "core/money/money_text.h"
#include "core/services/pharmacy_service.h"
#include "modules/dashboard/dashboard_screen.h"
#include "modules/dashboard/kpi_card.h"
#include "modules/expiry/expiry_tile.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

class DashboardTest : public BackOfficeTest {
protected:
    DashboardScreen* openDashboard(int width = 1280) { return open(new DashboardScreen(scope.get()), width, 720); }
    db::Party addCustomer(const QString& name) {
        return await(db->table<db::PartiesTable>().insertReturning(
            db::PartiesCompanion::insert(db::partyKinds::customer, name)));
    }
    // An opening balance as the parties screen records one: a payment the customer owes back.
    void setSetting(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(key) == value; }));
    }
    void addBalance(const QString& partyId, int64_t amount) {
        const db::Statement st = rowInsert("documents", {{"id", "bal-" + partyId},
                                                         {"kind", QStringLiteral("invoice")},
                                                         {"number", "B-" + partyId},
                                                         {"party_id", partyId},
                                                         {"date", int64_t(100)},
                                                         {"total", amount}});
        await(db->run([st](db::Session& s) {
            s.execute(st.sql, st.binds);
            s.announce({QStringLiteral("documents")});
            return 0;
        }));
    }
};

TEST_F(DashboardTest, LowStockCountsThemAllListsEightAndShowsWholeUnits) {
    signInAs("owner");
    addProduct({.name = "Aa farine", .stock = 2500, .unit = db::units::kg, .minStock = 3000});
    addProduct({.name = "Ab sucre", .stock = -400});
    for (int i = 0; i < 10; ++i) addProduct({.name = QStringLiteral("B%1").arg(i), .stock = 0});
    addProduct({.name = "C untracked", .stock = 0, .trackStock = false});
    addProduct({.name = "D inactive", .stock = 0, .active = false});
    addProduct({.name = "E plenty", .stock = 9000, .minStock = 1000});
    DashboardScreen* d = openDashboard();
    ASSERT_TRUE(waitUntil([&] { return d->lowStockCard()->value() == 12; }));
    EXPECT_EQ(d->lowStockCard()->color(), appColors().danger);
    EXPECT_EQ(d->lowStockView()->model()->rowCount(), 8);
    EXPECT_EQ(d->lowStockRows()[0].name, "Aa farine");
    EXPECT_EQ(wholeUnits(d->lowStockRows()[0].stock), "2");
    EXPECT_EQ(wholeUnits(d->lowStockRows()[1].stock), "0");
    EXPECT_EQ(d->lowStockCard()->label(), "Low stock");
    screenshots("dashboard_low");
}

TEST_F(DashboardTest, DebtsCountOnlyWhatCustomersOwe) {
    signInAs("owner");
    const db::Party karim = addCustomer("Karim");
    const db::Party nadia = addCustomer("Nadia");
    addBalance(karim.id, 120000);
    DashboardScreen* d = openDashboard();
    ASSERT_TRUE(waitUntil([&] { return d->debtsCard()->value() == 120000; }));
    addBalance(nadia.id, -500);
    QTest::qWait(100);
    EXPECT_EQ(d->debtsCard()->value(), 120000);
    EXPECT_EQ(d->debtsCard()->valueText(), formatMoney(120000));
}

TEST_F(DashboardTest, TodayStartsAtLocalMidnightAndAgainAtTheNextOne) {
    signInAs("owner");
    // 23:59:59 in Algiers (UTC+1).
    platform.clock = QDateTime(QDate(2025, 3, 1), QTime(22, 59, 59), Qt::UTC);
    const db::Product p = addProduct({.name = "Pain", .stock = 100000});
    const db::Party karim = addCustomer("Karim");
    addSale(p.id, 1000, QDateTime(QDate(2025, 3, 1), QTime(22, 58), Qt::UTC), "receipt", "final", karim.id, 5000);
    addSale(p.id, 1000, QDateTime(QDate(2025, 2, 28), QTime(22, 59), Qt::UTC), "receipt", "final", {}, 7000);  // yesterday 23:59
    addSale(p.id, 1000, QDateTime(QDate(2025, 3, 1), QTime(22, 0), Qt::UTC), "receipt", "cancelled", {}, 900);
    DashboardScreen* d = openDashboard();
    ASSERT_TRUE(waitUntil([&] { return d->salesCountCard()->value() == 1; }));
    EXPECT_EQ(d->salesTotalCard()->value(), 5000);
    // Recent sales: every receipt, newest first, the cancelled one too.
    ASSERT_TRUE(waitUntil([&] { return d->recentRows().size() == 3; }));
    EXPECT_EQ(d->recentTitle(0), "Karim");
    EXPECT_EQ(d->recentLine(0), "\u2066TK-1\u2069 · \u206623:58\u2069");
    EXPECT_EQ(d->recentTitle(1), "Walk-in customer");
    screenshots("dashboard");

    platform.advance(2);  // past midnight
    ASSERT_TRUE(waitUntil([&] { return d->salesCountCard()->value() == 0; }));
    EXPECT_EQ(d->salesTotalCard()->value(), 0);
    addSale(p.id, 1000, platform.clock, "invoice", "final", {}, 2500);
    ASSERT_TRUE(waitUntil([&] { return d->salesCountCard()->value() == 1; }));
    EXPECT_EQ(d->salesTotalCard()->value(), 2500);
}

TEST_F(DashboardTest, NineHundredPixelsIsNarrow) {
    signInAs("owner");
    DashboardScreen* d = openDashboard(900);
    EXPECT_FALSE(d->isWide());
    EXPECT_EQ(d->kpiColumns(), 2);
    EXPECT_FALSE(d->sectionsSideBySide());
    // Two KPI cards a row, the sections one above the other.
    EXPECT_EQ(d->salesTotalCard()->y(), d->salesCountCard()->y());
    EXPECT_GT(d->debtsCard()->y(), d->salesTotalCard()->y());
    EXPECT_GT(d->lowStockSection()->y(), d->recentSection()->y());
    d->resize(901, 720);
    QApplication::processEvents();
    EXPECT_TRUE(d->isWide());
    EXPECT_EQ(d->debtsCard()->y(), d->salesTotalCard()->y());
    EXPECT_EQ(d->lowStockSection()->y(), d->recentSection()->y());
    EXPECT_GT(d->recentSection()->width(), d->lowStockSection()->width());
}

TEST_F(DashboardTest, CheckoutAndTilesFollowTheActiveModules) {
    setSetting("profile", "pharmacy");
    signInAs("owner");
    const db::Product sirop = addProduct({.name = "Sirop", .stock = 3000});
    await(PharmacyService(*db, QString())
              .receiveBatch(false, "S-1", platform.clock.toLocalTime().date().addDays(12).startOfDay(Qt::LocalTime),
                            sirop.id, 2000));
    DashboardScreen* d = openDashboard();
    ASSERT_TRUE(waitUntil([&] { return !d->tiles().empty(); }));
    EXPECT_TRUE(d->checkoutButton()->isVisible());
    bool expiryTile = false;
    for (QWidget* t : d->tiles()) expiryTile = expiryTile || qobject_cast<ExpiryTile*>(t) != nullptr;
    EXPECT_TRUE(expiryTile);
    screenshots("dashboard_tiles");
    // Without the right to sell, the till is not among the active modules: no checkout button.
    scope->signOut();
    QApplication::processEvents();
    EXPECT_FALSE(d->checkoutButton()->isVisible());
}

}  // namespace
}  // namespace vantrel
