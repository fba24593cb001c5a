// A new language reaches every open screen: each module's screen inside the real application view,
// and pages and dialogs open on top of them, opened in Arabic and switched to French, then to
// English, through the `lang` setting as the language buttons write it. After each switch no
// visible text is one of the old language's wordings (the wordings are read from the program's
// text tables), no Arabic letter is left after leaving Arabic, every window is mirrored, and what
// was typed and where a list was scrolled to stay.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <set>

#include "app/assist/global_search_dialog.h"
#include "app/assist/notices_sheet.h"
#include "app/root/store_app.h"
#include "app/sales/payment_dialog.h"
#include "app/users/approval_dialog.h"
#include "app/users/recovery_code_dialog.h"
#include "app/router/module_table.h"
#include "app/shell/app_shell.h"
#include "core/db/session.h"
#include "core/db/tables/jobs.h"
#include "core/db/tables/money_accounts.h"
#include "core/db/tables/orders.h"
#include "core/services/document_service.h"
#include "core/services/shop_service.h"
#include "frame_fixture.h"
#include "l10n/pos_texts.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/expenses/expense_form.h"
#include "modules/money/account_dialogs.h"
#include "modules/money/staff_dialogs.h"
#include "modules/parties/party_form.h"
#include "modules/parties/party_history.h"
#include "modules/parties/party_sheet.h"
#include "modules/parties/record_payment_dialog.h"
#include "modules/products/labels_dialog.h"
#include "modules/products/product_import_dialog.h"
#include "modules/restaurant/delivery_form.h"
#include "modules/restaurant/dish_note_dialog.h"
#include "modules/restaurant/happy_hour_dialog.h"
#include "modules/restaurant/restaurant_common.h"
#include "modules/restaurant/split_dialog.h"
#include "modules/restaurant/table_form.h"
#include "modules/settings/users/change_pin_dialog.h"
#include "modules/settings/users/roles_section.h"
#include "modules/settings/users/user_dialog.h"
#include "modules/workshop/job_dialog.h"
#include "modules/workshop/new_job_dialog.h"
#include "modules/restaurant/waiter_report.h"
#include "test_paths.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The wordings of every text of the program's tables, by language: `Text name{"ar", "en", "fr"}`
// read from the headers of src/l10n (adjacent literals joined, escapes undone).
struct Wordings {
    // Sets, so a wording used by several texts is held once. A wording spelled alike in two
    // languages is in both of their sets, and stale() counts on that to leave it alone.
    std::set<QString> ar, en, fr;
};

// Undoes the escapes of one literal's content: a backslash is dropped and the character after it
// kept, except that n becomes a line break. So \" gives a plain quote.
QString unescape(const QString& literal) {
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        // A backslash with nothing after it is copied as it stands, which keeps the read of the
        // next character inside the string.
        if (literal[i] == QLatin1Char('\\') && i + 1 < literal.size()) {
            // Stepping i here consumes the escaped character, so the second backslash of a pair
            // can't start an escape of its own: the three characters \\n give a backslash and an
            // n, not a line break.
            const QChar c = literal[++i];
            out += c == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : c;
        } else {
            out += literal[i];
        }
    }
    return out;
}

// Reads the headers on the first call and keeps the result for the rest of the process, so the
// repeated polling in stale() costs no file access. A text whose declaration the pattern doesn't
// match is left out of the sets, and its old wording then goes unnoticed unless it holds Arabic
// letters.
const Wordings& wordings() {
    static const Wordings w = [] {
        Wordings out;
        // One or more quoted literals in a row, with the white space after each, captured as a
        // single group. An escaped quote doesn't end a literal, because a backslash is matched
        // together with the character after it.
        const QString literal = QStringLiteral(R"re(((?:"(?:[^"\\]|\\.)*"\s*)+))re");
        // The three groups must follow in the order Arabic, English, French, with only commas and
        // white space between them and the closing brace right after the third. The captures 1, 2
        // and 3 used below depend on this order.
        const QRegularExpression text(QStringLiteral(R"(\bText\s+\w+\s*\{\s*)") + literal + QStringLiteral(R"(,\s*)") +
                                      literal + QStringLiteral(R"(,\s*)") + literal + QStringLiteral(R"(\})"));
        // Captures a literal's content without its quotes. The pattern contains a parenthesis
        // followed by a quote, which would end a plain raw string, hence the re delimiter.
        const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
        // Joins adjacent literals as the compiler would: "Sold " "out" becomes Sold out. Each
        // piece is unescaped before it is joined, so an escape can't run over from one literal
        // into the next.
        auto joined = [&](const QString& literals) {
            QString s;
            for (const auto& m : piece.globalMatch(literals)) s += unescape(m.captured(1));
            return s;
        };
        const QDir dir(QStringLiteral(VANTREL_L10N_DIR));
        // Headers directly in the folder only: entryList() doesn't go down into subfolders.
        for (const QString& name : dir.entryList({QStringLiteral("*.h")})) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString source = QString::fromUtf8(f.readAll());
            for (const auto& m : text.globalMatch(source)) {
                out.ar.insert(joined(m.captured(1)));
                out.en.insert(joined(m.captured(2)));
                out.fr.insert(joined(m.captured(3)));
            }
        }
        return out;
    }();
    return w;
}

