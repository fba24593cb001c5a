// The settings typed in a field (the cashiers' discount limit, the receipt footer, the text at the
// bottom of invoices) are stored when the typing ends, as a user ends it, and only whole: nothing
// typed on the way ("100" of "1000") is ever stored, a refused whole leaves the store as it was with
// the words under the field, and reopening the settings shows what the store holds.
#include "settings_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "core/db/app_database.h"
#include "core/db/tables/all_tables.h"
#include "core/module/vantrel_module.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "modules/settings/printing_section.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

// How a user ends his typing.
enum class End { Enter, FocusOut, LeaveSettings, CloseWindow, CloseGroup };

const char* endName(End end) {
    switch (end) {
    case End::Enter: return "Enter";
    case End::FocusOut: return "Tab to the next field";
    case End::LeaveSettings: return "leaving the settings";
    case End::CloseWindow: return "closing the window";
    case End::CloseGroup: return "closing the group";
    }
    return "";
}

class TypedSettingsTest : public SettingsTest {
protected:
    // The settings open on "Checkout & printing", the window active so that the focus moves as a
    // user moves it.
    void openCheckout() {
        open();
        group("checkout")->setExpanded(true);
        QApplication::processEvents();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }

    QLineEdit* discountField() const {
        return group("checkout")->findChild<QLineEdit*>(QStringLiteral("cashier_max_discount"));
    }
    QLabel* discountWords() const {
        return group("checkout")->findChild<QLabel*>(QStringLiteral("cashier_max_discountError"));
    }
    // The words under the discount field, "" when none shows.
    QString shownWords() const {
        QLabel* words = discountWords();
        return words && words->isVisible() ? words->text() : QString();
    }

    // `text` typed key by key into `field`, from the start (what it held selected and replaced).
    static void typeOver(QWidget* field, const QString& text) {
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    void endTyping(End end, QWidget* field) {
        switch (end) {
        case End::Enter: QTest::keyClick(field, Qt::Key_Return); break;
        case End::FocusOut: QTest::keyClick(field, Qt::Key_Tab); break;
        case End::LeaveSettings: screen.reset(); break;  // as the shell drops the screen for another
        case End::CloseWindow: screen->close(); break;
        case End::CloseGroup: group("checkout")->setExpanded(false); break;
        }
        drain(*db);
    }
};

// Fault: every key wrote the limit the text read so far, so "1000" stored the "100" typed on the
// way (a typo gave cashiers 100 % without approval while the screen said it was refused), "150"
// stored 15, "1-2" stored 1 and "5,5" stored 5.
TEST_F(TypedSettingsTest, TheDiscountLimitIsStoredWhenTheTypingEndsAndOnlyWhole) {
    signInAs(QStringLiteral("owner"));
    const QString key = QStringLiteral("cashier_max_discount");
    const char* above = "The rate cannot be above \u2066100\u00A0%\u2069.";
    const struct {
        const char* typed;
        const char* stored;  // after the typing ended
        const char* words;   // under the field then; "" for none
    } cases[] = {
        {"1000", "10", above},
        {"150", "10", above},
        {"1-2", "10", "Enter a whole number"},
        {"5,5", "10", "Enter a whole number"},
        {"-5", "10", "The rate cannot be negative."},
        {"19", "19", ""},
        {"0", "0", ""},
        {"100", "100", ""},
        {"25 %", "25", ""},
        {"", "10", ""},  // cleared: nothing written, the stored limit shown again
    };
    for (End end : {End::Enter, End::FocusOut, End::LeaveSettings, End::CloseWindow, End::CloseGroup}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(endName(end)) + ", typed \"" + c.typed + "\"");
            setSetting(key, QStringLiteral("10"));
            openCheckout();
            QLineEdit* field = discountField();
            ASSERT_TRUE(field);
            typeOver(field, QString::fromUtf8(c.typed));
            drain(*db);
            EXPECT_EQ(stored(key), QStringLiteral("10")) << "stored while typing";
            endTyping(end, field);
            EXPECT_EQ(stored(key), QString::fromUtf8(c.stored));
            if (screen && end != End::CloseWindow && end != End::CloseGroup) {
                // The field keeps what was typed (a cleared one shows the stored limit), with its words.
                EXPECT_EQ(field->text(), QString::fromUtf8(*c.typed ? c.typed : c.stored));
                EXPECT_EQ(shownWords(), QString::fromUtf8(c.words));
            }
            // Settings opened again show what the store holds.
            screen.reset();
            open();
            EXPECT_EQ(in<QLineEdit>("checkout", "cashier_max_discount")->text(), QString::fromUtf8(c.stored));
            EXPECT_EQ(shownWords(), QString());
            screen.reset();
        }
    }
}

