// A setting a panel writes in a transaction of its own (the company's details, the stamp duty rate,
// a role's right, a new pairing code of the main PC) asks in that transaction whether someone is
// signed in. Once the store counts nobody (the session ended there before the press reached it),
// the press stores nothing and the panel says why; signed in again, the same press is stored.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "modules/settings/settings_fixture.h"

namespace vantrel::test {
namespace {

TEST_F(SettingsTest, APanelsOwnWriteIsRefusedOnceTheStoreCountsNobody) {
    const db::User owner = signInAs(QStringLiteral("owner"));
    setSetting(QStringLiteral("sync_role"), QStringLiteral("hub"));
    setSetting(QStringLiteral("sync_code"), QStringLiteral("ABCD2345"));
    open();
    const struct {
        const char* what;
        const char* key;
        std::function<void()> prepare;  // what the user typed or unfolded before pressing
        std::function<void()> press;
    } cases[] = {
        {"the company's details", "company_name",
         [&] { in<QLineEdit>("business", "company_name")->setText(QStringLiteral("Épicerie Nour")); },
         [&] { group("business")->findChild<QPushButton*>(QStringLiteral("companySave"))->click(); }},
        {"the stamp duty rate", "stamp_rate_bp",
         [&] { in<QLineEdit>("business", "stamp_rate")->setText(QStringLiteral("2")); },
         [&] { group("business")->findChild<QPushButton*>(QStringLiteral("stampSave"))->click(); }},
        {"a role's right", "role_perms",
         [&] {
             in<QWidget>("users", "rolesSection");
             for (auto* head : group("users")->findChildren<QToolButton*>(QStringLiteral("roleHead")))
                 if (head->parentWidget()->property("role").toString() == QLatin1String("cashier")) head->click();
         },
         [&] {
             for (auto* row : group("users")->findChildren<QWidget*>(QStringLiteral("roleRow")))
                 if (row->property("role").toString() == QLatin1String("cashier"))
                     row->findChild<QCheckBox*>(QStringLiteral("right_changePrices"))->click();
         }},
        {"a new pairing code", "sync_code", [&] { in<QWidget>("data", "syncSection"); },
         [&] { click("hubNewCode"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        QApplication::processEvents();
        const QString before = stored(QString::fromLatin1(c.key));

        db->followSignedIn(std::nullopt);  // the session ended in the store's queue
        c.press();
        drain(*db);
        EXPECT_TRUE(waitUntil([] { return toastText().startsWith(QStringLiteral("No one is signed in")); }))
            << "said: " << toastText().toStdString();
        EXPECT_EQ(stored(QString::fromLatin1(c.key)), before) << "stored as nobody";
        if (Toast* t = Toast::current()) t->dismiss();

        db->followSignedIn(owner.id);  // signed in again: the same press goes through
        c.prepare();
        QApplication::processEvents();
        c.press();
        EXPECT_TRUE(waitUntil([&] { return stored(QString::fromLatin1(c.key)) != before; })) << "not stored once signed in";
        if (Toast* t = Toast::current()) t->dismiss();
    }
}

}  // namespace
}  // namespace vantrel::test
