// The restaurant's service screens: the happy hour and its banner, deliveries and their slip,
// reservations and seating, the waiter report and the open-tables tile.
#include "restaurant_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QToolButton>

#include <functional>
#include <limits>

#include "app/widgets/empty_state.h"
#include "core/money/money_text.h"
#include "l10n/restaurant_texts.h"
#include "core/services/happy_hour.h"
#include "modules/restaurant/delivery_form.h"
#include "modules/restaurant/happy_hour_banner.h"
#include "modules/restaurant/happy_hour_dialog.h"
#include "modules/restaurant/open_tables_tile.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/reservations_model.h"
#include "modules/restaurant/reservations_screen.h"
#include "modules/restaurant/tables_screen.h"
#include "modules/restaurant/reservations_delegate.h"
#include "modules/restaurant/waiter_report.h"
#include "support/painted_text.h"

namespace vantrel::test {
namespace {

// Drives the restaurant's service screens as a user would, then checks the result both on the
// screen and in the database. The helpers find a dialog by its object name, press its buttons and
// wait for it to be destroyed; fields are reached by object name too, so renaming one in a form
// breaks the tests here. A save reaches the store and the scope's lists some time after the click,
// so expected changes are polled for. Where nothing must change, the tests first let events or the
// database settle, then look. The fixture's clock stands in for the present and is moved by hand.
class ServiceScreensTest : public RestaurantTest {
protected:
    // Uses EXPECT because a fatal ASSERT can't stand in a function that returns a value: a floor
    // that never gets exposed is reported, and still handed over. The caller owns it and must keep
    // it alive while its dialogs are in use.
    std::unique_ptr<TablesScreen> openFloor() {
        auto floor = std::make_unique<TablesScreen>(scope.get());
        floor->resize(1280, 720);
        floor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(floor.get()));
        return floor;
    }

    // The dialog named `name` once it shows.
    static QDialog* dialogNamed(const QString& name) {
        // Stays null when the wait runs out, so a caller asserts on the result before using it. If
        // several visible dialogs share the name, the last one in the list is taken.
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == name && d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }

    // For buttons that close the dialog. It waits until the dialog is destroyed, after which the
    // caller's pointer dangles and has to be looked up again. The ASSERT ends this helper alone:
    // the test that called it goes on.
    static void press(QDialog* d, const char* button) {
        QPointer<QDialog> closing(d);
        d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        ASSERT_TRUE(waitUntil([&] { return closing.isNull(); }));
    }

    // The two forms that take a count: a table's seats and a booking's guests.
    struct CountForm {
        // Opens the form without waiting for it; dialogNamed then finds it by the name in the next
        // field.
        std::function<void()> open;
        const char* dialog;
        const char* name;
        // Object name of the count field. Its error label is found by adding "Error", so
        // "tableSeats" goes with "tableSeatsError".
        const char* count;
        const char* saved;  // what the store holds of the rows saved, as name|count
    };
    // The openers keep the raw floor pointer, so the list must not be used after the floor is
    // gone. The order, table first and reservation second, is relied on by the test that looks its
    // expected words up by index. On an empty table group_concat gives NULL, which the tests read
    // as an empty text; one saved row reads like "Hall|1000".
    std::vector<CountForm> countForms(TablesScreen* floor) {
        return {
            {[floor] { floor->menuEntry(QStringLiteral("table"))->trigger(); }, "tableForm", "tableName", "tableSeats",
             "SELECT group_concat(name || '|' || seats) FROM dining_tables"},
            {[this, floor] { showReservationForm(floor, scope.get()); }, "reservationForm", "resName", "resGuests",
             "SELECT group_concat(name || '|' || guests) FROM reservations"},
        };
    }
    // Types `typed` as the count of the open form `d` and presses Save; the form stays open, and
    // the words under the count are given (empty when none show).
    static QString countRefused(QDialog* d, const CountForm& form, const char* typed) {
        auto* count = d->findChild<QLineEdit*>(QString::fromLatin1(form.count));
        // Cleared first, since typed keys add to what the field already holds. Keys are used
        // rather than setText because setText skips a field's validator and the signals meant for
        // typing.
        count->clear();
        QTest::keyClicks(count, QString::fromLatin1(typed));
        d->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
        // A form that stays open gives no signal to wait for, so one that would wrongly close gets
        // 50 ms to do it. The next line compares pointers, so a new dialog of the same name would
        // not pass for the old one.
        QTest::qWait(50);
        EXPECT_EQ(dialogNamed(QString::fromLatin1(form.dialog)), d) << typed;
        QLabel* error = d->findChild<QLabel*>(QString::fromLatin1(form.count) + QStringLiteral("Error"));
        // A missing label and a hidden one both give an empty text, so words left over in a hidden
        // label do not count as shown.
        return error && error->isVisible() ? error->text() : QString();
    }

