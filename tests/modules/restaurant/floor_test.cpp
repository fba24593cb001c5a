// The floor as a waiter sees it: cards of tables, take-away orders and deliveries, the booking
// window, the line count, the empty state, the table form, and opening a table's order.
#include "restaurant_fixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QMenu>
#include <QToolButton>

#include "app/widgets/empty_state.h"
#include "core/money/money_text.h"
#include "core/db/tables/dining_tables.h"
#include "core/db/tables/orders.h"
#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/floor_model.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/reservations_model.h"
#include "modules/restaurant/reservations_screen.h"
#include "modules/restaurant/tables_screen.h"

namespace vantrel::test {
namespace {

// These tests drive a real TablesScreen through the fixture's scope and service and judge it
// mostly by the texts its model gives for the cards. Data goes in through awaited service calls
// and reaches the screen later, through the scope's lists, so a test polls with waitUntil before
// it reads a card that a write has changed. Time comes from platform.clock, which a test sets or
// advances itself; after advancing it, the test calls tick() on the floor before reading the cards
// again. What must be in the store is checked apart from the screen, with direct SQL.
class FloorTest : public RestaurantTest {
protected:
    // The caller owns the screen, so it is destroyed at the end of the test body, while the
    // fixture and the scope it was built on are still there. A window that is not exposed is
    // reported with EXPECT, since a gtest ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<TablesScreen> openFloor(int width = 1280, int height = 720) {
        auto floor = std::make_unique<TablesScreen>(scope.get());
        floor->resize(width, height);
        floor->show();
        // The grid lays its cards out on a posted event, after the resize.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(floor.get()));
        // Exposure alone does not prove that the posted layout has run. This wait spins the event
        // loop so that a card's rectangle can be measured and clicked afterwards.
        QTest::qWait(30);
        return floor;
    }

    // The text of the card titled `title`.
    std::optional<FloorCardText> card(TablesScreen& floor, const QString& title) {
        // Rows are searched from the top and the first match wins, so with two cards of the same
        // title the later one is never returned. Texts are asked for in English, whatever language
        // the screen shows.
        for (int row = 0; row < floor.floorModel()->rowCount(); ++row) {
            const FloorCardText t = floor.floorModel()->textOf(row, L(Lang::En));
            if (t.title == title) return t;
        }
        // Empty means that no card has this title at the moment, which a test can poll on with
        // has_value() while a write is still on its way to the screen.
        return std::nullopt;
    }