// Without the marks that keep numbers and names in their direction.
QString bare(QString s) {
    // The left-to-right and right-to-left marks and the four isolate characters. They are
    // invisible, yet a text holding one would differ from the same wording in the tables. Trimming
    // afterwards turns a text of nothing but marks and spaces into an empty one, which
    // visibleTexts() skips.
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{2066}-\\x{2069}]"));
    return s.remove(marks).trimmed();
}

// isVisible() alone stays true for a widget scrolled out of its scroll area; the visible region is
// empty there, so such a widget is left out. The pointer must not be null.
bool isVisibleOnScreen(QWidget* w) { return w->isVisible() && !w->visibleRegion().isEmpty(); }

// Every text a user sees in the open windows, each with what it was found on.
QList<std::pair<QString, QString>> visibleTexts() {
    QList<std::pair<QString, QString>> out;
    // The place is written as class name, space, object name. stale() recognises the language
    // buttons by that space followed by the start of their name, so the two formats must change
    // together.
    auto add = [&](const QString& text, QObject* on) {
        const QString t = bare(text);
        if (!t.isEmpty()) out.append({t, QString::fromLatin1(on->metaObject()->className()) + QLatin1Char(' ') + on->objectName()});
    };
    // Dialogs are windows of their own, so the application's main window alone wouldn't be enough.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        // Window titles are read for dialogs only.
        if (qobject_cast<QDialog*>(window)) add(window->windowTitle(), window);
        // The search goes through all descendants, dialogs parented to this window included, so a
        // text in such a dialog is gathered twice. stale() removes the duplicates from its result.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!isVisibleOnScreen(w)) continue;
            if (auto* label = qobject_cast<QLabel*>(w)) add(label->text(), w);
            else if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text(), w);
            else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                // An empty field shows its placeholder, which is the program's wording. Once
                // something is typed the content belongs to the user and isn't compared with the
                // tables.
                if (edit->text().isEmpty()) add(edit->placeholderText(), w);
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) add(combo->currentText(), w);
            else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                // The texts of all tabs are taken, not just that of the current one.
                for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i), w);
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title(), w);
            else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
                // The rows in sight: what the model gives them to show.
                const QRect seen = view->viewport()->rect();
                // At most the first 200 rows are looked at, which bounds the work done on each
                // poll. Of these only the ones whose rectangle meets the viewport count, and only
                // by the display text of column 0.
                for (int r = 0; r < std::min(view->model()->rowCount(), 200); ++r) {
                    const QModelIndex i = view->model()->index(r, 0);
                    if (view->visualRect(i).intersects(seen)) add(i.data(Qt::DisplayRole).toString(), w);
                }
            }
        }
    }
    return out;
}

// The store's own words, shown as they were stored whatever the language (the money accounts a
// new store starts with are named in French).
std::set<QString>& storeData() {
    // One set for the whole process: what a test adds stays for the tests after it, and adding a
    // name again changes nothing. stale() exempts a text only if all of it equals an entry, not if
    // it merely contains one.
    static std::set<QString> data;
    return data;
}

// The texts still in `from` after a switch to `to`: a wording of `from`'s tables that `to` does
// not share, or, leaving Arabic, any Arabic letter (the store's own data here is all Latin). The
// language buttons name each language in its own words, and so stay as they are.
QStringList stale(Lang from, Lang to) {
    const Wordings& w = wordings();
    // What is neither Arabic nor French falls through to English, so a fourth language would need
    // a branch here and in the line below.
    const std::set<QString>& old = from == Lang::Ar ? w.ar : from == Lang::Fr ? w.fr : w.en;
    const std::set<QString>& now = to == Lang::Ar ? w.ar : to == Lang::Fr ? w.fr : w.en;
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    QStringList found;
    // Whole texts are compared. A wording built into a longer text, say with a number filled in,
    // isn't found in the sets, and only the search for Arabic letters can still catch it.
    for (const auto& [text, on] : visibleTexts()) {
        if (on.contains(QStringLiteral(" lang_")) || storeData().count(text) > 0) continue;
        // The second half spares words that both languages spell alike: going from French to
        // English, a text found in both sets is correct after the switch and isn't reported.
        const bool oldWording = old.count(text) > 0 && now.count(text) == 0;
        const bool arabicLeft = from == Lang::Ar && text.contains(arabic);
        if (oldWording || arabicLeft) found << QStringLiteral("\"%1\" on %2").arg(text, on);
    }
    found.removeDuplicates();
    return found;
}

// What the user made of the open screens: the text typed in each field and the scroll position of
// each list, by the widget.
struct UserState {
    // Keyed by widget address, so two snapshots can be matched field by field as long as the
    // screen keeps its widgets. A key from an older snapshot may point to a widget that is gone;
    // look it up in the newer one before using it.
    QHash<QLineEdit*, QString> typed;
    QHash<QAbstractItemView*, int> scrolled;
};

// Takes in only what can be seen at the moment of the call. A field reached both through its
// dialog and through the dialog's parent window lands on the same key, so it is recorded once.
UserState userState() {
    UserState s;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (isVisibleOnScreen(e)) s.typed.insert(e, e->text());
        // The vertical position only; sideways scrolling isn't recorded.
        for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
            if (isVisibleOnScreen(v)) s.scrolled.insert(v, v->verticalScrollBar()->value());
    }
    return s;
}