    // Today, local time (Africa/Algiers), at hh:mm, as the program's clock.
    void setLocalClock(int hh, int mm) {
        // Takes the day from the machine's calendar and not from the fixture's clock, and replaces
        // that clock. Qt::LocalTime reads hh:mm in the local zone before the change to UTC.
        platform.clock = QDateTime(QDate::currentDate(), QTime(hh, mm), Qt::LocalTime).toUTC();
    }
};

// A percentage that is no whole number ("12.5", "abc") turned the happy hour off as if it were 0,
// "-5" did so too and "95" was kept as 90 without a word: each now gives no setting at all, which
// the dialog says under its field. The percentage is read as every rate is ("15 %").
TEST_F(ServiceScreensTest, TheHappyHourSavesAWholePercentUpTo90AndTurnsOffOtherwise) {
    struct Case {
        const char* pct;
        std::vector<int> days;
        std::optional<const char*> stored;  // none: nothing to write
    };
    // Three outcomes are told apart: a JSON text to store, an empty text that turns the happy hour
    // off (zero, a blank field or no day chosen), and no value for input that is refused. The days
    // come out sorted, {3, 1} as [1,3]. The twenty nines are more than 64 bits hold, "2O" ends in
    // a letter, and "1e1" must not be read as 10.
    const Case cases[] = {
        {"90", {3, 1}, R"({"from":"17:00","to":"19:00","pct":90,"days":[1,3]})"},
        {" 20 ", {1, 2, 3, 4, 5, 6, 7}, R"({"from":"17:00","to":"19:00","pct":20,"days":[1,2,3,4,5,6,7]})"},
        {"15 %", {2}, R"({"from":"17:00","to":"19:00","pct":15,"days":[2]})"},
        {"95", {3, 1}, std::nullopt},
        {"99999999999999999999", {2}, std::nullopt},
        {"12.5", {1}, std::nullopt},
        {"abc", {1}, std::nullopt},
        {"2O", {1}, std::nullopt},
        {"1e1", {1}, std::nullopt},
        {"-5", {1}, std::nullopt},
        {"0", {1}, ""},
        {"", {1}, ""},
        {"20", {}, ""},
    };
    for (const Case& c : cases) {
        // Keeps "turn off" and "refused" apart: an empty text becomes an optional that holds an
        // empty string, which does not equal nullopt.
        const std::optional<QString> want = c.stored ? std::optional(QString::fromUtf8(*c.stored)) : std::nullopt;
        // The times go in as minutes since midnight: 17 * 60 = 1020 is written "17:00" and 19 * 60
        // = 1140 is written "19:00".
        EXPECT_EQ(happyHourSettingValue(17 * 60, 19 * 60, c.days, QString::fromUtf8(c.pct)), want) << c.pct;
    }
}

// Fault: Save with a percentage that was no whole number ("12.5", "2O" typed for 20) closed the
// dialog and turned the running happy hour off without a word. It is now said under the field
// and the dialog stays open with the happy hour as it was; "Turn off" still turns it off.
TEST_F(ServiceScreensTest, AHappyHourPercentageTheFieldRefusesIsSaidAndTurnsNothingOff) {
    // Kept as the exact text, because each refused entry is followed by a comparison of the stored
    // value with it, character by character.
    const QString running = QStringLiteral(R"({"from":"17:00","to":"19:00","pct":20,"days":[1,2,3,4,5,6,7]})");
    setSetting(happyHourSettingKey, running);
    auto floor = openFloor();
    floor->menuEntry(QStringLiteral("happy"))->trigger();
    QDialog* d = dialogNamed(QStringLiteral("happyHourDialog"));
    ASSERT_TRUE(d);
    auto* pct = d->findChild<QLineEdit*>(QStringLiteral("hhPct"));
    // Entries that are no whole number share one message, while numbers outside 0 to 90 get the
    // words for the bound they cross. The upper bound is written with direction isolates around it
    // and a no-break space before the percent sign; these invisible characters are part of the
    // comparison.
    const std::pair<const char*, const char*> refused[] = {
        {"12.5", "Enter a whole number"},
        {"2O", "Enter a whole number"},
        {"abc", "Enter a whole number"},
        {"15%%", "Enter a whole number"},
        // Fault: "-5" turned the running happy hour off and "95" was kept as 90, without a word.
        {"-5", "The rate cannot be negative."},
        {"95", "The rate cannot be above \u206690\u00A0%\u2069."},
    };
    for (const auto& [typed, words] : refused) {
        pct->clear();
        QTest::keyClicks(pct, QString::fromLatin1(typed));
        d->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
        QTest::qWait(50);
        // Fatal, because the next round types into the same dialog: if it had closed, the pointers
        // to it and its field would dangle.
        ASSERT_EQ(dialogNamed(QStringLiteral("happyHourDialog")), d) << typed;
        auto* error = d->findChild<QLabel*>(QStringLiteral("hhPctError"));
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->isVisible()) << typed;
        EXPECT_EQ(error->text(), QString::fromUtf8(words)) << typed;
        // The cursor has to be back in the percentage after the click on Save, so the entry can be
        // corrected at once.
        EXPECT_EQ(d->focusWidget(), pct) << typed;
        // Drained before the read, so that a write started by the click would show up in the
        // stored value instead of arriving after the check.
        drain(*db);
        EXPECT_EQ(sqlite("SELECT value FROM settings WHERE key = 'happy_hour'"), running) << typed;
    }
    // "Turn off" does not read the field.
    press(d, "hhTurnOff");
    EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT value FROM settings WHERE key = 'happy_hour'") == ""; }));
}

// Starts with no happy hour stored, so the dialog proposes 17:00 to 19:00 on all seven days at 20
// %. The second opening shows that it then reads what was saved.
TEST_F(ServiceScreensTest, TheHappyHourDialogOpensOnDefaultsSavesAndTurnsOffFromTheFloor) {
    auto floor = openFloor();
    floor->menuEntry(QStringLiteral("happy"))->trigger();
    QDialog* d = dialogNamed(QStringLiteral("happyHourDialog"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QTimeEdit*>(QStringLiteral("hhFrom"))->time(), QTime(17, 0));
    EXPECT_EQ(d->findChild<QTimeEdit*>(QStringLiteral("hhTo"))->time(), QTime(19, 0));
    for (int day = 1; day <= 7; ++day)
        EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("hhDay%1").arg(day))->isChecked()) << day;
    // Day 1 is Monday in QLocale's numbering, and the button takes its short name from the locale.
    EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("hhDay1"))->text(), QLocale().dayName(1, QLocale::ShortFormat));
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("hhPct"))->text(), "20");
    // With no happy hour running there is nothing to turn off, and the button does not exist at
    // all. The second opening, after the save, relies on finding it.
    EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("hhTurnOff")));
    // 90 is the highest percentage accepted, and it differs from the proposed 20, so the later
    // check can't pass on the default.
    d->findChild<QLineEdit*>(QStringLiteral("hhPct"))->setText(QStringLiteral("90"));
    screenshot(d, QStringLiteral("restaurant-happy-hour-en"));
    press(d, "dialogOk");
    // Waits on the scope's setting rather than the database, and asserts that it parses, because
    // the next line dereferences the result without a check.
    ASSERT_TRUE(waitUntil([&] { return HappyHour::parse(scope->setting(happyHourSettingKey)).has_value(); }));
    EXPECT_EQ(HappyHour::parse(scope->setting(happyHourSettingKey))->pct, 90);

    floor->menuEntry(QStringLiteral("happy"))->trigger();
    d = dialogNamed(QStringLiteral("happyHourDialog"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("hhPct"))->text(), "90");
    press(d, "hhTurnOff");
    EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT value FROM settings WHERE key = 'happy_hour'") == ""; }));
    // The store and the scope's own view of the setting are awaited one by one, since the change
    // may reach them at different moments.
    EXPECT_TRUE(waitUntil([&] { return scope->setting(happyHourSettingKey).isEmpty(); }));
}

TEST_F(ServiceScreensTest, TheBannerShowsWhileTheHappyHourRunsAndGoesWithTheMinuteTick) {
    // An hour after the start and an hour before the end. It is set before the floor is built, so
    // that the banner is due from the floor's first look at the clock.
    setLocalClock(18, 0);
    setSetting(happyHourSettingKey, QStringLiteral(R"({"from":"17:00","to":"19:00","pct":20,"days":[1,2,3,4,5,6,7]})"));
    table(QStringLiteral("T1"));
    auto floor = openFloor();
    ASSERT_TRUE(waitUntil([&] { return floor->happyHourBanner()->isVisible(); }));
    EXPECT_EQ(floor->happyHourBanner()->text(), QString::fromUtf8("Happy hour: −20% until 19:00"));
    screenshot(floor.get(), QStringLiteral("restaurant-banner-en"));
    // One minute past the end. Moving the clock notifies nobody, so the banner can go only when
    // the floor looks at the time again, which the tick makes it do.
    setLocalClock(19, 1);
    floor->tick();  // the floor's minute tick: nothing in the settings changed
    EXPECT_FALSE(floor->happyHourBanner()->isVisible());
    // The words are emptied too, so a hidden banner does not keep an offer that is over.
    EXPECT_EQ(floor->happyHourBanner()->text(), "");
}