    // Minutes count from the program's clock, and a negative value books in the past. The await
    // covers the write, not the scope's list, so callers wait for the list to reach the expected
    // size.
    void reserve(const QString& tableId, qint64 minutesAhead) {
        await(service().saveReservation(std::nullopt, QStringLiteral("Guest"),
                                        platform.clock.addSecs(minutesAhead * 60), 2, std::nullopt, std::nullopt,
                                        tableId));
    }
};

// Fault: the shared reservations list was read on the computer's clock, not the program's: with
// the program's clock a year back, a reservation two hours ahead of it was not listed. The list
// keeps what lies from three hours before the program's time on, and nothing older.
TEST_F(FloorTest, ReservationsFollowTheProgramsClockAYearAway) {
    // Noon local time keeps the offsets used below, from four hours back to two hours ahead, on
    // one calendar day. The clock is moved before anything is saved, as the bookings are computed
    // from it.
    platform.clock = QDateTime(QDate::currentDate().addYears(-1), QTime(12, 0), Qt::LocalTime).toUTC();
    const QString t1 = table(QStringLiteral("T1"));
    // These bookings name no table, so they appear in the list but cannot put a pill on T1; that
    // comes from reserve() alone.
    const auto book = [&](const char* name, qint64 minutes) {
        await(service().saveReservation(std::nullopt, QString::fromLatin1(name), platform.clock.addSecs(minutes * 60),
                                        2, std::nullopt, std::nullopt, std::nullopt));
    };
    book("Gone", -4 * 60);
    book("Late", -2 * 60);
    reserve(t1, 119);
    book("Later", 2 * 60);
    // Four are saved and three must remain: -240 minutes lies beyond the three hours kept (-180),
    // while -120, 119 and 120 lie within. The size alone could also be met halfway by Gone, Late
    // and Guest, which is why the names are compared next.
    ASSERT_TRUE(waitUntil([&] { return scope->reservations().value().size() == 3; }))
        << scope->reservations().value().size();
    QStringList names;
    for (const db::Reservation& r : scope->reservations().value()) names << r.name;
    EXPECT_EQ(names, QStringList({"Late", "Guest", "Later"}));
    auto floor = openFloor();
    // The expected time is formatted with the default locale and in local time, so the check does
    // not depend on whether the machine writes 12-hour or 24-hour times.
    const QString at = QLocale().toString(platform.clock.addSecs(119 * 60).toLocalTime().time(), QLocale::ShortFormat);
    EXPECT_EQ(card(*floor, "T1")->pill, "Booked " + at);
    floor->reservationsButton()->click();
    ASSERT_TRUE(waitUntil([&] { return floor->reservationsPage() && floor->reservationsPage()->isVisible(); }));
    EXPECT_EQ(floor->reservationsPage()->model()->rowCount(), 3);
}

// A table counts as booked while its reservation is still ahead and less than 120 minutes away:
// 119 and 60 give a pill, exactly 120 does not, and neither does -30.
TEST_F(FloorTest, TheBookingWindowIsOpenAtBothEndsAndTheEarliestReservationWins) {
    const QString t1 = table(QStringLiteral("T1"));
    const QString t2 = table(QStringLiteral("T2"));
    const QString t3 = table(QStringLiteral("T3"));
    // The later reservation is saved first, so a card that took the first one saved would show the
    // wrong time.
    reserve(t1, 119);
    reserve(t1, 60);  // earlier: this one shows
    reserve(t2, 120);
    reserve(t3, -30);
    ASSERT_TRUE(waitUntil([&] { return scope->reservations().value().size() == 4; }));
    auto floor = openFloor();
    const QString at60 = QLocale().toString(platform.clock.addSecs(3600).toLocalTime().time(), QLocale::ShortFormat);
    EXPECT_EQ(card(*floor, "T1")->pill, "Booked " + at60);
    EXPECT_EQ(card(*floor, "T2")->pill, "Free");
    EXPECT_EQ(card(*floor, "T3")->pill, "Free");
    EXPECT_EQ(card(*floor, "T1")->pillTone, FloorCardText::PillTone::Warning);

    // A minute later, with no read: T2's reservation is now 119 minutes ahead.
    platform.advance(60);
    // The clock has to move before the tick: 120 - 1 = 119 minutes, which is inside the window.
    floor->tick();
    // The prefix is enough here, as the time after it depends on the locale.
    EXPECT_EQ(card(*floor, "T2")->pill->left(7), "Booked ");
}

TEST_F(FloorTest, AnOccupiedCardCountsLinesNotPiecesAndAgesEachMinute) {
    signIn();
    const QString t1 = table(QStringLiteral("T1"));
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    const QString order = await(service().openOrder(t1, std::nullopt));
    auto floor = openFloor();
    EXPECT_EQ(card(*floor, "T1")->pill, "Free");  // an open order without lines looks free
    EXPECT_FALSE(card(*floor, "T1")->dot);
    await(service().addItem(order, pizza));
    // The line must have reached the orders list before its id can be taken from items[0].
    ASSERT_TRUE(ordersShow([&](const auto&) { return openOrder(order) && openOrder(order)->items.size() == 1; }));
    const QString item = openOrder(order)->items[0].id;
    // Quantities are in thousandths: 3000 is three pieces, so the total is 45000 × 3 = 135000,
    // while the card still counts one line.
    await(service().setQty(item, 3000));
    ASSERT_TRUE(waitUntil([&] { return card(*floor, "T1")->total == formatMoney(135000); }));
    EXPECT_TRUE(card(*floor, "T1")->occupied);
    EXPECT_EQ(card(*floor, "T1")->line, "1 item · 0 min");
    EXPECT_FALSE(card(*floor, "T1")->pill);
    EXPECT_TRUE(card(*floor, "T1")->dot);
    // 359 seconds are five whole minutes and 59 seconds; the age is cut, not rounded, so the card
    // says 5 and not 6.
    platform.advance(5 * 60 + 59);
    floor->tick();
    EXPECT_EQ(card(*floor, "T1")->line, "1 item · 5 min");
    await(service().sendToKitchen(order));
    // The dot marks lines not yet sent to the kitchen. It was absent on the order without lines,
    // came with the first dish and goes once that is sent.
    ASSERT_TRUE(waitUntil([&] { return !card(*floor, "T1")->dot; }));
    screenshot(floor.get(), QStringLiteral("floor_en"));
}

// A busy floor stays laid out while its orders change: a dish tapped or a line sent repaints the
// one card that shows it; a new order for a free table repaints that table's card; a take-away
// order opened adds a card and lays the floor out again.
TEST_F(FloorTest, AWriteUpdatesTheOneCardItChangesWithoutLayingTheFloorOutAgain) {
    signIn();
    const QString t1 = table(QStringLiteral("T1"));
    const QString t2 = table(QStringLiteral("T2"));
    const QString t3 = table(QStringLiteral("T3"));
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    const QString first = await(service().openOrder(t1, std::nullopt));
    const QString second = await(service().openOrder(t3, std::nullopt));
    await(service().addItem(first, pizza));
    await(service().addItem(second, pizza));
    // Both orders are complete before the floor opens, so their arrival cannot be counted by the
    // spies below as a change.
    ASSERT_TRUE(ordersShow([&](const auto&) {
        return openOrder(first) && openOrder(first)->items.size() == 1 && openOrder(second) &&
               openOrder(second)->items.size() == 1;
    }));
    auto floor = openFloor();
    FloorModel* model = floor->floorModel();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    // Returns the first and last row of each dataChanged since the previous call, then empties the
    // spy, so each check sees just the signals of its own write.
    const auto changedRows = [&] {
        std::vector<std::pair<int, int>> out;
        for (const QList<QVariant>& c : changes)
            out.emplace_back(c[0].toModelIndex().row(), c[1].toModelIndex().row());
        changes.clear();
        return out;
    };
    using Rows = std::vector<std::pair<int, int>>;

    await(service().setQty(openOrder(second)->items[0].id, 2000));
    ASSERT_TRUE(waitUntil([&] { return card(*floor, "T3")->total == formatMoney(90000); }));
    // One signal, covering row 2 alone: the cards stand in the order T1, T2, T3. A repaint of the
    // whole floor would give {0, 2} here.
    EXPECT_EQ(changedRows(), Rows({{2, 2}}));
    EXPECT_EQ(card(*floor, "T1")->total, formatMoney(45000));

    await(service().sendToKitchen(first));
    ASSERT_TRUE(waitUntil([&] { return !card(*floor, "T1")->dot; }));
    EXPECT_EQ(changedRows(), Rows({{0, 0}}));
    EXPECT_TRUE(card(*floor, "T3")->dot);

    const QString third = await(service().openOrder(t2, std::nullopt));
    await(service().addItem(third, pizza));
    ASSERT_TRUE(waitUntil([&] { return card(*floor, "T2")->occupied; }));
    // Opening the order and adding the dish are two writes, so the number of signals is left open;
    // what counts is that none reaches beyond T2's row.
    for (const auto& [from, to] : changedRows()) EXPECT_TRUE(from == 1 && to == 1) << from << "–" << to;
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model->rowCount(), 3);

