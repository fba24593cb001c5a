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
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <set>

#include "app/root/store_app.h"
#include "app/router/module_table.h"
#include "app/shell/app_shell.h"
#include "core/db/session.h"
#include "core/db/tables/money_accounts.h"
#include "core/services/document_service.h"
#include "core/services/shop_service.h"
#include "frame_fixture.h"
#include "modules/expenses/expense_form.h"
#include "modules/parties/party_form.h"
#include "modules/parties/party_history.h"
#include "modules/parties/party_sheet.h"
#include "modules/restaurant/waiter_report.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The wordings of every text of the program's tables, by language: `Text name{"ar", "en", "fr"}`
// read from the headers of src/l10n (adjacent literals joined, escapes undone).
struct Wordings {
    std::set<QString> ar, en, fr;
};

QString unescape(const QString& literal) {
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] == QLatin1Char('\\') && i + 1 < literal.size()) {
            const QChar c = literal[++i];
            out += c == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : c;
        } else {
            out += literal[i];
        }
    }
    return out;
}

const Wordings& wordings() {
    static const Wordings w = [] {
        Wordings out;
        const QString literal = QStringLiteral(R"re(((?:"(?:[^"\\]|\\.)*"\s*)+))re");
        const QRegularExpression text(QStringLiteral(R"(\bText\s+\w+\s*\{\s*)") + literal + QStringLiteral(R"(,\s*)") +
                                      literal + QStringLiteral(R"(,\s*)") + literal + QStringLiteral(R"(\})"));
        const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
        auto joined = [&](const QString& literals) {
            QString s;
            for (const auto& m : piece.globalMatch(literals)) s += unescape(m.captured(1));
            return s;
        };
        const QDir dir(QStringLiteral(VANTREL_L10N_DIR));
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
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{2066}-\\x{2069}]"));
    return s.remove(marks).trimmed();
}

bool isVisibleOnScreen(QWidget* w) { return w->isVisible() && !w->visibleRegion().isEmpty(); }

// Every text a user sees in the open windows, each with what it was found on.
QList<std::pair<QString, QString>> visibleTexts() {
    QList<std::pair<QString, QString>> out;
    auto add = [&](const QString& text, QObject* on) {
        const QString t = bare(text);
        if (!t.isEmpty()) out.append({t, QString::fromLatin1(on->metaObject()->className()) + QLatin1Char(' ') + on->objectName()});
    };
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (qobject_cast<QDialog*>(window)) add(window->windowTitle(), window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!isVisibleOnScreen(w)) continue;
            if (auto* label = qobject_cast<QLabel*>(w)) add(label->text(), w);
            else if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text(), w);
            else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                if (edit->text().isEmpty()) add(edit->placeholderText(), w);
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) add(combo->currentText(), w);
            else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i), w);
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title(), w);
            else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
                // The rows in sight: what the model gives them to show.
                const QRect seen = view->viewport()->rect();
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
    static std::set<QString> data;
    return data;
}

// The texts still in `from` after a switch to `to`: a wording of `from`'s tables that `to` does
// not share, or, leaving Arabic, any Arabic letter (the store's own data here is all Latin). The
// language buttons name each language in its own words, and so stay as they are.
QStringList stale(Lang from, Lang to) {
    const Wordings& w = wordings();
    const std::set<QString>& old = from == Lang::Ar ? w.ar : from == Lang::Fr ? w.fr : w.en;
    const std::set<QString>& now = to == Lang::Ar ? w.ar : to == Lang::Fr ? w.fr : w.en;
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    QStringList found;
    for (const auto& [text, on] : visibleTexts()) {
        if (on.contains(QStringLiteral(" lang_")) || storeData().count(text) > 0) continue;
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
    QHash<QLineEdit*, QString> typed;
    QHash<QAbstractItemView*, int> scrolled;
};

UserState userState() {
    UserState s;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (isVisibleOnScreen(e)) s.typed.insert(e, e->text());
        for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
            if (isVisibleOnScreen(v)) s.scrolled.insert(v, v->verticalScrollBar()->value());
    }
    return s;
}