// The refusals in the view's language, the store untouched.
TEST_F(TypedSettingsTest, ARefusedLimitIsSaidInTheViewsLanguageAndNotStored) {
    signInAs(QStringLiteral("owner"));
    const QString key = QStringLiteral("cashier_max_discount");
    const struct {
        Lang lang;
        const char* typed;
        const char* words;
    } cases[] = {
        {Lang::Fr, "1000", "Le taux ne peut pas dépasser \u2066100\u00A0%\u2069."},
        {Lang::Fr, "1-2", "Entrez un nombre entier"},
        {Lang::Fr, "5,5", "Entrez un nombre entier"},
        {Lang::Fr, "-5", "Le taux ne peut pas être négatif."},
        {Lang::Ar, "1000", "لا يمكن أن تتجاوز النسبة \u2066100\u00A0%\u2069."},
        {Lang::Ar, "150", "لا يمكن أن تتجاوز النسبة \u2066100\u00A0%\u2069."},
        {Lang::Ar, "1-2", "أدخل عددًا صحيحًا بلا كسور"},
        {Lang::Ar, "-5", "لا يمكن أن تكون النسبة سالبة."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        useLook(c.lang);
        setSetting(key, QStringLiteral("10"));
        openCheckout();
        typeOver(discountField(), QString::fromLatin1(c.typed));
        endTyping(End::Enter, discountField());
        EXPECT_EQ(shownWords(), QString::fromUtf8(c.words));
        EXPECT_EQ(stored(key), QStringLiteral("10"));
        screen.reset();
        EXPECT_EQ(stored(key), QStringLiteral("10"));  // not on leaving either
    }
    useLook(Lang::En);
}

// The texts printed on receipts and invoices: nothing of a sentence is stored while it is typed;
// the whole of it, trimmed, when the typing ends, however it ends.
TEST_F(TypedSettingsTest, TheReceiptAndInvoiceTextsAreStoredWholeWhenTheTypingEnds) {
    signInAs(QStringLiteral("owner"));
    const QString typed = QStringLiteral("  Thank you, see you soon!  ");
    const QString whole = QStringLiteral("Thank you, see you soon!");
    for (const char* key : {"receipt_footer", "invoice_notes"}) {
        for (End end : {End::FocusOut, End::LeaveSettings, End::CloseWindow, End::CloseGroup}) {
            SCOPED_TRACE(std::string(key) + ", " + endName(end));
            setSetting(QString::fromLatin1(key), QStringLiteral("Old"));
            openCheckout();
            auto* field = group("checkout")->findChild<QPlainTextEdit*>(QString::fromLatin1(key));
            ASSERT_TRUE(field);
            typeOver(field, typed);
            drain(*db);
            EXPECT_EQ(stored(QString::fromLatin1(key)), QStringLiteral("Old")) << "stored while typing";
            endTyping(end, field);
            EXPECT_EQ(stored(QString::fromLatin1(key)), whole);
            if (screen && end == End::FocusOut) {
                EXPECT_EQ(field->toPlainText(), typed);  // the blanks typed stay
            }
            screen.reset();
            open();
            auto* printing = in<PrintingSection>("checkout", "printingSection");
            EXPECT_EQ((std::string(key) == "receipt_footer" ? printing->footerField() : printing->notesField())->toPlainText(),
                      whole);
            screen.reset();
        }
    }
}

// In the program's own view: the typing in Settings ends when the user goes to another screen or
// signs out without leaving the field first; what was typed whole is stored, a refused text not.
TEST_F(TypedSettingsTest, GoingElsewhereOrSigningOutEndsTheTyping) {
    setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));  // no guided tour over the shell
    setSetting(QStringLiteral("cashier_max_discount"), QStringLiteral("10"));
    const db::User owner = signInAs(QStringLiteral("owner"));
    auto app = std::make_unique<VantrelApp>(scope.get());
    app->resize(1280, 720);
    app->show();
    ASSERT_TRUE(waitUntil([&] { return app->shell() != nullptr; }));
    const auto typeInSettings = [&](const QString& text) {
        app->router()->go(QStringLiteral("/settings"));
        SettingsScreen* settings = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (settings = app->findChild<SettingsScreen*>()) != nullptr; }));
        settings->group(QStringLiteral("checkout"))->setExpanded(true);
        QApplication::processEvents();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        auto* field = settings->findChild<QLineEdit*>(QStringLiteral("cashier_max_discount"));
        ASSERT_TRUE(field);
        typeOver(field, text);
    };
    const struct {
        const char* typed;
        bool signOut;  // else another screen
        const char* before;  // stored while the field still has the focus
        const char* after;   // once the settings are left
    } cases[] = {{"1000", false, "10", "10"}, {"25", false, "10", "25"}, {"150", true, "25", "25"}, {"30", true, "25", "30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.signOut ? ", signed out" : ", another screen"));
        if (!scope->session().value()) {
            scope->signIn(owner);
            ASSERT_TRUE(waitUntil([&] { return app->shell() != nullptr; }));
        }
        typeInSettings(QString::fromLatin1(c.typed));
        drain(*db);
        ASSERT_EQ(stored(QStringLiteral("cashier_max_discount")), QString::fromLatin1(c.before));
        if (c.signOut) scope->signOut();
        else app->router()->go(scope->activeModules().value().front()->route);
        drain(*db);  // the settings screen is dropped
        ASSERT_EQ(app->findChild<SettingsScreen*>(), nullptr);
        EXPECT_EQ(stored(QStringLiteral("cashier_max_discount")), QString::fromLatin1(c.after));
    }
}