    await(service().openOrder(std::nullopt, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 4; }));
    // A new card changes the number of rows, and the model answers with one reset. The take-away
    // card comes after the three tables, at row 3.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->textOf(3, L(Lang::En)).title, "Take-away");
    EXPECT_EQ(card(*floor, "T2")->total, formatMoney(45000));
}

TEST_F(FloorTest, TheEmptyStateShowsOnlyWithoutTablesTakeAwayOrDeliveries) {
    auto floor = openFloor();
    EXPECT_TRUE(floor->emptyState()->isVisible());
    EXPECT_FALSE(floor->grid()->isVisible());
    EXPECT_EQ(floor->emptyState()->text(), "No tables yet. Add your dining room tables.");
    EXPECT_EQ(floor->emptyState()->action()->text(), "Add a table");

    // A take-away order alone fills the floor.
    floor->takeAwayButton()->click();
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() != nullptr && floor->floorModel()->rowCount() == 1; }));
    EXPECT_FALSE(floor->emptyState()->isVisibleTo(floor.get()));
    EXPECT_EQ(floor->floorModel()->textOf(0, L(Lang::En)).title, "Take-away");
    // Unlike a delivery, a take-away order without lines reads as free.
    EXPECT_EQ(floor->floorModel()->textOf(0, L(Lang::En)).pill, "Free");
    // "Add a table" first, then the happy hour and the sales per waiter.
    ASSERT_EQ(floor->moreMenu()->actions().size(), 3);
    EXPECT_EQ(floor->moreMenu()->actions()[0]->text(), "Add a table");
    EXPECT_EQ(floor->moreMenu()->actions()[1]->data().toString(), "happy");
    EXPECT_EQ(floor->moreMenu()->actions()[2]->text(), "Sales per waiter (today)");
}