class LanguageSwitchOverEveryScreen : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        useLook(Lang::Ar);
        setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
        setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));
        setSetting(QStringLiteral("profile"), QStringLiteral("shop"));
        // A store with something in every list, all of it in Latin letters.
        ShopService shop(*db, QStringLiteral("dev-1"));
        for (int i = 0; i < 60; ++i) {
            db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(i));
            c.price = 1000 + i;
            products.push_back(await(shop.saveProduct(c, 50000)));
        }
        customer = await(shop.saveParty(db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Karim"))));
        supplier = await(shop.saveParty(db::PartiesCompanion::insert(db::partyKinds::supplier, QStringLiteral("Atlas"))));
        const db::Product first = *await(db->run([&](db::Session& s) { return s.products().byId(products[0]); }));
        Sale sale;
        sale.cart = {CartLine{first, 2000, first.price, 0}};
        sale.customerId = customer;
        await(shop.checkout(sale));
        owner = addUser(QStringLiteral("Amina"), QStringLiteral("owner"));
        for (const db::DefaultAccount& a : db::defaultAccounts) storeData().insert(QString::fromUtf8(a.name));
        for (const char* table : {"products", "parties", "users"}) {
            const auto names = await(db->run([table](db::Session& s) {
                return s.query(QStringLiteral("SELECT name FROM %1").arg(QLatin1String(table)));
            }));
            for (const auto& row : names) storeData().insert(row.text(QStringLiteral("name")));
        }
        scope->signIn(owner);

        app = std::make_unique<VantrelApp>(scope.get());
        app->resize(1280, 720);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        ASSERT_TRUE(waitUntil([&] { return app->shell() != nullptr; }));
    }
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
        QWidget* screen = m.screen(scope.get(), app->shell());
        app->shell()->setPage(m.route, screen);
        drain(*db);
        return screen;
    }

    // Writes `lang` as the language buttons do and checks the open windows once it has arrived.
    void switchTo(Lang from, Lang to, QWidget* screen) {
        SCOPED_TRACE(langCode(from).toStdString() + " -> " + langCode(to).toStdString());
        ASSERT_TRUE(waitUntil([] { return !visibleTexts().isEmpty(); }));
        const UserState before = userState();
        await(db->setSetting(QStringLiteral("lang"), langCode(to)));
        const Qt::LayoutDirection direction = isRightToLeft(to) ? Qt::RightToLeft : Qt::LeftToRight;
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::layoutDirection() == direction; }));
        drain(*db);
        QStringList left;
        const bool clean = waitUntil([&] { return (left = stale(from, to)).isEmpty(); }, 10000);
        EXPECT_TRUE(clean) << left.join(QStringLiteral("\n")).toStdString();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) EXPECT_EQ(window->layoutDirection(), direction) << window->objectName().toStdString();
        if (screen) EXPECT_EQ(screen->layoutDirection(), direction);
        const UserState after = userState();
        for (auto it = before.typed.begin(); it != before.typed.end(); ++it)
            if (after.typed.contains(it.key()))
                EXPECT_EQ(after.typed.value(it.key()), it.value()) << it.key()->objectName().toStdString();
        for (auto it = before.scrolled.begin(); it != before.scrolled.end(); ++it)
            if (after.scrolled.contains(it.key()))
                EXPECT_EQ(after.scrolled.value(it.key()), it.value()) << it.key()->objectName().toStdString();
    }

    // Types into the screen's first search field and scrolls its longest list part way down, so
    // that a switch has something to keep.
    static void useScreen(QWidget* screen) {
        for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
            if (!isVisibleOnScreen(e) || !e->isEnabled() || e->isReadOnly()) continue;
            QTest::keyClicks(e, QStringLiteral("Art"));
            break;
        }
        for (QListView* v : screen->findChildren<QListView*>()) {
            if (isVisibleOnScreen(v) && v->verticalScrollBar()->maximum() > 40) {
                v->verticalScrollBar()->setValue(40);
                break;
            }
        }
    }

    std::unique_ptr<VantrelApp> app;
    db::User owner;
    std::vector<QString> products;
    QString customer;
    QString supplier;
};

TEST_F(LanguageSwitchOverEveryScreen, EveryModuleScreen) {
    ASSERT_FALSE(wordings().ar.empty());
    for (const VantrelModule& m : moduleTable()) {
        SCOPED_TRACE(m.id.toStdString());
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
    ASSERT_TRUE(static_cast<bool>(scope->documentEditorOpener));
    (void)scope->documentEditorOpener(screen, db::documentKinds::order, supplier, {}, {});
    ASSERT_TRUE(waitUntil([&] { return app->findChild<QWidget*>(QStringLiteral("documentEditor")) != nullptr; }));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);

    setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }));
    const db::Product first = *await(db->run([&](db::Session& s) { return s.products().byId(products[0]); }));
    const db::Document order =
        await(scope->documentService().save(db::documentKinds::order, {DocLine{first.id, first.name, 3000, 800, 0, 0, true}},
                                            QStringLiteral("cash"), std::nullopt, 0, supplier, std::nullopt));
    ASSERT_TRUE(static_cast<bool>(scope->documentOpener));
    scope->documentOpener(screen, order.id);
    QDialog* view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("documentView") && w->isVisible()) view = qobject_cast<QDialog*>(w);
        return view != nullptr;
    }));
    auto* receive = view->findChild<QAbstractButton*>(QStringLiteral("documentReceive"));
    ASSERT_NE(receive, nullptr);
    QTest::mouseClick(receive, Qt::LeftButton);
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
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (name = w->findChild<QLineEdit*>(QStringLiteral("productName")))) return true;
        return false;
    }));
    name->setText(QStringLiteral("Article 3 bis"));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);
    EXPECT_EQ(name->text(), QStringLiteral("Article 3 bis"));
}

// The expense form over the expenses screen, an amount typed in.
TEST_F(LanguageSwitchOverEveryScreen, ExpenseForm) {
    QWidget* screen = openModule(*findModule(QStringLiteral("expenses")));
    (void)showExpenseForm(screen, scope.get());
    QDialog* form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("expenseForm")) form = qobject_cast<QDialog*>(w);
        return form != nullptr;
    }));
    switchTo(Lang::Ar, Lang::Fr, screen);
    switchTo(Lang::Fr, Lang::En, screen);
    form->reject();
}

TEST_F(LanguageSwitchOverEveryScreen, SheetsAndReportDialogs) {
    QWidget* screen = openModule(*findModule(QStringLiteral("customers")));
    const db::Party karim = *await(db->run([&](db::Session& s) { return s.parties().byId(customer); }));
    PartySheet* sheet = showPartySheet(screen, scope.get(), karim);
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
    name->window()->close();

    setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }));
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

}  // namespace