// Each test starts with a filled store, the owner signed in and the application shown in Arabic. A
// test then opens a module with openModule(), puts something on top of it if it wants, and calls
// switchTo() for Arabic to French and French to English. That leaves the application in English,
// so a test that goes on must set Arabic again and wait for the mirrored layout before it opens
// the next window.
class LanguageSwitchOverEveryScreen : public FrameTest {
protected:
    // The settings, the data and the sign-in are in place before the application is built, so it
    // starts on a complete store. A failed ASSERT in here keeps the test body from running, while
    // TearDown still runs.
    void SetUp() override {
        FrameTest::SetUp();
        useLook(Lang::Ar);
        setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
        setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));
        setSetting(QStringLiteral("profile"), QStringLiteral("shop"));
        // A store with something in every list, all of it in Latin letters.
        ShopService shop(*db, QStringLiteral("dev-1"));
        // Sixty products give lists long enough to scroll. They are named Article 0 to Article 59
        // with prices from 1000 to 1059, and products[i] is the id of Article i.
        for (int i = 0; i < 60; ++i) {
            db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(i));
            c.price = 1000 + i;
            products.push_back(await(shop.saveProduct(c, 50000)));
        }
        customer = await(shop.saveParty(db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Karim"))));
        supplier = await(shop.saveParty(db::PartiesCompanion::insert(db::partyKinds::supplier, QStringLiteral("Atlas"))));
        const db::Product first = *await(db->run([&](db::Session& s) { return s.products().byId(products[0]); }));
        Sale sale;
        // A sale in the customer's name, so the store holds a recorded sale besides its products
        // and parties.
        sale.cart = {CartLine{first, 2000, first.price, 0}};
        sale.customerId = customer;
        await(shop.checkout(sale));
        owner = addUser(QStringLiteral("Amina"), QStringLiteral("owner"));
        for (const db::DefaultAccount& a : db::defaultAccounts) storeData().insert(QString::fromUtf8(a.name));
        // The names are read back from the database, which also covers rows that this function
        // didn't add itself. The table name is put into the statement as text because SQL can't
        // bind a name as a parameter; it comes only from this fixed list.
        for (const char* table : {"products", "parties", "users"}) {
            const auto names = await(db->run([table](db::Session& s) {
                return s.query(QStringLiteral("SELECT name FROM %1").arg(QLatin1String(table)));
            }));
            for (const auto& row : names) storeData().insert(row.text(QStringLiteral("name")));
        }
        scope->signIn(owner);

        app = std::make_unique<VantrelApp>(scope.get());
        // A fixed size, since it decides which rows are in sight and how far a list can scroll,
        // and both the text check and useScreen() depend on that.
        app->resize(1280, 720);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        // The shell may come later than the window. openModule() uses it without a check, so the
        // tests can't start before it exists.
        ASSERT_TRUE(waitUntil([&] { return app->shell() != nullptr; }));
    }
    // Open dialogs are closed while the application still exists. The application is then
    // destroyed before the base fixture's own cleanup, as it was built on the raw pointer of
    // scope. The look goes back to English last, so Arabic doesn't carry over to other tests.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        app.reset();
        QCoreApplication::processEvents();
        FrameTest::TearDown();
        useLook(Lang::En);
    }

    // Opens the module's screen in the shell, as the router does, and lets it fill.
    QWidget* openModule(const VantrelModule& m) {
        // Needs the shell that SetUp waited for. The page is set under the module's own route, and
        // the screen is returned so that callers can open dialogs over it and check its direction.
        QWidget* screen = m.screen(scope.get(), app->shell());
        app->shell()->setPage(m.route, screen);
        drain(*db);
        return screen;
    }

    // Writes `lang` as the language buttons do and checks the open windows once it has arrived.
    void switchTo(Lang from, Lang to, QWidget* screen) {
        SCOPED_TRACE(langCode(from).toStdString() + " -> " + langCode(to).toStdString());
        // With no text on show stale() would find nothing and the check would pass without having
        // looked at anything.
        ASSERT_TRUE(waitUntil([] { return !visibleTexts().isEmpty(); }));
        // Must be taken before the setting is written, or the comparison below would set the new
        // state against itself.
        const UserState before = userState();
        await(db->setSetting(QStringLiteral("lang"), langCode(to)));
        const Qt::LayoutDirection direction = isRightToLeft(to) ? Qt::RightToLeft : Qt::LeftToRight;
        // Shows that a switch out of Arabic has arrived. Between French and English the direction
        // is the same and this holds at once; the polling of stale() below is then what waits for
        // the new wordings.
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::layoutDirection() == direction; }));
        drain(*db);
        QStringList left;
        // Each poll overwrites `left`, so on a timeout it holds the texts that were still old at
        // the last try, and the message lists them with their widgets. A failure here doesn't stop
        // the checks of direction and user state that follow.
        const bool clean = waitUntil([&] { return (left = stale(from, to)).isEmpty(); });
        EXPECT_TRUE(clean) << left.join(QStringLiteral("\n")).toStdString();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) { EXPECT_EQ(window->layoutDirection(), direction) << window->objectName().toStdString(); }
        }
        // Checked by itself because the loop above looks only at top-level windows, while the
        // screen is a page inside one.
        if (screen) { EXPECT_EQ(screen->layoutDirection(), direction); }
        const UserState after = userState();
        for (auto it = before.typed.begin(); it != before.typed.end(); ++it) {
            // A field that is hidden or replaced after the switch is skipped, not counted as a
            // failure. Its pointer is followed only once the new snapshot has shown that the
            // widget is still there. The lists below are handled the same way.
            if (after.typed.contains(it.key())) {
                EXPECT_EQ(after.typed.value(it.key()), it.value()) << it.key()->objectName().toStdString();
            }
        }
        for (auto it = before.scrolled.begin(); it != before.scrolled.end(); ++it) {
            if (after.scrolled.contains(it.key())) {
                EXPECT_EQ(after.scrolled.value(it.key()), it.value()) << it.key()->objectName().toStdString();
            }
        }
    }

    // Types into the screen's first search field and scrolls its longest list part way down, so
    // that a switch has something to keep.
    static void useScreen(QWidget* screen) {
        // Takes the first field that can really be typed in, passing over hidden, disabled and
        // read-only ones. The letters are added to what the field already holds. A screen without
        // such a field is left as it is.
        for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
            if (!isVisibleOnScreen(e) || !e->isEnabled() || e->isReadOnly()) continue;
            QTest::keyClicks(e, QStringLiteral("Art"));
            break;
        }
        for (QListView* v : screen->findChildren<QListView*>()) {
            // Takes the first visible list whose range goes beyond 40. The value 40 is then
            // neither cut down to the maximum nor the end of the list, so a list sent back to its
            // top or its bottom by the switch shows up as a difference.
            if (isVisibleOnScreen(v) && v->verticalScrollBar()->maximum() > 40) {
                v->verticalScrollBar()->setValue(40);
                break;
            }
        }
    }

    // Built in SetUp and destroyed in TearDown, before the base fixture cleans up.
    std::unique_ptr<VantrelApp> app;
    db::User owner;
    // Ids in the order of creation, so an index matches the number in the product's name:
    // products[3] is Article 3.
    std::vector<QString> products;
    QString customer;
    QString supplier;
};