// One delivery is tried with a name of spaces and given up, a second is saved and followed to its
// order screen and out of the door. The fee typed there must become the one proposed next.
TEST_F(ServiceScreensTest, ADeliveryKeepsItsFeeForTheNextOneAndABlankNameCreatesNothing) {
    auto floor = openFloor();
    floor->newDeliveryButton()->click();
    QDialog* d = dialogNamed(QStringLiteral("deliveryForm"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "New delivery");
    EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("deliveryFee"))->amount(), 0);
    d->findChild<QLineEdit*>(QStringLiteral("deliveryName"))->setText(QStringLiteral("   "));
    // Watches the dialog so that its closing can be noticed: the raw pointer would still look
    // valid after the dialog was destroyed.
    const QPointer<QDialog> blank(d);
    d->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    drain(*db);
    EXPECT_EQ(sqlite("SELECT count(*) FROM orders"), "0");
    EXPECT_FALSE(floor->orderScreen());
    ASSERT_TRUE(blank) << "closed with nothing saved and no word";
    press(d, "dialogCancel");

    floor->newDeliveryButton()->click();
    d = dialogNamed(QStringLiteral("deliveryForm"));
    ASSERT_TRUE(d);
    // The spaces around the name are there to be trimmed: the stored row below is expected without
    // them.
    d->findChild<QLineEdit*>(QStringLiteral("deliveryName"))->setText(QStringLiteral(" Karim "));
    d->findChild<QLineEdit*>(QStringLiteral("deliveryPhone"))->setText(QStringLiteral("0550 12 34 56"));
    d->findChild<QPlainTextEdit*>(QStringLiteral("deliveryAddress"))->setPlainText(QStringLiteral("12 rue Didouche"));
    // Amounts are held in hundredths, so the 300 typed here is stored as 30000, both on the order
    // and in the setting for the next delivery.
    d->findChild<MoneyField*>(QStringLiteral("deliveryFee"))->setText(QStringLiteral("300"));
    screenshot(d, QStringLiteral("restaurant-delivery-form-en"));
    press(d, "dialogOk");
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT value FROM settings WHERE key = 'delivery_fee'") == "30000"; }));
    EXPECT_EQ(sqlite("SELECT kind || '|' || customer_name || '|' || delivery_fee || '|' || delivery_status FROM orders"),
              "delivery|Karim|30000|new");
    OrderScreen* screen = floor->orderScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->order().has_value(); }));
    // Loading the order must not have replaced the screen, or the pointer used from here on would
    // be stale.
    ASSERT_EQ(floor->orderScreen(), screen);
    ASSERT_TRUE(screen->onTheWayButton());
    // isVisibleTo asks whether the button would show if the screen does, so the answer does not
    // depend on the windows around it. Once the status is "on_the_way" the button has done its
    // work and must hide.
    EXPECT_TRUE(screen->onTheWayButton()->isVisibleTo(screen));
    screen->onTheWayButton()->click();
    EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT delivery_status FROM orders") == "on_the_way"; }));
    EXPECT_TRUE(waitUntil([&] { return !screen->onTheWayButton()->isVisibleTo(screen); }));

    // The proposed fee is read from the scope's setting, so that has to catch up with the database
    // first.
    ASSERT_TRUE(waitUntil([&] { return scope->setting(deliveryFeeSettingKey) == "30000"; }));
    EXPECT_EQ(proposedDeliveryFee(scope.get()), 30000);
    // A stored fee that is no whole number of hundredths is dropped and 0 is proposed; it is
    // neither rounded nor cut to 3.
    setSetting(deliveryFeeSettingKey, QStringLiteral("3.5"));
    EXPECT_EQ(proposedDeliveryFee(scope.get()), 0);
}

// A delivery or a booking saved with a blank name closed as if done, stored nothing and said
// nothing. The form now stays open on what was typed and says the name is required.
TEST_F(ServiceScreensTest, ABlankNameKeepsTheDeliveryAndTheBookingFormOpenWithWords) {
    auto floor = openFloor();
    // Both forms go through the same steps, so each entry gives the way to open one, its object
    // names and a count of what it would have stored.
    const struct {
        std::function<void()> open;
        const char* dialog;
        const char* name;
        const char* stored;
    } forms[] = {
        {[&] { floor->newDeliveryButton()->click(); }, "deliveryForm", "deliveryName", "SELECT count(*) FROM orders"},
        {[&] { showReservationForm(floor.get(), scope.get()); }, "reservationForm", "resName",
         "SELECT count(*) FROM reservations"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.dialog);
        form.open();
        QDialog* d = dialogNamed(QString::fromLatin1(form.dialog));
        ASSERT_TRUE(d);
        const QPointer<QDialog> open(d);
        auto* name = d->findChild<QLineEdit*>(QString::fromLatin1(form.name));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("  "));
        // Saves with the Return key from inside the field, where other tests click the button:
        // both ways must refuse the blank name.
        QTest::keyClick(name, Qt::Key_Return);
        QTest::qWait(50);
        drain(*db);
        EXPECT_EQ(sqlite(form.stored), "0");
        // Fatal, because everything after it reads the dialog through the raw pointer.
        ASSERT_TRUE(open) << "closed with nothing saved and no word";
        QLabel* error = d->findChild<QLabel*>(QString::fromLatin1(form.name) + QStringLiteral("Error"));
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), "This field is required");
        // The form grows by its words, as far as the window lets it: every field shows whole, none
        // cut under a scroll bar (the booking's Note was, with 100 px of the window free).
        QApplication::processEvents();
        // The error words raise the height the form needs, and the window follows a little later.
        // The result of this wait is not checked, because the checks below measure what it leads
        // to.
        waitUntil([&] { return d->height() >= d->minimumSizeHint().height(); });
        QApplication::processEvents();
        for (const QScrollArea* area : d->findChildren<QScrollArea*>())
            EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << "the form scrolls in a window with room for it";
        // Measures how much of each text field can really be seen. Its rectangle, in the dialog's
        // coordinates, is cut down by that of every parent on the way up; what is left must be the
        // full size. A field 30 px high whose scroll area ends 10 px into it would leave 10 and
        // fail.
        for (QWidget* field : d->findChildren<QWidget*>()) {
            if (!field->isVisible() || !(qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field))) continue;
            QRect shown(field->mapTo(d, QPoint(0, 0)), field->size());
            for (QWidget* p = field->parentWidget(); p && p != d; p = p->parentWidget())
                shown = shown.intersected(QRect(p->mapTo(d, QPoint(0, 0)), p->size()));
            EXPECT_EQ(shown.size(), field->size()) << field->objectName().toStdString() << " is cut";
        }
        // The form may grow for its words, but not past the height of the floor window it was
        // opened over.
        EXPECT_LE(d->frameGeometry().height(), floor->height());
        press(d, "dialogCancel");
    }
}