// A delivery is never a free place: its card without lines still tells where it stands.
TEST_F(FloorTest, AnEmptyDeliveryCardShowsItsStatusNotFree) {
    table(QStringLiteral("T1"));
    await(service().openDelivery(QStringLiteral("Samia"), std::nullopt, std::nullopt, 20000, std::nullopt));
    auto floor = openFloor();
    ASSERT_TRUE(waitUntil([&] { return card(*floor, "Samia").has_value(); }));
    EXPECT_EQ(card(*floor, "Samia")->pill, "To prepare");
    EXPECT_FALSE(card(*floor, "Samia")->occupied);
    EXPECT_EQ(card(*floor, "T1")->pill, "Free");
}

TEST_F(FloorTest, ATapOpensTheTablesOrderForTheSignedInUserAsAPage) {
    const db::User waiter = signIn();
    table(QStringLiteral("T1"));
    auto floor = openFloor();
    ASSERT_EQ(floor->floorModel()->rowCount(), 1);
    // visualRect is in viewport coordinates, hence the click on viewport() and not on the grid.
    // The rectangle serves again for the second tap, since the single card has not moved.
    const QRect r = floor->grid()->visualRect(floor->floorModel()->index(0));
    QTest::mouseClick(floor->grid()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() != nullptr; }));
    OrderScreen* page = floor->orderScreen();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(sqlite("SELECT user_id FROM orders WHERE id = '" + page->orderId() + "'"), waiter.id);
    ASSERT_TRUE(waitUntil([&] { return page->titleLabel()->text() == "T1"; }));
    // Back to the floor; a second tap finds the same open order.
    page->findChild<QToolButton*>(QStringLiteral("orderBack"))->click();
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() == nullptr; }));
    QTest::mouseClick(floor->grid()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() != nullptr; }));
    // Two taps leave one row: the second found the table's open order and did not create another.
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM orders")), "1");
}