// One application goes through the whole module table, each screen replacing the page before it.
// The trace names the module a failure belongs to.
TEST_F(LanguageSwitchOverEveryScreen, EveryModuleScreen) {
    // Without wordings no text could count as old, and the switch from French to English would
    // pass whatever was on show. This catches a wrong folder or a pattern that no longer fits the
    // headers.
    ASSERT_FALSE(wordings().ar.empty());
    for (const VantrelModule& m : moduleTable()) {
        SCOPED_TRACE(m.id.toStdString());
        // The module before this one ended in English, so Arabic has to be set and to have arrived
        // before the next screen is built.
        setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
        ASSERT_TRUE(waitUntil([] { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }));
        QWidget* screen = openModule(m);
        useScreen(screen);
        switchTo(Lang::Ar, Lang::Fr, screen);
        switchTo(Lang::Fr, Lang::En, screen);
    }
}

// Over a module: the document editor's page; the view of an order with its reception dialog on
// top; a customer's details sheet with its history and a new customer's form; the restaurant's
// waiter report.
TEST_F(LanguageSwitchOverEveryScreen, PagesAndDialogsOnTop) {
    QWidget* screen = openModule(*findModule(QStringLiteral("purchases")));
    // The opener is a function held by the scope and may be unset; this fails with a clear message
    // before it is called.
    ASSERT_TRUE(static_cast<bool>(scope->documentEditorOpener));
    (void)scope->documentEditorOpener(screen, db::documentKinds::order, supplier, {}, {}, {});
    // Searched for below the application's window, since the editor opens as a page inside it; the
    // document view further down is looked for among the top-level windows instead.
    ASSERT_TRUE(waitUntil([&] { return app->findChild<QWidget*>(QStringLiteral("documentEditor")) != nullptr; }));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);

    setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }));
    const db::Product first = *await(db->run([&](db::Session& s) { return s.products().byId(products[0]); }));
    // Saved through the service because the view opens a stored document by its id. The kind is an
    // order, which is what has a reception to open.
    const db::Document order =
        await(scope->documentService().save(db::documentKinds::order, {DocLine{first.id, first.name, 3000, 800, 0, 0, true}},
                                            QStringLiteral("cash"), std::nullopt, 0, supplier, std::nullopt));
    ASSERT_TRUE(static_cast<bool>(scope->documentOpener));
    scope->documentOpener(screen, order.id);
    QDialog* view = nullptr;
    // The window is recognised by its object name and must be visible; the opener's return value
    // isn't used.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("documentView") && w->isVisible()) view = qobject_cast<QDialog*>(w);
        return view != nullptr;
    }));
    auto* receive = view->findChild<QAbstractButton*>(QStringLiteral("documentReceive"));
    ASSERT_NE(receive, nullptr);
    QTest::mouseClick(receive, Qt::LeftButton);
    // The reception dialog is a child of the view and both stay open, so the two switches below
    // check the screen, the view and the dialog together.
    ASSERT_TRUE(waitUntil([&] { return view->findChild<QDialog*>(QStringLiteral("receiveOrderDialog")) != nullptr; }));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);
}