TEST_F(ServiceScreensTest, TheDeliverySlipLeavesOutAZeroFeeAndTotalsTheItems) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 80000);
    const QString id = await(service().openDelivery(QStringLiteral("Karim"), QStringLiteral("0550"), std::nullopt, 0,
                                                    std::nullopt));
    await(service().addItem(id, pizza));
    await(service().addItem(id, pizza));
    // openOrder gives null until the order reaches the scope's list, hence the test before the
    // total is read. Two pizzas at 80000 make 160000.
    ASSERT_TRUE(ordersShow([&](const auto&) { return openOrder(id) && openOrder(id)->total() == 160000; }));
    QWidget host;
    host.show();
    await(printDeliverySlip(&host, scope.get(), *openOrder(id)));
    ASSERT_TRUE(waitUntil([&] { return !printing->asked.empty(); }));
    const QString text = pdfText(printing->asked.back().pdf);
    EXPECT_FALSE(text.contains("Delivery fee")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total")) << text.toStdString();
    // The total is the items' alone: "Total" then the amount, spaces aside.
    const auto bare = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("[\\s\\x{a0}\\x{202f}\\x{2066}-\\x{2069}]"))); };
    EXPECT_TRUE(bare(text).contains("Total" + bare(formatMoney(160000)))) << text.toStdString();
    EXPECT_TRUE(text.contains("Pizza"));

    // A copy with a fee set in memory only, so the stored order keeps its fee of zero. The rows
    // are then customer, phone, fee and total: no address was given, so none is listed, and the
    // total is 160000 + 30000 = 190000.
    db::Order withFee = openOrder(id)->order;
    withFee.deliveryFee = 30000;
    const auto rows = deliveryRows(L(Lang::En), withFee, 160000);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::make_pair(QStringLiteral("Customer"), QStringLiteral("Karim")));
    EXPECT_EQ(rows[1].first, "Phone");
    EXPECT_EQ(rows[2], std::make_pair(QStringLiteral("Delivery fee"), formatMoney(30000)));
    EXPECT_EQ(rows[3], std::make_pair(QStringLiteral("Total"), formatMoney(190000)));
    // A status that is empty, missing or unknown reads the same as "new", so a delivery always has
    // a label that asks for work rather than a blank.
    for (const char* status : {"new", "", "weird"})
        EXPECT_EQ(deliveryStatusLabel(L(Lang::En), QString::fromLatin1(status)), "To prepare");
    EXPECT_EQ(deliveryStatusLabel(L(Lang::En), std::nullopt), "To prepare");
    EXPECT_EQ(deliveryStatusLabel(L(Lang::Fr), QStringLiteral("on_the_way")), "En route");
}

TEST_F(ServiceScreensTest, EditingADeliveryFromItsOrderScreenKeepsTheFeeForNextTimeAndAFailedSlipSaysSo) {
    // Opened with no phone or address and a fee of 10000, which is not the fee typed later, so the
    // form is seen to read the order and the save to change it.
    const QString id = await(service().openDelivery(QStringLiteral("Karim"), std::nullopt, std::nullopt, 10000,
                                                    std::nullopt));
    ASSERT_TRUE(ordersShow([&](const auto&) { return openOrder(id) != nullptr; }));
    auto floor = openFloor();
    OrderScreen* screen = floor->openOrderScreen(id);
    ASSERT_TRUE(waitUntil([&] { return screen->order().has_value(); }));
    EXPECT_TRUE(screen->deliveryEditButton()->isVisibleTo(screen));
    screen->deliveryEditButton()->click();
    QDialog* d = dialogNamed(QStringLiteral("deliveryForm"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Delivery");
    EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("deliveryFee"))->amount(), 10000);
    EXPECT_FALSE(screen->deliveryEditButton()->isEnabled());  // busy while the form is open
    d->findChild<MoneyField*>(QStringLiteral("deliveryFee"))->setText(QStringLiteral("250"));
    // An address of spaces is stored as NULL and not as blanks. ifnull turns it into "none", since
    // joining a NULL with || would make the whole line NULL.
    d->findChild<QPlainTextEdit*>(QStringLiteral("deliveryAddress"))->setPlainText(QStringLiteral("  "));
    press(d, "dialogOk");
    EXPECT_TRUE(waitUntil([&] {
        return sqlite("SELECT delivery_fee || '|' || ifnull(address, 'none') || '|' || delivery_status FROM orders "
                      "WHERE id = '" + id + "'") == "25000|none|new";
    }));
    // Editing an existing delivery also sets the fee proposed for the next one, as creating one
    // does.
    EXPECT_TRUE(waitUntil([&] { return proposedDeliveryFee(scope.get()) == 25000; }));
    // Free again once the form's save came back to the screen (the store may show it first).
    EXPECT_TRUE(waitUntil([&] { return screen->deliveryEditButton()->isEnabled(); }));

    // Makes the fixture's printing fail. The slip button must then come back to life, or one
    // failed print would block every later try from this screen.
    printing->failDialog = true;
    screen->deliverySlipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Printing failed"; }));
    EXPECT_TRUE(waitUntil([&] { return screen->deliverySlipButton()->isEnabled(); }));
}