TEST_F(FloorTest, TheTableFormSavesTrimmedNamesAndWholeSeatsOnly) {
    struct Case {
        const char* name;
        const char* seats;
        const char* saved;  // name|seats, or empty for nothing saved
    };
    const Case cases[] = {
        {"  Terrace 1 ", "6", "Terrace 1|6"},
        {"Bar", " 8 ", "Bar|8"},
        {"   ", "6", ""},
    };
    auto floor = openFloor();
    for (const Case& c : cases) {
        for (const db::DiningTable& t : scope->tables().value()) await(service().deleteTable(t.id));
        // Each case starts from an empty list, so the row found later can only be its own.
        ASSERT_TRUE(waitUntil([&] { return scope->tables().value().empty(); }));
        floor->moreMenu()->actions()[0]->trigger();
        QDialog* form = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            form = floor->window()->findChild<QDialog*>(QStringLiteral("tableForm"));
            return form && form->isVisible();
        }));
        EXPECT_EQ(form->windowTitle(), "Add a table");
        form->findChild<QLineEdit*>(QStringLiteral("tableName"))->setText(QString::fromUtf8(c.name));
        form->findChild<QLineEdit*>(QStringLiteral("tableSeats"))->setText(QString::fromUtf8(c.seats));
        // The pointer turns null when the dialog is destroyed. Waiting for that keeps the next
        // case's findChild from picking up the old form.
        QPointer<QDialog> closing(form);
        form->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
        ASSERT_TRUE(waitUntil([&] { return closing.isNull(); }));
        const auto saved = [&] {
            // Rows with deleted_at set are left out, so tables removed by earlier cases do not
            // count.
            return sqlite(QStringLiteral("SELECT name || '|' || seats FROM dining_tables WHERE deleted_at IS NULL"));
        };
        if (*c.saved) {
            EXPECT_TRUE(waitUntil([&] { return saved() == QString::fromUtf8(c.saved); })) << c.name;
            // The list must show the new table before the next case starts, because the deletions
            // there go through that list and would miss a table not yet in it.
            ASSERT_TRUE(waitUntil([&] { return scope->tables().value().size() == 1; }));
        } else {
            // When nothing should be saved there is no change to wait for, so the store is drained
            // first and the absence of a row is checked after.
            drain(*db);
            EXPECT_EQ(saved(), "");
        }
    }
}

TEST_F(FloorTest, ALongPressEditsTheTableAndDeleteRemovesItWithoutTouchingItsOrder) {
    const QString t1 = table(QStringLiteral("T1"));
    const QString order = await(service().openOrder(t1, std::nullopt));
    auto floor = openFloor();
    ASSERT_TRUE(waitUntil([&] { return floor->floorModel()->rowCount() == 1; }));
    // The signal is emitted directly, so this covers what a long press leads to, not how the
    // gesture is recognised.
    emit floor->grid()->longPressed(floor->floorModel()->index(0));
    QDialog* form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        form = floor->window()->findChild<QDialog*>(QStringLiteral("tableForm"));
        return form && form->isVisible();
    }));
    EXPECT_EQ(form->windowTitle(), "T1");
    form->findChild<QPushButton*>(QStringLiteral("tableDelete"))->click();
    ASSERT_TRUE(waitUntil([&] { return floor->floorModel()->isEmpty(); }));
    EXPECT_EQ(sqlite("SELECT status FROM orders WHERE id = '" + order + "'"), "open");
    // The order still points at T1, which is no longer listed; a table id that is not found gives
    // a dash as title.
    EXPECT_EQ(tableTitle(L(Lang::En), scope->tables().value(), t1), QString(QChar(0x2014)));
}