// The product form over the products screen, for an existing product (its name is the store's).
TEST_F(LanguageSwitchOverEveryScreen, ProductForm) {
    QWidget* screen = openModule(*findModule(QStringLiteral("products")));
    ASSERT_TRUE(static_cast<bool>(scope->productOpener));
    scope->productOpener(screen, products[3]);
    QLineEdit* name = nullptr;
    // The field is assigned inside the condition, so the wait ends with `name` pointing to the
    // form's own field.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (name = w->findChild<QLineEdit*>(QStringLiteral("productName")))) return true;
        return false;
    }));
    // Differs from the stored name, Article 3, so a form that filled itself again from the store
    // during a switch would lose it and fail.
    name->setText(QStringLiteral("Article 3 bis"));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);
    // Checks the field directly, as switchTo() passes over fields that are no longer on show. The
    // pointer dates from before the switches, so the form has to keep this very widget through
    // both of them.
    EXPECT_EQ(name->text(), QStringLiteral("Article 3 bis"));
}

// The expense form over the expenses screen, an amount typed in.
TEST_F(LanguageSwitchOverEveryScreen, ExpenseForm) {
    QWidget* screen = openModule(*findModule(QStringLiteral("expenses")));
    (void)showExpenseForm(screen, scope.get());
    QDialog* form = nullptr;
    // The form is waited for by its object name, so the switch starts only once it is on the
    // screen.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("expenseForm")) form = qobject_cast<QDialog*>(w);
        return form != nullptr;
    }));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);
    form->reject();
}

// Three windows in turn in one application: a customer's sheet, the form for a new customer and
// the waiter report. The first two are closed after their switches so that they don't take part in
// the next ones, and Arabic is set again before each new window.
TEST_F(LanguageSwitchOverEveryScreen, SheetsAndReportDialogs) {
    QWidget* screen = openModule(*findModule(QStringLiteral("customers")));
    const db::Party karim = *await(db->run([&](db::Session& s) { return s.parties().byId(customer); }));
    PartySheet* sheet = showPartySheet(screen, scope.get(), karim);
    // The history may not exist yet, hence the null check first. Waiting until it has loaded puts
    // its rows into the check and keeps late rows from moving the list between the two snapshots.
    ASSERT_TRUE(waitUntil([&] { return sheet->history() && sheet->history()->isLoaded(); }));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);
    sheet->close();

    // A new customer's form, with a name half typed.
    setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }));
    (void)showPartyForm(screen, scope.get(), db::partyKinds::customer, std::nullopt);
    QLineEdit* name = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (name = w->findChild<QLineEdit*>(QStringLiteral("partyName")))) return true;
        return false;
    }));
    QTest::keyClicks(name, QStringLiteral("Sam"));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);
    EXPECT_EQ(name->text(), QStringLiteral("Sam"));
    // Only the field is known here, so the form is reached through the window it sits in.
    name->window()->close();

    setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }));
    // The screen is replaced along with the page, so that switchTo() checks the direction of the
    // module now on show.
    screen = openModule(*findModule(QStringLiteral("tables")));
    (void)showWaiterReport(screen, scope.get());
    WaiterReport* report = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (report = w->findChild<WaiterReport*>())) return !report->isLoading();
        return false;
    }));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);
}