// Fault: the delivery form open while the order's details were replaced underneath (a restore, a
// replicated change) wrote the customer, phone, address and fee it had read over them. Its save now
// checks what it writes, and only that: items added, sent or the order sent on its way meanwhile
// (the order's row moves on with them) still let it save.
TEST_F(ServiceScreensTest, TheDeliveryFormSavesOverNewItemsButNeverOverDetailsReplacedMeanwhile) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 80000);
    const QString message = QStringLiteral(
        "These details changed meanwhile (a restore or another PC). The stored values are shown again: check "
        "them, then save.");
    // As replication applies another PC's row: written whole, with its later updated_at.
    const auto replicated = [&](const QString& id, db::OrdersCompanion other) {
        await(db->transaction([id, other](db::Session& s) mutable {
            // Ten minutes later than the time on the row itself, so the change counts as newer
            // than what the open form has read.
            other.updatedAt = s.orders().byId(id)->updatedAt.addSecs(600);
            s.orders().update(other, QStringLiteral("\"id\" = ?"), {id});
        }));
    };
    // The four details the form writes, then the status it leaves alone. ifnull keeps the line
    // whole when the phone or address is NULL.
    const auto stored = [&](const QString& id) {
        return sqlite("SELECT customer_name || '|' || ifnull(phone, '-') || '|' || ifnull(address, '-') || '|' || "
                      "delivery_fee || '|' || delivery_status FROM orders WHERE id = '" + id + "'");
    };
    struct Case {
        const char* name;
        std::function<void(const QString& id)> meanwhile;
        const char* refusedWith;  // what the store holds after a refused save; none when it saves
    };
    // In the first two cases the customer, phone, address and fee stay as the form read them, so
    // its save goes through. In the last two one or more of them differ, and the save must be
    // refused with the replaced values left in place.
    const std::vector<Case> cases = {
        {"items added and sent",
         [&](const QString& id) {
             // Leaves the order with an item already sent and another added after it, so its lines
             // have changed in two ways while the form was open.
             await(service().addItem(id, pizza));
             await(service().sendToKitchen(id));
             await(service().addItem(id, pizza));
         },
         nullptr},
        {"sent on its way from another PC",
         [&](const QString& id) {
             db::OrdersCompanion other;
             other.deliveryStatus = std::optional<QString>(QStringLiteral("on_the_way"));
             replicated(id, other);
         },
         nullptr},
        {"phone and address replaced",
         [&](const QString& id) {
             db::OrdersCompanion other;
             other.phone = std::optional<QString>(QStringLiteral("0661 00 00 00"));
             other.address = std::optional<QString>(QStringLiteral("5 rue Larbi"));
             replicated(id, other);
         },
         "Karim|0661 00 00 00|5 rue Larbi|10000|new"},
        {"fee replaced", [&](const QString& id) {
             db::OrdersCompanion other;
             other.deliveryFee = 40000;
             replicated(id, other);
         },
         "Karim|0550|12 rue Didouche|40000|new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both refused cases wait for the same message. A toast still up from the case before
        // would satisfy the wait before this case had shown anything.
        if (Toast* t = Toast::current()) t->dismiss();
        const QString id = await(service().openDelivery(QStringLiteral("Karim"), QStringLiteral("0550"),
                                                        QStringLiteral("12 rue Didouche"), 10000, std::nullopt));
        ASSERT_TRUE(ordersShow([&](const auto&) { return openOrder(id) != nullptr; }));
        auto floor = openFloor();
        OrderScreen* screen = floor->openOrderScreen(id);
        ASSERT_TRUE(waitUntil([&] { return screen->order().has_value(); }));
        screen->deliveryEditButton()->click();
        QDialog* d = dialogNamed(QStringLiteral("deliveryForm"));
        ASSERT_TRUE(d);
        // Only the name is changed, so it tells whether the form's save was written, while the
        // other columns show whose values are in the store.
        d->findChild<QLineEdit*>(QStringLiteral("deliveryName"))->setText(QStringLiteral("Karim B"));
        c.meanwhile(id);
        drain(*db);
        // Read after the change from outside and before the save, so that it is what a refused
        // save has to leave untouched.
        const QString before = stored(id);
        // The dialog closes in the refused cases too; a new one opens afterwards, which is why it
        // is looked up again further down.
        press(d, "dialogOk");
        if (!c.refusedWith) {
            // Stops before the status, which differs between the saving cases: "new" in one and
            // "on_the_way" in the other.
            EXPECT_TRUE(waitUntil([&] { return stored(id).startsWith(QStringLiteral("Karim B|0550|12 rue Didouche|10000|")); }))
                << stored(id).toStdString();
            EXPECT_TRUE(waitUntil([&] { return screen->deliveryEditButton()->isEnabled(); }));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return toastText() == message; })) << toastText().toStdString();
        EXPECT_EQ(stored(id), before);
        EXPECT_EQ(stored(id), QString::fromLatin1(c.refusedWith));
        // The form opens again on the stored details; saved from there, it writes.
        d = dialogNamed(QStringLiteral("deliveryForm"));
        ASSERT_TRUE(d);
        // Splits the expected row to check the form field by field: the parts are name, phone,
        // address, fee in hundredths and status, and the status has no field to compare.
        const QStringList parts = QString::fromLatin1(c.refusedWith).split(QLatin1Char('|'));
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("deliveryName"))->text(), parts[0]);
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("deliveryPhone"))->text(), parts[1]);
        EXPECT_EQ(d->findChild<QPlainTextEdit*>(QStringLiteral("deliveryAddress"))->toPlainText(), parts[2]);
        EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("deliveryFee"))->amount(), parts[3].toLongLong());
        EXPECT_FALSE(screen->deliveryEditButton()->isEnabled());  // still busy: the form is open again
        d->findChild<QLineEdit*>(QStringLiteral("deliveryName"))->setText(QStringLiteral("Karim B"));
        press(d, "dialogOk");
        // The expected row with its name changed: mid(5) drops the five letters of the old name
        // and keeps the rest from the first "|" on. The second save must write over the replaced
        // details without being refused again.
        EXPECT_TRUE(waitUntil([&] { return stored(id) == QStringLiteral("Karim B") + QString::fromLatin1(c.refusedWith).mid(5); }))
            << stored(id).toStdString();
        EXPECT_TRUE(waitUntil([&] { return screen->deliveryEditButton()->isEnabled(); }));
    }
}

// The delivery form open in English takes French when the language changes: its title, the
// labels of its fields and its buttons, with what was typed kept.
TEST_F(ServiceScreensTest, TheDeliveryFormFollowsTheLanguageAndKeepsWhatWasTyped) {
    auto floor = openFloor();
    floor->newDeliveryButton()->click();
    QDialog* d = dialogNamed(QStringLiteral("deliveryForm"));
    ASSERT_TRUE(d);
    d->findChild<QLineEdit*>(QStringLiteral("deliveryName"))->setText(QStringLiteral("Karim"));
    d->findChild<MoneyField*>(QStringLiteral("deliveryFee"))->setText(QStringLiteral("300"));
    // Gathers the title and the visible labels and buttons afresh at each call, so the same helper
    // reads the form before and after the language changes. It keeps the raw dialog pointer and is
    // of use only while the form is open.
    const auto shown = [d] {
        QStringList texts{d->windowTitle()};
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) texts << l->text();
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->isVisible()) texts << b->text();
        return texts;
    };
    EXPECT_TRUE(shown().contains("New delivery"));
    EXPECT_TRUE(shown().contains("Delivery fee"));
    applyLanguage(Lang::Fr);
    // French runs left to right like English, so the direction alone would not show that the
    // change is done; the missing English label does.
    EXPECT_TRUE(waitUntil([&] { return d->layoutDirection() == Qt::LeftToRight && !shown().contains("Delivery fee"); }));
    for (const char* english : {"New delivery", "Customer", "Phone", "Address", "Delivery fee", "Save", "Cancel"})
        EXPECT_FALSE(shown().contains(QString::fromUtf8(english))) << english;
    // Compared with the text table rather than a fixed French phrase, so a better translation does
    // not break the test.
    EXPECT_EQ(d->windowTitle(), currentL()(texts::rest::newDelivery));
    EXPECT_TRUE(shown().contains(currentL()(texts::rest::deliveryFee)));
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("deliveryName"))->text(), "Karim");
    EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("deliveryFee"))->amount(), 30000);
    // Puts English back before the test ends, and waits until the open form has followed.
    applyLanguage(Lang::En);
    EXPECT_TRUE(waitUntil([&] { return shown().contains("Delivery fee"); }));
}

