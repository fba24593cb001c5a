// The dashboard on a real store: today's figures from the local midnight (and again after the
// next one), what customers owe, the products running short with their whole units, the latest
// sales, the layout at the width where it changes, and the tiles of the active modules.
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include "app/router/module_table.h"
#include "app/router/router.h"
#include "app/shell/app_shell.h"
#include "app/theme/apply_theme.h"
#include "app/widgets/figure_card.h"
#include "back_office_fixture.h"
#include "core/money/money_text.h"
#include "core/services/pharmacy_service.h"
#include "modules/dashboard/dashboard_screen.h"
#include "modules/expiry/expiry_tile.h"
#include "support/shown_text.h"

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

// The products are read before their stock when the page opens on a store whose product list is
// already in: until the stock is in too, no product counts as low. Fault: for that moment every
// tracked product counted as out of stock ("Low stock 1" over a shelf of 100).
TEST_F(DashboardTest, NoProductIsLowBeforeItsStockIsRead) {
    signInAs("owner");
    addProduct({.name = "Pain", .stock = 100000, .minStock = 5000});
    ASSERT_TRUE(waitUntil([&] { return scope->products().isLoaded() && scope->products().value().size() == 1; }));
    // The store's worker held, as a busy store keeps it, while the page asks for the stock.
    auto release = std::make_shared<QSemaphore>();
    const QFuture<int> held = db->run([release](db::Session&) {
        release->acquire();
        return 0;
    });
    DashboardScreen* d = openDashboard();
    QTest::qWait(200);
    EXPECT_FALSE(scope->stock().isLoaded());
    EXPECT_EQ(d->lowStockCard()->value(), 0);
    EXPECT_TRUE(d->lowStockRows().empty());
    release->release();
    ASSERT_TRUE(waitUntil([&] { return scope->stock().isLoaded(); }));
    QTest::qWait(100);
    EXPECT_EQ(d->lowStockCard()->value(), 0);
    EXPECT_TRUE(d->lowStockRows().empty());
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

// The cards as the user reads them in the program's view beside the rail. In Arabic at 1024 × 768
// the rail is narrower, the page passed 900 px and the cards stood four to a row of about 205 px:
// 12 780 DA of today's sales read "780 DA" and 1 500 DA "500 DA", with no ellipsis; at 1280 × 720
// 9 876 543 DA of debts was cut the same way, and in French and English 1 234 567 DA. Each card
// now reads its whole figure, up to 999 999 999,99 DA, in each language at both sizes.
TEST_F(DashboardTest, EachCardReadsItsWholeFigureBesideTheRail) {
    signInAs("owner");
    const db::Product p = addProduct({.name = "Pain", .stock = 100000});
    const db::Party karim = addCustomer("Karim");
    addSale(p.id, 1000, platform.clock, "receipt", "final", {}, 100);
    addBalance(karim.id, 100);
    // Today's one sale and Karim's one invoice changed to the case's totals.
    const auto totals = [&](int64_t sales, int64_t debts) {
        await(db->run([sales, debts, id = karim.id](db::Session& s) {
            s.execute(QStringLiteral("UPDATE documents SET total = ? WHERE kind = 'receipt'"), {sales});
            s.execute(QStringLiteral("UPDATE documents SET total = ? WHERE party_id = ?"), {debts, id});
            s.announce({QStringLiteral("documents")});
            return 0;
        }));
    };
    struct Case {
        Lang lang;
        QSize screen;
        int64_t sales;
        int64_t debts;
    };
    const Case cases[] = {
        {Lang::Ar, {1024, 768}, 1278000, 150000},
        {Lang::Ar, {1024, 768}, 150000, 1278000},
        {Lang::Ar, {1280, 720}, 150000, 987654300},
        {Lang::Fr, {1280, 720}, 123456700, 123456700},
        {Lang::En, {1280, 720}, 123456700, 123456700},
        {Lang::Fr, {1024, 768}, 123456700, 123456700},
        {Lang::Ar, {1024, 768}, 99999999999, 99999999999},
        {Lang::Ar, {1280, 720}, 99999999999, 98765432100},
        {Lang::Fr, {1024, 768}, 99999999999, 99999999999},
        {Lang::En, {1024, 768}, 99999999999, 99999999999},
        {Lang::En, {1280, 720}, 99999999999, 99999999999},
    };
    Router router(scope.get());
    for (const Case& c : cases) {
        useLook(c.lang);
        totals(c.sales, c.debts);
        auto shell = std::make_unique<AppShell>(scope.get(), &router);
        auto* d = new DashboardScreen(scope.get());
        shell->setPage(QStringLiteral("/dashboard"), d);
        shell->resize(c.screen);
        shell->show();
        const QString where = QStringLiteral("%1 at %2x%3").arg(langCode(c.lang)).arg(c.screen.width()).arg(c.screen.height());
        ASSERT_TRUE(waitUntil([&] { return d->salesTotalCard()->value() == c.sales && d->debtsCard()->value() == c.debts &&
                                           d->lowStockCard()->value() == 0;
                                }))
            << where.toStdString();
        QApplication::processEvents();
        const std::pair<FigureCard*, QString> figures[] = {{d->salesTotalCard(), formatMoney(c.sales)},
                                                        {d->salesCountCard(), QStringLiteral("1")},
                                                        {d->debtsCard(), formatMoney(c.debts)},
                                                        {d->lowStockCard(), QStringLiteral("0")}};
        for (const auto& [card, figure] : figures) {
            const QStringList lines = shownText(card).split(QLatin1Char('\n'));
            EXPECT_TRUE(lines.contains(figure)) << where.toStdString() << ", " << card->label().toStdString() << ": reads "
                                                << lines.join(QStringLiteral(" / ")).toStdString() << ", not "
                                                << figure.toStdString();
        }
        if (const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !folder.isEmpty() && QDir().mkpath(folder))
            shell->grab().save(folder + QStringLiteral("/dashboard-figures-%1-").arg(&c - cases) +
                               QString(where).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png"));
    }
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