// The dialogs a shop opens most, each over the screen it is opened from, in Arabic, switched to
// French and to English with something typed in and the lists scrolled: every text is read again
// in the new language and the dialog mirrors, what was typed and where the lists were stay.
TEST_F(LanguageSwitchOverEveryScreen, DialogsOverTheirScreens) {
    const db::Party karim = *await(db->run([&](db::Session& s) { return s.parties().byId(customer); }));
    const db::Product first = *await(db->run([&](db::Session& s) { return s.products().byId(products[0]); }));
    db::MoneyAccount till;
    till.id = QStringLiteral("acc-1");
    till.name = QStringLiteral("Caisse");
    db::MoneyAccount bank;
    bank.id = QStringLiteral("acc-2");
    bank.name = QStringLiteral("Banque");
    db::Employee yacine;
    yacine.id = QStringLiteral("emp-1");
    yacine.name = QStringLiteral("Yacine");
    yacine.payType = QStringLiteral("hour");
    // This employee is never stored, so SetUp couldn't have read the name from the database.
    storeData().insert(yacine.name);
    // Builds new input for each dialog: one line of the first product, sold to the customer.
    auto sale = [&] {
        PayDialog in;
        in.lines = {CartLine{first, 2000, first.price, 0}};
        in.customerId = customer;
        return in;
    };
    // Shows more of the payment dialog: several methods, a voucher among them.
    auto severalMethods = [](QDialog* d) {
        // The button is found by its wording in the current language, so this has to run before
        // the switch, while the dialog is still in Arabic.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == currentL()(texts::payWithSeveral)) QTest::mouseClick(b, Qt::LeftButton);
        const QList<QComboBox*> methods = d->findChildren<QComboBox*>();
        // Takes the last of the method boxes and relies on its entries being in the order of
        // paymentMethods().
        methods.back()->setCurrentIndex(static_cast<int>(paymentMethods().indexOf(QStringLiteral("voucher"))));
    };
    // `name` only labels failures, `module` is the id given to findModule(), and `dialog` is the
    // object name the loop waits for, so it must match the window that `open` brings up.
    struct OnTop {
        const char* name;
        const char* module;
        const char* dialog;
        std::function<void(QWidget* screen)> open;
        // Optional: the empty default lets a row leave it out. It runs in Arabic, before anything
        // is typed and before the first switch, so what it brings up goes through both switches.
        std::function<void(QDialog*)> use = {};
    };
    // The lambdas hold references to the locals above, which is sound because they run only in the
    // loop at the end of this function.
    const std::vector<OnTop> dialogs = {
        {"payment", "pos", "paymentDialog", [&](QWidget* s) { (void)showPaymentDialog(s, scope.get(), sale()); }},
        {"payment, several methods", "pos", "paymentDialog",
         [&](QWidget* s) { (void)showPaymentDialog(s, scope.get(), sale()); }, severalMethods},
        {"record payment", "customers", "recordPaymentDialog",
         [&](QWidget* s) { (void)recordPaymentDialog(s, scope.get(), karim, 1500); }},
        {"open the register", "cash", "openRegisterDialog", [](QWidget* s) { (void)askOpeningFloat(s); }},
        {"cash in", "cash", "cashInDialog", [](QWidget* s) { (void)askCashMove(s, true); }},
        {"cash out", "cash", "cashOutDialog", [](QWidget* s) { (void)askCashMove(s, false); }},
        {"close the register", "cash", "closeRegisterDialog",
         [](QWidget* s) {
             auto* d = new CloseRegisterDialog(2, 150000, s->window());
             // open() returns at once, where exec() would hold the test until the dialog was
             // closed.
             d->open();
         }},
        {"transfer", "money", "transferDialog", [&](QWidget* s) { (void)askTransfer(s, {till, bank}, false); }},
        {"owner's withdrawal", "money", "ownerWithdrawalDialog",
         [&](QWidget* s) { (void)askTransfer(s, {till, bank}, true); }},
        {"starting balance", "money", "startingBalanceDialog", [&](QWidget* s) { (void)askStartingBalance(s, till); }},
        {"new employee", "money", "employeeForm", [](QWidget* s) { (void)askEmployee(s, std::nullopt); }},
        {"employee", "money", "employeeForm", [&](QWidget* s) { (void)askEmployee(s, yacine); }},
        {"pay", "money", "payDialog", [&](QWidget* s) { (void)askPay(s, yacine, 0); }},
        {"manager's approval", "pos", "approvalDialog",
         [&](QWidget* s) { (new ApprovalDialog(scope.get(), Permission::sellOnCredit, {owner}, s->window()))->open(); },
         // A wrong code, so that its refusal is on show too.
         [](QDialog* d) {
             QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("approvalPin")), QStringLiteral("1234"));
             // The refusal becomes a visible label, and its text is then checked in each language
             // like the others.
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("approvalConfirm")), Qt::LeftButton);
             (void)waitUntil([d] { return isVisibleOnScreen(d->findChild<QLabel*>(QStringLiteral("approvalError"))); });
         }},
        {"new user", "settings", "userDialog",
         [&](QWidget* s) { (new UserDialog(scope.get(), std::nullopt, false, s->window()))->open(); }},
        {"user", "settings", "userDialog", [&](QWidget* s) { (new UserDialog(scope.get(), owner, true, s->window()))->open(); }},
        {"new role", "settings", "newRoleDialog",
         [&](QWidget* s) {
             auto* roles = s->findChild<RolesSection*>();
             // The section is created when the screen has none yet, as a child of the screen.
             // click() further down works on a button that isn't on show, which a simulated mouse
             // click can't be counted on to do.
             if (roles == nullptr) roles = new RolesSection(scope.get(), s);
             roles->findChild<QPushButton*>(QStringLiteral("newRole"))->click();
         }},
        {"change my code", "settings", "changePinDialog",
         [&](QWidget* s) { (new ChangePinDialog(scope.get(), owner, false, s->window()))->open(); }},
        {"labels", "products", "labelsDialog",
         [&](QWidget* s) {
             // The product list loads in its own time. Its first three rows are taken below, and
             // SetUp has saved sixty.
             ASSERT_TRUE(waitUntil([&] { return scope->products().isLoaded(); }));
             const auto& all = scope->products().value().rows();
             (void)showLabelsDialog(s, scope.get(), std::vector<ListedProduct>(all.begin(), all.begin() + 3));
         }},
        {"import", "products", "importDialog",
         [&](QWidget* s) {
             // A small sheet made in memory, a row of headings and two rows of goods, so no file
             // has to be read.
             SheetData sheet{{QStringLiteral("designation"), QStringLiteral("pu")},
                             {{QStringLiteral("Pain"), QStringLiteral("30")}, {QStringLiteral("Lait"), QStringLiteral("50")}}};
             (new ImportDialog(scope.get(), std::move(sheet), s->window()))->open();
         }},
        {"dish note", "tables", "dishNoteDialog",
         [&](QWidget* s) { (new DishNoteDialog(scope.get(), first, s->window()))->open(); },
         // Two ready-made options chosen: they are worded again and stay chosen.
         [](QDialog* d) {
             // The chips are found by their Arabic wording, and options 0 and 2 are chosen. The
             // loop later expects the English wordings of the same two positions, so both places
             // must use the same indexes.
             auto* dish = static_cast<DishNoteDialog*>(d);
             const QStringList options = dish->options();
             for (QPushButton* chip : d->findChildren<QPushButton*>())
                 if (chip->text() == options.value(0) || chip->text() == options.value(2)) QTest::mouseClick(chip, Qt::LeftButton);
             ASSERT_EQ(dish->selection().size(), 2);
         }},
        {"split the bill", "tables", "splitDialog",
         [&](QWidget* s) {
             OpenOrder order;
             // Two lines with ids of their own, item-0 and item-1, so there is something to
             // divide.
             for (int i = 0; i < 2; ++i) {
                 db::OrderItem item;
                 item.id = QStringLiteral("item-%1").arg(i);
                 item.label = QStringLiteral("Article %1").arg(i);
                 item.qty = 2000;
                 item.unitPrice = 50000;
                 order.items.push_back(item);
             }
             (new SplitDialog(order, s->window()))->open();
         }},
        {"happy hour", "tables", "happyHourDialog", [&](QWidget* s) { (void)showHappyHourDialog(s, scope.get()); }},
        {"options editor", "tables", "menuOptionsEditor",
         [&](QWidget* s) {
             // The editor is reached through the dish note dialog, which stays open below it, so
             // both are checked in the switches.
             auto* dish = new DishNoteDialog(scope.get(), first, s->window());
             dish->open();
             dish->editButton()->click();
         }},
        {"new delivery", "tables", "deliveryForm", [&](QWidget* s) { (void)showDeliveryForm(s, scope.get()); }},
        {"delivery", "tables", "deliveryForm",
         [&](QWidget* s) {
             // The delivery is really opened in the store, and the order is then read back by its
             // id, since the form takes the whole order.
             const QString id = await(restaurantServiceOf(scope.get())
                                          .openDelivery(QStringLiteral("Karim"), QStringLiteral("0550 12 34 56"),
                                                        QStringLiteral("12 rue Didouche"), 30000, std::nullopt));
             const db::Order order = *await(db->run([id](db::Session& session) { return session.orders().byId(id); }));
             (void)showDeliveryForm(s, scope.get(), order);
         }},
        {"new table", "tables", "tableForm", [&](QWidget* s) { (void)showTableForm(s, scope.get()); }},
        {"new repair", "jobs", "newJobDialog", [&](QWidget* s) { (void)showNewJobDialog(s, scope.get()); }},
        {"repair", "jobs", "jobDialog",
         [&](QWidget* s) {
             // The job is inserted first because the dialog is given only an id; insertReturning()
             // gives the row back with that id.
             const db::Job job = await(db->table<db::JobsTable>().insertReturning(db::JobsCompanion::insert(
                 QStringLiteral("RP-7"), customer, QStringLiteral("Galaxy A5"), QStringLiteral("Vitre HS"))));
             (new JobDialog(scope.get(), job.id, s->window()))->open();
         }},
        {"global search", "pos", "globalSearch", [&](QWidget* s) { (void)showGlobalSearch(scope.get(), s); }},
        {"notices", "pos", "noticesSheet", [&](QWidget* s) { (void)showNotices(scope.get(), s); }},
        {"payment, sale recorded", "pos", "paymentDialog",
         [&](QWidget* s) { (void)showPaymentDialog(s, scope.get(), sale()); },
         [](QDialog* d) {
             auto* pay = qobject_cast<PaymentDialog*>(d);
             ASSERT_NE(pay, nullptr);
             // Unlike the other payment rows this one confirms the sale, then waits for the dialog
             // to turn to its page 1, whose texts are the ones to check.
             QTest::mouseClick(pay->confirmButton(), Qt::LeftButton);
             ASSERT_TRUE(waitUntil([pay] { return pay->pages()->currentIndex() == 1; }));
         }},
        {"recovery code", "settings", "recoveryCodeDialog",
         [&](QWidget* s) {
             // Only its own button closes it: here the test's closing of the open dialogs does too.
             struct Closable : RecoveryCodeDialog {
                 using RecoveryCodeDialog::RecoveryCodeDialog;
                 // The loop and TearDown close dialogs with reject(); passing it on to accept()
                 // lets them close this one too.
                 void reject() override { accept(); }
             };
             auto* d = new Closable(scope.get(), QStringLiteral("WWWW-MMMM-QQQQ"), s->window());
             // With this attribute the dialog is deleted when it finishes, not kept until its
             // parent window goes.
             d->setAttribute(Qt::WA_DeleteOnClose);
             d->open();
         }},
        {"new repair, saved empty", "jobs", "newJobDialog",
         [&](QWidget* s) { (void)showNewJobDialog(s, scope.get()); },
         // With a new customer: the name, device and problem say what they lack.
         [](QDialog* d) {
             QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("newCustomer")), Qt::LeftButton);
             // Saving with nothing filled in brings up the error labels. They are checked without
             // a wait, so they have to appear while the click is being handled.
             QTest::mouseClick(static_cast<NewJobDialog*>(d)->saveButton(), Qt::LeftButton);
             for (const char* error : {"customerNameError", "jobDeviceError"})
                 ASSERT_TRUE(isVisibleOnScreen(d->findChild<QLabel*>(QLatin1String(error)))) << error;
         }},
        {"new user, saved empty", "settings", "userDialog",
         [&](QWidget* s) { (new UserDialog(scope.get(), std::nullopt, false, s->window()))->open(); },
         [](QDialog* d) {
             // The empty form is refused for its name and its code at once, so both messages are
             // on show during the switches.
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("userSave")), Qt::LeftButton);
             for (const char* error : {"userNameError", "userPinError"})
                 ASSERT_TRUE(isVisibleOnScreen(d->findChild<QLabel*>(QLatin1String(error)))) << error;
         }},
        {"change my code, too short", "settings", "changePinDialog",
         [&](QWidget* s) { (new ChangePinDialog(scope.get(), owner, false, s->window()))->open(); },
         [](QDialog* d) {
             // Nothing has been typed yet: the current and the new code are both empty, and each
             // must show its own message.
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("changePinSave")), Qt::LeftButton);
             for (const char* error : {"currentPinError", "newPinError"})
                 ASSERT_TRUE(isVisibleOnScreen(d->findChild<QLabel*>(QLatin1String(error)))) << error;
         }},
        {"repair, ready, with a part", "jobs", "jobDialog",
         [&](QWidget* s) {
             db::PartiesCompanion phone;
             // The customer made in SetUp was given no phone number, so this row adds one who has
             // it; the step below waits for the message button.
             phone.phone = QStringLiteral("0550 12 34 56");
             const QString sami = await(scope->shopService().saveParty(
                 db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Sami"), phone)));
             // Stored after SetUp collected the names, so they are added by hand.
             for (const char* data : {"Sami", "Galaxy S9", "Batterie"}) storeData().insert(QString::fromLatin1(data));
             db::JobsCompanion ready;
             ready.status = db::jobStatuses::ready;
             const db::Job job = await(db->table<db::JobsTable>().insertReturning(db::JobsCompanion::insert(
                 QStringLiteral("RP-8"), sami, QStringLiteral("Galaxy S9"), QStringLiteral("Batterie"), ready)));
             await(scope->workshopService().addPart(job.id, first));
             // The scope's customer list follows the write in its own time. The dialog is opened
             // only once the new customer is in it.
             ASSERT_TRUE(waitUntil([&] {
                 for (const db::Party& p : scope->parties(db::partyKinds::customer).value())
                     if (p.id == sami) return true;
                 return false;
             }));
             (new JobDialog(scope.get(), job.id, s->window()))->open();
         },
         // Its part listed and the message button on show.
         [](QDialog* d) {
             auto* sheet = static_cast<JobDialog*>(d);
             // Part and button may arrive after the dialog is shown; without the wait the first
             // switch could run before they are there to be checked.
             ASSERT_TRUE(waitUntil([sheet] {
                 return sheet->parts().size() == 1 && sheet->whatsappButton()->isVisible();
             }));
         }},
    };
    // For each row: set Arabic, open the screen, open the dialog, use it, type and scroll, then
    // switch twice and close everything.
    for (const OnTop& on : dialogs) {
        SCOPED_TRACE(on.name);
        setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
        ASSERT_TRUE(waitUntil([] { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }));
        const VantrelModule* m = findModule(QString::fromLatin1(on.module));
        ASSERT_NE(m, nullptr);
        QWidget* screen = openModule(*m);
        on.open(screen);
        QDialog* dialog = nullptr;
        // Several rows share an object name, such as paymentDialog, so this search is right only
        // if the dialogs of the row before are already closed.
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String(on.dialog)) dialog = qobject_cast<QDialog*>(w);
            return dialog != nullptr;
        }));
        drain(*db);
        if (on.use) on.use(dialog);
        // Applied to the dialog, not to the screen under it, after the row's own step so that the
        // typing doesn't disturb it.
        useScreen(dialog);
        // Lookups started by what was typed answer before the switch.
        drain(*db);
        QCoreApplication::processEvents();
        // Kept only to know that options were chosen. Its Arabic wordings can't be compared with
        // the later selection, which is in English.
        const QStringList chosen = on.use && qobject_cast<DishNoteDialog*>(dialog)
                                       ? static_cast<DishNoteDialog*>(dialog)->selection()
                                       : QStringList();
        switchTo(Lang::Ar, Lang::Fr, screen);
        EXPECT_EQ(dialog->layoutDirection(), Qt::LeftToRight);
        switchTo(Lang::Fr, Lang::En, screen);
        if (auto* dish = qobject_cast<DishNoteDialog*>(dialog); dish && !chosen.isEmpty()) {
            const QStringList english = dish->options();
            // The selection holds wordings, not positions, so the same choice reads differently
            // after a switch. It is compared with the options now at positions 0 and 2.
            EXPECT_EQ(dish->selection(), (QStringList{english.value(0), english.value(2)}));
        }
        // Closes all open dialogs, as a row may have left two, like the options editor above the
        // dish note.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        // The next row may look for the same object name and would otherwise pick up the dialog of
        // this one.
        ASSERT_TRUE(waitUntil([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog*>(w) && w->isVisible()) return false;
            return true;
        }));
    }
}

}  // namespace