// Fault: the table form open while its table was replaced underneath (a restore, another PC's
// change applied by replication) wrote the name and seats it had read over the new row. Save now
// writes nothing, says so and opens the form again on the stored table; the next save writes.
TEST_F(FloorTest, ATableSavedOverARowReplacedMeanwhileWritesNothingAndShowsTheStoredRow) {
    const QString t1 = table(QStringLiteral("T1"));
    auto floor = openFloor();
    ASSERT_TRUE(waitUntil([&] { return floor->floorModel()->rowCount() == 1; }));
    // Used for both openings of the form. A lambda that returns a value cannot ASSERT, so the
    // callers check the result for null.
    const auto openForm = [&]() -> QDialog* {
        QDialog* form = nullptr;
        waitUntil([&] {
            form = floor->window()->findChild<QDialog*>(QStringLiteral("tableForm"));
            return form && form->isVisible();
        });
        return form;
    };
    emit floor->grid()->longPressed(floor->floorModel()->index(0));
    QPointer<QDialog> form = openForm();
    ASSERT_TRUE(form);
    // Typed before the row is replaced, so the form holds a pending edit over old values: saving
    // it blindly would store T1|6.
    form->findChild<QLineEdit*>(QStringLiteral("tableSeats"))->setText(QStringLiteral("6"));
    // As replication applies another PC's row: written whole, with its later updated_at.
    await(db->transaction([t1](db::Session& s) {
        // This goes straight to the table and past the service, so the open form is not involved
        // in the change. The companion sets name, seats and updatedAt, the last one 600 seconds
        // later than the row the form was opened on.
        db::DiningTablesCompanion other;
        other.name = QStringLiteral("Terrace 1");
        other.seats = 8;
        other.updatedAt = s.diningTables().byId(t1)->updatedAt.addSecs(600);
        s.diningTables().update(other, QStringLiteral("\"id\" = ?"), {t1});
    }));
    const auto stored = [&] { return sqlite("SELECT name || '|' || seats FROM dining_tables WHERE id = '" + t1 + "'"); };
    form->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    // The refused form has to be gone before openForm() runs again, or findChild could return it
    // in place of the new one.
    ASSERT_TRUE(waitUntil([&] { return form.isNull(); }));
    const QString message = QStringLiteral(
        "These details changed meanwhile (a restore or another PC). The stored values are shown again: check "
        "them, then save.");
    ASSERT_TRUE(waitUntil([&] { return toastText() == message; })) << toastText().toStdString();
    EXPECT_EQ(stored(), "Terrace 1|8");
    QPointer<QDialog> again = openForm();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->windowTitle(), "Terrace 1");
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("tableName"))->text(), "Terrace 1");
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("tableSeats"))->text(), "8");
    again->findChild<QLineEdit*>(QStringLiteral("tableSeats"))->setText(QStringLiteral("6"));
    // This form was opened on the replaced row, so its save goes through: the name stays Terrace 1
    // and the seats go from 8 to 6.
    again->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    EXPECT_TRUE(waitUntil([&] { return stored() == "Terrace 1|6"; })) << stored().toStdString();
}

// The first argument is the start. 59 seconds either way give 0, and -61 gives -1; rounding down
// would have made -59 seconds a full minute back.
TEST(RestaurantHelpers, MinutesAreWholeAndTruncatedTowardZero) {
    const QDateTime t(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(minutesSince(t, t.addSecs(59)), 0);
    EXPECT_EQ(minutesSince(t, t.addSecs(60)), 1);
    EXPECT_EQ(minutesSince(t, t.addSecs(-59)), 0);
    EXPECT_EQ(minutesSince(t, t.addSecs(-61)), -1);
    // The product is divided by 1000 and a half rounds away from zero, so the negative amount
    // mirrors the positive one: -499.5 becomes -500.
    EXPECT_EQ(lineAmount(1500, 333), 500);   // 499.5 → 500
    EXPECT_EQ(lineAmount(-1500, 333), -500);
    // No table id at all means take-away, unlike an id that is missing from the list, which gives
    // the dash.
    EXPECT_EQ(tableTitle(L(Lang::Fr), {}, std::nullopt), "À emporter");
}

}  // namespace
}  // namespace vantrel::test