// Another store opened from the settings while a limit is typed there: what was typed whole is
// stored in the store it was typed for, not lost and not in the new one.
TEST(TypedSettingsAcrossStores, OpeningAnotherStoreStoresTheTypingInItsOwnStore) {
    useLook(Lang::En);
    QTemporaryDir dir;
    FakePlatformServices platform;
    StoreHost host(StoreRegistry::load(dir.filePath(QStringLiteral("stores.json"))), dir.path());
    await(host.db().setSetting(QStringLiteral("tour_done"), QStringLiteral("1")));
    db::UsersCompanion rest;
    rest.role = QStringLiteral("owner");
    const db::User owner = await(host.db().table<db::UsersTable>().insertReturning(
        db::UsersCompanion::insert(QStringLiteral("Owner"), QStringLiteral("x"), rest)));
    const QString firstFile = host.db().filePath();
    const QString read = QStringLiteral("SELECT coalesce((SELECT value FROM settings WHERE key = 'cashier_max_discount'), "
                                        "'(absent)')");
    auto root = std::make_unique<StoreApp>(host, platform);
    root->resize(1280, 720);
    root->show();
    ASSERT_TRUE(waitUntil([&] { return root->app() && root->scope() && root->scope()->users().isLoaded(); }));
    AppScope* first = root->scope();
    first->signIn(owner);
    ASSERT_TRUE(waitUntil([&] { return root->app()->shell() != nullptr; }));
    root->app()->router()->go(QStringLiteral("/settings"));
    SettingsScreen* settings = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (settings = root->findChild<SettingsScreen*>()) != nullptr; }));
    settings->group(QStringLiteral("checkout"))->setExpanded(true);
    QApplication::processEvents();
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    auto* field = settings->findChild<QLineEdit*>(QStringLiteral("cashier_max_discount"));
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("25"));
    drain(host.db());
    EXPECT_EQ(sqliteTool(firstFile, read), QStringLiteral("(absent)"));  // still typing

    host.addAndSwitch(QStringLiteral("Annexe"));  // the view is rebuilt on the new store
    ASSERT_TRUE(waitUntil([&] { return root->scope() && root->scope() != first && root->app(); }));
    EXPECT_TRUE(waitUntil([&] { return sqliteTool(firstFile, read) == QStringLiteral("25"); }))
        << sqliteTool(firstFile, read).toStdString();
    EXPECT_EQ(sqliteTool(host.db().filePath(), read), QStringLiteral("(absent)"));
    root.reset();
    QApplication::processEvents();
}

}  // namespace
}  // namespace vantrel::test