// Fault: a table's seats or a booking's guests of "99999999999999999999999" were stored as
// 9 223 372 036 854 775 807 without a word, and the guests badge showed a clipped "03685". Both
// forms now say the bound at the field, as the money and quantity fields say "Value too large",
// and stay open with nothing saved; the bound itself is saved.
TEST_F(ServiceScreensTest, SeatsOrGuestsPastWhatADiningRoomHoldsAreSaidAtTheField) {
    auto floor = openFloor();
    // The first index of the words below follows the order of this list, and the second follows
    // the languages array. Both have to be kept in step when a form or a language is added.
    const std::vector<CountForm> forms = countForms(floor.get());
    // The words per form, in English, French and Arabic.
    const char* words[2][3] = {
        {"Value too large for \u201CSeats\u201D: at most\u00A0\u20661\u00A0000\u2069.",
         "Valeur trop grande pour « Places » : au plus\u00A0\u20661\u00A0000\u2069.",
         "قيمة كبيرة جدًا في «المقاعد»: الحد الأقصى\u00A0\u20661\u00A0000\u2069."},
        {"Value too large for \u201CGuests\u201D: at most\u00A0\u20661\u00A0000\u2069.",
         "Valeur trop grande pour « Personnes » : au plus\u00A0\u20661\u00A0000\u2069.",
         "قيمة كبيرة جدًا في «عدد الأشخاص»: الحد الأقصى\u00A0\u20661\u00A0000\u2069."},
    };
    const Lang languages[] = {Lang::En, Lang::Fr, Lang::Ar};
    for (size_t f = 0; f < forms.size(); ++f) {
        const CountForm& form = forms[f];
        SCOPED_TRACE(form.dialog);
        form.open();
        QDialog* d = dialogNamed(QString::fromLatin1(form.dialog));
        ASSERT_TRUE(d);
        // A name is filled in so that the count is the one thing left for the form to refuse.
        d->findChild<QLineEdit*>(QString::fromLatin1(form.name))->setText(QStringLiteral("Hall"));
        for (int i = 0; i < 3; ++i) {
            // The language is changed with the form already open, so the refusal has to be worded
            // in the language of the moment and not in the one the form was opened in.
            useLook(languages[i]);
            // One number far beyond 64 bits, one just past the bound of 1000, and the largest a
            // signed 64-bit integer holds. All three must get the same words, whether or not the
            // number could be read.
            for (const char* typed : {"99999999999999999999999", "1001", "9223372036854775807"})
                EXPECT_EQ(countRefused(d, form, typed), QString::fromUtf8(words[f][i])) << typed;
        }
        useLook(Lang::En);
        drain(*db);
        EXPECT_EQ(sqlite(form.saved), "");
        auto* count = d->findChild<QLineEdit*>(QString::fromLatin1(form.count));
        count->clear();
        // The bound itself is allowed: 1001 was refused above and 1000 is saved here.
        QTest::keyClicks(count, QStringLiteral("1000"));
        press(d, "dialogOk");
        EXPECT_TRUE(waitUntil([&] { return sqlite(form.saved) == "Hall|1000"; }));
    }
}

// Fault: seats or guests that were no whole number ("two", "2.5") closed the form and saved a
// made-up 4 seats or 2 guests, and "-3" seats were saved as they were. Both forms now say so
// under the field, in the view's language, and stay open with nothing saved; a count of 1 or more
// is saved.
TEST_F(ServiceScreensTest, SeatsOrGuestsThatAreNoCountAreSaidAndNothingIsSaved) {
    auto floor = openFloor();
    const struct {
        Lang lang;
        const char* words;
    } languages[] = {
        {Lang::En, "Enter a whole number above 0"},
        {Lang::Fr, "Entrez un nombre entier supérieur à 0"},
        {Lang::Ar, "أدخل عددًا صحيحًا أكبر من 0"},
    };
    // Each form stays open through three languages and six entries each, then is saved once, so
    // the refusals must leave nothing behind that stops a good count.
    for (const CountForm& form : countForms(floor.get())) {
        SCOPED_TRACE(form.dialog);
        form.open();
        QDialog* d = dialogNamed(QString::fromLatin1(form.dialog));
        ASSERT_TRUE(d);
        d->findChild<QLineEdit*>(QString::fromLatin1(form.name))->setText(QStringLiteral("Terrace"));
        auto* count = d->findChild<QLineEdit*>(QString::fromLatin1(form.count));
        for (const auto& [lang, words] : languages) {
            useLook(lang);
            // A word, a fraction, zero, a negative number, nothing, and a digit with a letter
            // after it. They share one message, so "4a" must not be taken as 4, nor an empty field
            // as some default.
            for (const char* typed : {"two", "2.5", "0", "-3", "", "4a"}) {
                EXPECT_EQ(countRefused(d, form, typed), QString::fromUtf8(words)) << typed;
                // The click on Save moves on to the button; the cursor has to return to the count.
                EXPECT_EQ(d->focusWidget(), count) << typed;
            }
        }
        useLook(Lang::En);
        drain(*db);
        EXPECT_EQ(sqlite(form.saved), "");
        count->clear();
        // The words of the last refusal must go as soon as the field changes, without waiting for
        // another Save.
        EXPECT_FALSE(d->findChild<QLabel*>(QString::fromLatin1(form.count) + QStringLiteral("Error"))->isVisible());
        // Six is neither of the proposed counts, so the saved row can only hold what was typed.
        QTest::keyClicks(count, QStringLiteral("6"));
        press(d, "dialogOk");
        EXPECT_TRUE(waitUntil([&] { return sqlite(form.saved) == "Terrace|6"; }));
    }
}

