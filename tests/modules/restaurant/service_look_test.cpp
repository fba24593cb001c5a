// The service screens in Arabic and French: the words are the language's, and with
// VANTREL_SCREENSHOT_DIR set the reservations, the forms, the happy-hour dialog, the banner and
// the tile are saved as pictures to look at.
#include "restaurant_fixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimeEdit>

#include "core/services/happy_hour.h"
#include "modules/restaurant/delivery_form.h"
#include "modules/restaurant/happy_hour_banner.h"
#include "modules/restaurant/happy_hour_dialog.h"
#include "modules/restaurant/open_tables_tile.h"
#include "modules/restaurant/reservations_model.h"
#include "modules/restaurant/reservations_screen.h"
#include "modules/restaurant/tables_screen.h"
#include "modules/restaurant/waiter_report.h"

namespace vantrel::test {
namespace {

// Sets up one evening of restaurant data, then shows each service screen and dialog over it, once
// in Arabic and once in French. The fixture's clock, settings, orders and reservations are filled
// first and waited for, as the screens read them through the shared scope. Each round switches the
// language before it builds any widget, checks a few words and times, takes a picture, and closes
// a dialog before opening the next. The floor screen stays alive through its round because the
// delivery, happy-hour and report dialogs are opened with it as their parent.
class ServiceLookTest : public RestaurantTest {
protected:
    // The loop ends in French, so English is set again here. TearDown also runs after a failed
    // ASSERT has left the test early, which a last line in the test body would not.
    void TearDown() override {
        RestaurantTest::TearDown();
        useLook(Lang::En);
    }
    // Polls the visible top-level windows until one bears the name. When the wait runs out the
    // result is null, so callers assert on it before using it.
    static QDialog* dialogNamed(const QString& name) {
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == name && d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    // Rejects the dialog, so nothing in it is saved, and waits until it is destroyed, so that a
    // later search by name cannot find the old one. The QPointer turns null on destruction, where
    // the raw pointer would dangle.
    static void closeDialog(QDialog* d) {
        QPointer<QDialog> closing(d);
        d->reject();
        waitUntil([&] { return closing.isNull(); });
    }
};

TEST_F(ServiceLookTest, TheServiceScreensInArabicAndFrench) {
    const QDateTime local = platform.clock.toLocalTime();
    // 18:00 local time lies inside the 17:00 to 19:00 happy hour set next, which runs on all seven
    // days, so the banner shows whatever weekday the clock is on.
    platform.clock = QDateTime(local.date(), QTime(18, 0), Qt::LocalTime).toUTC();
    setSetting(happyHourSettingKey, QStringLiteral(R"({"from":"17:00","to":"19:00","pct":20,"days":[1,2,3,4,5,6,7]})"));
    const db::Product tea = dish(QString::fromUtf8("Thé à la menthe"), 5000);
    const QString t1 = table(QStringLiteral("T1"));
    table(QString::fromUtf8("Terrasse du jardin"));
    const QString o = await(service().openOrder(t1, std::nullopt));
    await(service().addItem(o, tea));
    const QString d = await(service().openDelivery(QStringLiteral("Karim"), QStringLiteral("0550"),
                                                   QStringLiteral("12 rue Didouche"), 30000, std::nullopt));
    await(service().addItem(d, tea));
    // Twenty minutes before the clock, so 17:40 and already past. The other booking is at 20:00
    // without a table, which makes it row 1, the one expected to read "any table".
    await(service().saveReservation(std::nullopt, QString::fromUtf8("سارة بن علي"), platform.clock.addSecs(-1200), 4,
                                    QStringLiteral("0661 22 33 44"), QString::fromUtf8("Anniversaire"), t1));
    await(service().saveReservation(std::nullopt, QStringLiteral("Dupont"), platform.clock.addSecs(7200), 2,
                                    std::nullopt, std::nullopt, std::nullopt));
    // Both lists must have arrived before a screen is built, since the row counts are checked
    // without a further wait.
    ASSERT_TRUE(ordersShow([](const auto& all) { return all.size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return scope->reservations().value().size() == 2; }));

    struct Case {
        Lang lang;
        const char* code;
        const char* anyTable;
        const char* banner;
    };
    for (const Case c : {Case{Lang::Ar, "ar", "أي طاولة", "ساعة التخفيض: −"},
                         Case{Lang::Fr, "fr", "N'importe quelle table", "Happy hour : −20 % jusqu'à 19:00"}}) {
        useLook(c.lang);
        const QString suffix = QStringLiteral("-") + QString::fromLatin1(c.code);
        TablesScreen floor(scope.get());
        floor.resize(1280, 720);
        floor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&floor));
        // Only the start is compared: the Arabic words stop at the minus sign, before the figures,
        // while the French ones run to the closing time.
        EXPECT_TRUE(floor.happyHourBanner()->text().startsWith(QString::fromUtf8(c.banner)))
            << floor.happyHourBanner()->text().toStdString();
        screenshot(&floor, "restaurant-floor-banner" + suffix);

        ReservationsScreen reservations(scope.get(), [](const QString&) {});
        reservations.resize(1280, 720);
        reservations.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reservations));
        ASSERT_EQ(reservations.model()->rowCount(), 2);
        EXPECT_TRUE(reservations.model()->subtitle(L(c.lang), 1).contains(QString::fromUtf8(c.anyTable)));
        screenshot(&reservations, "restaurant-reservations" + suffix);
        reservations.edit(0);
        QDialog* form = dialogNamed(QStringLiteral("reservationForm"));
        ASSERT_TRUE(form);
        // The form must show local time: the booking is held as 17:40 local converted to UTC.
        EXPECT_EQ(form->findChild<QTimeEdit*>(QStringLiteral("resTime"))->time(),
                  reservations.model()->reservationAt(0).at.toLocalTime().time());
        screenshot(form, "restaurant-reservation-form" + suffix);
        closeDialog(form);

        showDeliveryForm(&floor, scope.get(), openOrder(d)->order);
        form = dialogNamed(QStringLiteral("deliveryForm"));
        ASSERT_TRUE(form);
        screenshot(form, "restaurant-delivery-form" + suffix);
        closeDialog(form);

        showHappyHourDialog(&floor, scope.get());
        form = dialogNamed(QStringLiteral("happyHourDialog"));
        ASSERT_TRUE(form);
        screenshot(form, "restaurant-happy-hour" + suffix);
        // The times read the same in every language.
        EXPECT_EQ(form->findChild<QTimeEdit*>(QStringLiteral("hhFrom"))->time(), QTime(17, 0));
        // Shown hour first in both directions (digits read left to right in Arabic too).
        EXPECT_EQ(form->findChild<QTimeEdit*>(QStringLiteral("hhFrom"))->findChild<QLineEdit*>()->text(),
                  "17:00");
        closeDialog(form);

        showWaiterReport(&floor, scope.get());
        form = dialogNamed(QStringLiteral("waiterReportDialog"));
        ASSERT_TRUE(form);
        // The report loads after it opens; a picture taken sooner would show it still loading.
        waitUntil([&] { return !form->findChild<WaiterReport*>()->isLoading(); });
        screenshot(form, "restaurant-waiter-report" + suffix);
        closeDialog(form);

        OpenTablesTile tile(scope.get());
        tile.resize(420, 360);
        tile.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
        // The table's order and the delivery hold one tea each, which gives the two rows.
        EXPECT_EQ(tile.rowTexts().size(), 2);
        screenshot(&tile, "restaurant-tile" + suffix);
    }
}

}  // namespace
}  // namespace vantrel::test