// Fault: the guests badge, a round of 40 px, showed a clipped "03685" of a count too wide for it.
// The badge is drawn as long as its number needs, whatever a booking holds: the bound the form
// takes, or a count another PC of an older version stored.
TEST_F(ServiceScreensTest, TheGuestsBadgeShowsItsWholeNumber) {
    const QDateTime at = platform.clock.addSecs(3600);
    await(service().saveReservation(std::nullopt, QStringLiteral("Wedding"), at, kMaxDiningCount, std::nullopt,
                                    std::nullopt, std::nullopt));
    // A minute later than the other booking, so it comes second in the list, which r[1] and the
    // rows below rely on. It is saved with a valid 2 and then changed by SQL to the largest 64-bit
    // value.
    await(service().saveReservation(std::nullopt, QStringLiteral("Older PC"), at.addSecs(60), 2, std::nullopt,
                                    std::nullopt, std::nullopt));
    await(db->execute(QStringLiteral("UPDATE reservations SET guests = 9223372036854775807 WHERE name = 'Older PC'")));
    // Waits for the number and not just for two rows: both bookings can be listed while the second
    // still has its 2 guests.
    ASSERT_TRUE(waitUntil([&] {
        const auto& r = scope->reservations().value();
        return r.size() == 2 && r[1].guests == std::numeric_limits<int64_t>::max();
    }));
    ReservationsScreen screen(scope.get(), [](const QString&) {});
    screen.resize(1280, 720);
    screen.show();
    ASSERT_EQ(screen.model()->rowCount(), 2);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (int row = 0; row < 2; ++row) {
            const QString guests = QString::number(screen.model()->reservationAt(row).guests);
            SCOPED_TRACE(guests.toStdString() + (direction == Qt::RightToLeft ? " rtl" : " ltr"));
            // The option is filled by hand, as a list view would do it. initFrom copies the
            // screen's own direction, so the wanted one has to be set after it. The height comes
            // from the delegate and the width is fixed at 900.
            QStyleOptionViewItem option;
            option.initFrom(&screen);
            option.direction = direction;
            option.font = screen.font();
            option.rect = QRect(0, 0, 900, screen.delegate()->sizeHint(option, screen.model()->index(row)).height());
            const QRect badge = screen.delegate()->badgeRect(option, row);
            // Records the texts painted on it with their positions instead of making a picture, so
            // the number can be looked for as one whole text.
            PaintedTextDevice device(option.rect.size());
            QPainter p(&device);
            screen.delegate()->paint(&p, option, screen.model()->index(row));
            // Painting has to be finished before the device is read, and before the painter
            // outlives its use of it.
            p.end();
            // The number is painted whole, inside its badge.
            QFont bold = option.font;
            bold.setBold(true);
            // Measured in bold, the weight the badge is expected to use; the plain font would give
            // a narrower number and a weaker check.
            const qreal width = QFontMetricsF(bold).horizontalAdvance(guests);
            const qreal left = device.leftOf(guests);
            // A negative position means the number was not painted as one text, so there is
            // nothing to compare with the badge.
            ASSERT_GE(left, 0);
            EXPECT_GE(left, badge.left());
            // QRect::right() is the last pixel inside, one less than the edge: a badge from 10
            // with a width of 40 has right() 49 and ends at 50.
            EXPECT_LE(left + width, badge.right() + 1);
        }
    }
}

TEST_F(ServiceScreensTest, AReservationOnADeletedTableReadsAnyTableAndKeepsItsTableWhenSavedUntouched) {
    const QString t = table(QStringLiteral("T9"));
    const QDateTime at = platform.clock.addSecs(3600);
    await(service().saveReservation(std::nullopt, QStringLiteral("Sara"), at, 4, QStringLiteral("0661"), std::nullopt, t));
    await(service().deleteTable(t));
    // The deleted table must be gone from the scope while the booking stays: deleting a table does
    // not delete its reservations.
    ASSERT_TRUE(waitUntil([&] { return scope->tables().value().empty() && scope->reservations().value().size() == 1; }));
    ReservationsScreen screen(scope.get(), [](const QString&) {});
    screen.resize(1280, 720);
    screen.show();
    ASSERT_EQ(screen.model()->rowCount(), 1);
    EXPECT_EQ(screen.model()->subtitle(L(Lang::En), 0),
              isolate(at.toLocalTime().toString("dd/MM HH:mm")) + " · Any table · " + isolate("0661"));
    EXPECT_FALSE(screen.model()->isPast(0));
    screen.edit(0);
    QDialog* d = dialogNamed(QStringLiteral("reservationForm"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Sara");
    // Entry 0 is "Any table". The deleted table is no longer offered, so the form falls back on it
    // without the user having chosen it.
    EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("resTable"))->currentIndex(), 0);
    d->findChild<QLineEdit*>(QStringLiteral("resGuests"))->setText(QStringLiteral("3"));
    press(d, "dialogOk");
    // Only the guests were edited, so the booking must keep the id of its deleted table. The "Any
    // table" on show must not be written by itself.
    EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT guests || '|' || table_id FROM reservations") == "3|" + t; }));

    // Choosing "Any table" again, though it is the entry shown, clears the deleted table.
    screen.edit(0);
    d = dialogNamed(QStringLiteral("reservationForm"));
    ASSERT_TRUE(d);
    auto* tables = d->findChild<QComboBox*>(QStringLiteral("resTable"));
    tables->showPopup();
    ASSERT_TRUE(waitUntil([&] { return tables->view()->isVisible(); }));
    // Chosen through the open list and the Return key, because entry 0 is already the current one:
    // setting it from code would change nothing and send no signal, while a choice made in the
    // list counts even when it is the same entry.
    tables->view()->setCurrentIndex(tables->model()->index(0, 0));
    QTest::keyClick(tables->view(), Qt::Key_Return);
    EXPECT_FALSE(tables->view()->isVisible());
    press(d, "dialogOk");
    EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT ifnull(table_id, 'none') FROM reservations") == "none"; }));

    // A new one: today at 20:00 for 2; a blank name saves nothing (the form stays open on it).
    screen.newButton()->click();
    d = dialogNamed(QStringLiteral("reservationForm"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "New reservation");
    EXPECT_EQ(d->findChild<QTimeEdit*>(QStringLiteral("resTime"))->time(), QTime(20, 0));
    // The earliest date offered is today by the program's clock, in local time.
    EXPECT_EQ(d->findChild<QDateEdit*>(QStringLiteral("resDate"))->minimumDate(),
              platform.clock.toLocalTime().date());
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("resGuests"))->text(), "2");
    screenshot(d, QStringLiteral("restaurant-reservation-form-en"));
    // Save with the proposed values and the name still empty. The form must be the same one
    // afterwards, and the count at the end must find just the first booking.
    d->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    drain(*db);
    EXPECT_EQ(dialogNamed(QStringLiteral("reservationForm")), d);
    press(d, "dialogCancel");
    EXPECT_EQ(sqlite("SELECT count(*) FROM reservations"), "1");
}

// A table deleted after the booking has no card on the floor: seating its guests opens no order on it.
TEST_F(ServiceScreensTest, SeatingAReservationWhoseTableWasDeletedOpensNoOrder) {
    signIn();
    const QString t = table(QStringLiteral("T7"));
    // Booked for ten minutes ago, and still listed: a past booking stays until it is dealt with.
    await(service().saveReservation(std::nullopt, QStringLiteral("Late"), platform.clock.addSecs(-600), 2, std::nullopt,
                                    std::nullopt, t));
    await(service().deleteTable(t));
    ASSERT_TRUE(waitUntil([&] { return scope->tables().value().empty() && scope->reservations().value().size() == 1; }));
    // Collects the order ids the screen hands over when seating opens an order. It must stay empty
    // here, although the booking itself becomes "seated".
    QStringList seated;
    ReservationsScreen screen(scope.get(), [&](const QString& id) { seated << id; });
    screen.resize(1280, 720);
    screen.show();
    ASSERT_EQ(screen.model()->rowCount(), 1);
    screen.seat(0);
    EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT status FROM reservations") == "seated"; }));
    EXPECT_EQ(sqlite("SELECT count(*) FROM orders"), "0");
    EXPECT_TRUE(seated.isEmpty());
}

TEST_F(ServiceScreensTest, SeatingWithoutATableOpensNoOrderAndWithATableOpensItsOrderScreen) {
    signIn();
    const QString t = table(QStringLiteral("T2"));
    // Ten minutes ago against twenty minutes ahead for the other booking, so the one without a
    // table is row 0 and is the past one.
    await(service().saveReservation(std::nullopt, QStringLiteral("Walk"), platform.clock.addSecs(-600), 3, std::nullopt,
                                    std::nullopt, std::nullopt));
    await(service().saveReservation(std::nullopt, QStringLiteral("Booked"), platform.clock.addSecs(1200), 5,
                                    std::nullopt, QStringLiteral("Window"), t));
    ASSERT_TRUE(waitUntil([&] { return scope->reservations().value().size() == 2; }));
    auto floor = openFloor();
    floor->reservationsButton()->click();
    ASSERT_TRUE(waitUntil([&] { return floor->reservationsPage() && floor->reservationsPage()->isVisible(); }));
    ReservationsScreen* page = floor->reservationsPage();
    ASSERT_EQ(page->model()->rowCount(), 2);
    EXPECT_TRUE(page->model()->isPast(0));
    screenshot(page, QStringLiteral("restaurant-reservations-en"));
    page->seat(0);
    EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT status FROM reservations WHERE name = 'Walk'") == "seated"; }));
    // The seated booking has to leave the list before the next call: row 0 must by then be the
    // booking with a table.
    ASSERT_TRUE(waitUntil([&] { return page->model()->rowCount() == 1; }));
    EXPECT_EQ(sqlite("SELECT count(*) FROM orders"), "0");
    EXPECT_FALSE(floor->orderScreen());
    page->seat(0);
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() != nullptr; }));
    // The order screen takes the place of the reservations page, so the page pointer is not to be
    // used after this.
    EXPECT_TRUE(waitUntil([&] { return floor->reservationsPage() == nullptr; }));
    // The order takes over the booking's table and its five guests, and it is the only order there
    // is.
    EXPECT_EQ(sqlite("SELECT table_id || '|' || guests FROM orders"), t + "|5");
    EXPECT_EQ(floor->orderScreen()->orderId(), sqlite("SELECT id FROM orders"));
}

TEST_F(ServiceScreensTest, TheTileListsTheEightOldestOpenOrdersWithLines) {
    const db::Product tea = dish(QStringLiteral("Tea"), 10000);
    const QString t = table(QStringLiteral("T1"));
    const QDateTime start = platform.clock;
    QStringList ids;
    // An hour back makes the order without lines the oldest of all, so it would head the tile if
    // lines were not asked for.
    platform.clock = start.addSecs(-3600);
    await(service().openOrder(std::nullopt, std::nullopt));  // no lines: never listed
    for (int i = 0; i < 10; ++i) {
        // Opens the orders from 50 minutes ago (i = 0) to 41 minutes ago (i = 9), one a minute.
        // Ten of them are too many for the tile, so the two newest must be left out.
        platform.clock = start.addSecs(-60 * (50 - i));
        const QString id = await(service().openOrder(i == 0 ? std::optional<QString>(t) : std::nullopt, std::nullopt));
        await(service().addItem(id, tea));
        ids << id;
    }
    // The clock returns to the start before the tile is built, as the ages are counted from it.
    platform.clock = start;
    // Eleven: the ten with a tea and the one without lines, which the scope does list.
    ASSERT_TRUE(ordersShow([](const auto& o) { return o.size() == 11; }));
    OpenTablesTile tile(scope.get());
    tile.resize(400, 600);
    tile.show();
    const QStringList rows = tile.rowTexts();
    ASSERT_EQ(rows.size(), 8);
    // Each row reads place, age and total. The eighth is i = 7, so 50 - 7 = 43 minutes.
    EXPECT_EQ(rows[0], "T1|50 min|10000");
    EXPECT_EQ(rows[1], "Take-away|49 min|10000");
    EXPECT_EQ(rows[7], "Take-away|43 min|10000");
    screenshot(&tile, QStringLiteral("restaurant-tile-en"));
}

TEST_F(ServiceScreensTest, TheWaiterReportCountsTodaysReceiptsAndNamesNobodyWithADash) {
    const db::Product soup = dish(QStringLiteral("Soup"), 1000);
    const db::User amine = signIn();
    // Opens an order at one time, then sells and marks it paid at another, moving the clock in
    // between and leaving it at the payment. The order gets no lines of its own, so the amount
    // reported has to come from the receipt.
    auto payOrder = [&](const std::optional<QString>& waiter, int64_t amount, const QDateTime& openedAt,
                        const QDateTime& paidAt) {
        platform.clock = openedAt;
        const QString o = await(service().openOrder(std::nullopt, waiter));
        platform.clock = paidAt;
        Sale sale;
        sale.cart = {CartLine{soup, 1000, amount, 0}};
        const db::Document doc = await(scope->shopService().checkout(sale));
        await(service().markPaid(o, doc.id));
        // The receipt dated at `paidAt` in the store's own format: that of an order stamped then.
        const QString stamp = await(service().openOrder(std::nullopt, std::nullopt));
        await(db->run([&](db::Session& s) {
            s.execute(QStringLiteral("UPDATE documents SET created_at = (SELECT created_at FROM orders WHERE id = ?) "
                                     "WHERE id = ?"),
                      {stamp, doc.id});
        }));
        // Cancelled, because it was opened just for its time stamp and has no receipt to be
        // counted.
        await(service().cancelOrder(stamp));
    };
    const QDate today = QDate::currentDate();
    const auto at = [](const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m), Qt::LocalTime).toUTC(); };
    // Opened yesterday evening by nobody, paid after midnight: today's.
    payOrder(std::nullopt, 700, at(today.addDays(-1), 23, 0), at(today, 0, 30));
    // The two receipts of the signed-in waiter today come to 3000 + 2000 = 5000 over two orders.
    // The 99900 of yesterday is large enough to stand out if the report took it in.
    payOrder(amine.id, 3000, at(today, 12, 0), at(today, 12, 40));
    payOrder(amine.id, 2000, at(today, 13, 0), at(today, 13, 30));
    payOrder(amine.id, 99900, at(today.addDays(-1), 12, 0), at(today.addDays(-1), 12, 30));  // yesterday
    // The last payment left the clock on yesterday, so it has to be moved to today before the
    // report is built.
    platform.clock = at(today, 14, 0);
    WaiterReport report(scope.get());
    report.show();
    ASSERT_TRUE(waitUntil([&] { return !report.isLoading(); }));
    EXPECT_EQ(report.rowTexts(), (QStringList{"Amine|2 orders|5000", QString::fromUtf8("—|1 orders|700")}));
    EXPECT_FALSE(report.emptyState()->isVisible());
}

TEST_F(ServiceScreensTest, AnEmptyDayShowsNothingToPrepareInTheWaiterReport) {
    WaiterReport report(scope.get());
    report.show();
    // Loading has to be over first: until then an empty list would not yet mean an empty day.
    ASSERT_TRUE(waitUntil([&] { return !report.isLoading(); }));
    EXPECT_TRUE(report.emptyState()->isVisible());
    EXPECT_TRUE(report.rowTexts().isEmpty());
}

}  // namespace
}  // namespace vantrel::test
