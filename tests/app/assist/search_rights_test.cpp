// A record opened from the global search follows the right of the screen it belongs to: a user
// whose role may not use that screen sees it read-only, is told so, has no Save or Delete, and
// what he types changes nothing. The program is driven as a user does, at 1280 × 720. With
// VANTREL_SCREENSHOT_DIR set, the read-only product form is saved as a picture.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../frame/frame_fixture.h"
#include "app/assist/assist_hooks.h"
#include "app/assist/global_search_dialog.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/widgets/money_field.h"
#include "core/auth/permission.h"
#include "core/db/session.h"
#include "modules/documents/document_view.h"
#include "modules/parties/party_form.h"
#include "modules/products/product_form.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

const QString kViewOnly = QStringLiteral("View only: your role cannot change this.");

template <class T>
T* shown() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (auto* self = qobject_cast<T*>(top)) return self;
        for (T* found : top->findChildren<T*>())
            if (found->isVisible()) return found;
    }
    return nullptr;
}

class SearchRightsTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));
        setSetting(QStringLiteral("lang"), QStringLiteral("en"));
        // A clerk sees the sales only; a runner may only sell.
        RolePermissions rights = defaultRolePermissions();
        rights.set(QStringLiteral("clerk"), PermissionSet{Permission::viewSales});
        rights.set(QStringLiteral("runner"), PermissionSet{Permission::sell});
        setSetting(QStringLiteral("role_perms"), encodeRolePermissions(rights));
        insert(QStringLiteral("products"), {{"id", QStringLiteral("drill")},
                                            {"name", QStringLiteral("Perceuse")},
                                            {"price", int64_t(850000)}});
        insert(QStringLiteral("parties"), {{"id", QStringLiteral("karim")},
                                           {"kind", QStringLiteral("customer")},
                                           {"name", QStringLiteral("Karim Haddad")},
                                           {"phone", QStringLiteral("0550 12 34 56")}});
        insert(QStringLiteral("parties"), {{"id", QStringLiteral("sarl")},
                                           {"kind", QStringLiteral("supplier")},
                                           {"name", QStringLiteral("SARL Outils")}});
        insert(QStringLiteral("documents"), {{"id", QStringLiteral("order")},
                                             {"kind", QStringLiteral("order")},
                                             {"number", QStringLiteral("BC-2026-0001")},
                                             {"party_id", QStringLiteral("sarl")},
                                             {"date", int64_t(100)},
                                             {"total", int64_t(1700000)}});
        insert(QStringLiteral("documents"), {{"id", QStringLiteral("sale")},
                                             {"kind", QStringLiteral("invoice")},
                                             {"number", QStringLiteral("FA-2026-0001")},
                                             {"party_id", QStringLiteral("karim")},
                                             {"date", int64_t(100)},
                                             {"total", int64_t(850000)}});
        // The search reads the shared lists as they stand when a key is typed.
        ASSERT_TRUE(waitUntil([&] {
            return scope->products().value().size() == 1 && scope->parties(QStringLiteral("customer")).value().size() == 1 &&
                   scope->parties(QStringLiteral("supplier")).value().size() == 1;
        }));
        resetAssistRunFlags();
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != app_ && top->isVisible()) top->close();
        delete app_;
        resetAssistRunFlags();
        FrameTest::TearDown();
    }

    void insert(const QString& table, std::vector<std::pair<QString, db::SqlValue>> columns) {
        const db::Statement st = rowInsert(table, std::move(columns));
        await(db->run([st, table](db::Session& s) {
            s.execute(st.sql, st.binds);
            s.announce({table});
            return 0;
        }));
    }

    // Signs in a user of `role` and shows the program (once) at 1280 × 720.
    void signInAs(const QString& role) {
        scope->signIn(addUser(QStringLiteral("User ") + role, role));
        if (!app_) {
            app_ = new VantrelApp(scope.get());
            app_->resize(1280, 720);
            app_->show();
        }
        ASSERT_TRUE(waitUntil([&] {
            auto* search = app_->findChild<QToolButton*>(QStringLiteral("searchButton"));
            return search && search->isVisible();
        }));
    }

    // Opens the search with its button, types `text` and clicks the result that reads `title`.
    void searchAndClick(const QString& text, const QString& title) {
        QTest::mouseClick(app_->findChild<QToolButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
        GlobalSearchDialog* search = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (search = shown<GlobalSearchDialog>()) != nullptr; }));
        QTest::keyClicks(search->field(), text);
        QListWidgetItem* hit = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (int i = 0; i < search->results()->count(); ++i) {
                QListWidgetItem* item = search->results()->item(i);
                if ((item->flags() & Qt::ItemIsEnabled) && item->text().contains(title)) hit = item;
            }
            return hit != nullptr;
        }, 5000)) << search->shownTexts().join(QLatin1Char('|')).toStdString();
        QListWidget* list = search->results();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(hit).center());
    }

    static bool allFieldsReadOnly(QWidget* form) {
        for (QLineEdit* field : form->findChildren<QLineEdit*>())
            if (field->isVisible() && !field->isReadOnly()) return false;
        return true;
    }
    static QString viewOnlyShown(QWidget* form) {
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == kViewOnly) return label->text();
        return QString();
    }
    static void closeWindowOf(QWidget* w) {
        w->window()->close();
        QCoreApplication::processEvents();
    }

    int64_t storedPrice() {
        return await(db->run([](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT price FROM products WHERE id = 'drill'"))->integer(QStringLiteral("price"));
        }));
    }
    QString storedPartyName() {
        return await(db->run([](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT name FROM parties WHERE id = 'karim'"))->text(QStringLiteral("name"));
        }));
    }

    VantrelApp* app_ = nullptr;
};

// Fault: a cashier (who may not manage products) opened the full product form from the search and
// saved a new price, which the till then sold at. The form now only shows the product to him; a
// manager still edits it.
TEST_F(SearchRightsTest, AProductOpensReadOnlyForARoleThatMayNotManageProducts) {
    for (const bool mayManage : {false, true}) {
        SCOPED_TRACE(mayManage ? "manager" : "cashier");
        signInAs(mayManage ? QStringLiteral("manager") : QStringLiteral("cashier"));
        searchAndClick(QStringLiteral("perceuse"), QStringLiteral("Perceuse"));
        ProductForm* form = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (form = shown<ProductForm>()) != nullptr; }));
        EXPECT_EQ(form->nameField()->text(), QStringLiteral("Perceuse"));
        QLineEdit* price = form->priceField()->edit();
        ASSERT_TRUE(price->isVisible());
        EXPECT_EQ(form->saveButton()->isVisible(), mayManage);
        EXPECT_EQ(form->deleteButton()->isVisible(), mayManage);
        EXPECT_EQ(form->photoButton()->isVisible(), mayManage);
        EXPECT_EQ(form->newCategoryButton()->isVisible(), mayManage);
        EXPECT_EQ(form->categoryBox()->isEnabled(), mayManage);
        EXPECT_EQ(form->trackBox()->isEnabled(), mayManage);
        EXPECT_EQ(allFieldsReadOnly(form), !mayManage);
        EXPECT_EQ(viewOnlyShown(form), mayManage ? QString() : kViewOnly);
        auto* cancel = form->findChild<QPushButton*>(QStringLiteral("productCancel"));
        EXPECT_EQ(cancel->text(), mayManage ? QStringLiteral("Cancel") : QStringLiteral("Close"));
        EXPECT_EQ(form->window()->windowTitle(), mayManage ? QStringLiteral("Edit product") : QStringLiteral("Product"));

        // The price changed from 8 500 to 7 000, as the user types it, then saved.
        const QString before = price->text();
        price->setFocus();
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("7000"));
        if (mayManage) {
            QTest::mouseClick(form->saveButton(), Qt::LeftButton);
            EXPECT_TRUE(waitUntil([&] { return storedPrice() == 700000; }));
            EXPECT_TRUE(waitUntil([&] { return shown<ProductForm>() == nullptr; }));
            continue;
        }
        QTest::keyClick(price, Qt::Key_Return);
        drain(*db);
        if (const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            EXPECT_TRUE(form->window()->grab().save(QDir(shots).filePath(QStringLiteral("product_view_only_en.png"))));
        }
        EXPECT_EQ(price->text(), before);
        EXPECT_EQ(storedPrice(), 850000);
        closeWindowOf(form);
    }
}

// A seller who may not manage customers finds them in the search (to read a phone number): the
// customer opens read-only; with the right it opens to be edited.
TEST_F(SearchRightsTest, ACustomerOpensReadOnlyForARoleThatMayNotManageCustomers) {
    for (const bool mayManage : {false, true}) {
        SCOPED_TRACE(mayManage ? "cashier" : "runner");
        signInAs(mayManage ? QStringLiteral("cashier") : QStringLiteral("runner"));
        searchAndClick(QStringLiteral("karim"), QStringLiteral("Karim Haddad"));
        PartyForm* form = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (form = shown<PartyForm>()) != nullptr; }));
        EXPECT_EQ(form->phoneField()->text(), QStringLiteral("0550 12 34 56"));
        EXPECT_EQ(form->saveButton()->isVisible(), mayManage);
        EXPECT_EQ(form->deleteButton()->isVisible(), mayManage);
        EXPECT_EQ(form->levelBox()->isEnabled(), mayManage);
        EXPECT_EQ(allFieldsReadOnly(form), !mayManage);
        EXPECT_EQ(viewOnlyShown(form), mayManage ? QString() : kViewOnly);
        QLineEdit* name = form->nameField();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral(" B."));
        QTest::keyClick(name, Qt::Key_Return);
        if (mayManage) {
            EXPECT_TRUE(waitUntil([&] { return storedPartyName() == QStringLiteral("Karim Haddad B."); }));
            continue;
        }
        drain(*db);
        EXPECT_EQ(name->text(), QStringLiteral("Karim Haddad"));
        EXPECT_EQ(storedPartyName(), QStringLiteral("Karim Haddad"));
        closeWindowOf(form);
    }
}

// Fault: a supplier's order found by its number by a clerk who sees the sales but may not manage
// stock could be received into stock. It can now be printed or shared (cancelling keeps its own
// gate, a manager's approval), not received. A sale's invoice keeps its actions for him, and the
// order its own for a manager.
TEST_F(SearchRightsTest, ADocumentOffersOnlyReadingWithoutTheRightOfItsScreen) {
    struct Case {
        const char* role;
        const char* number;
        std::vector<DocAction> actions;
    };
    using A = DocAction;
    const std::vector<Case> cases = {
        {"clerk", "BC-2026-0001", {A::print, A::share, A::cancel, A::close}},
        {"manager", "BC-2026-0001", {A::print, A::share, A::receive, A::cancel, A::close}},
        {"clerk", "FA-2026-0001", {A::print, A::share, A::creditNote, A::cancel, A::close}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.number);
        signInAs(QString::fromLatin1(c.role));
        searchAndClick(QString::fromLatin1(c.number), QString::fromLatin1(c.number));
        DocumentView* view = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (view = shown<DocumentView>()) != nullptr; }));
        EXPECT_EQ(view->document().number, QString::fromLatin1(c.number));
        EXPECT_EQ(view->shownActions(), c.actions);
        std::vector<A> visible;
        for (A a : {A::print, A::share, A::receive, A::convert, A::creditNote, A::cancel, A::close})
            if (QPushButton* b = view->actionButton(a); b && b->isVisible()) visible.push_back(a);
        EXPECT_EQ(visible, c.actions);
        for (const char* hidden : {"documentReceive", "documentCancel", "documentCreditNote", "documentConvert"}) {
            auto* button = view->findChild<QPushButton*>(QString::fromLatin1(hidden));
            const bool offered = button && button->isVisible();
            const bool expected = std::any_of(c.actions.begin(), c.actions.end(), [&](A a) {
                return view->actionButton(a) == button;
            });
            EXPECT_EQ(offered, expected) << hidden;
        }
        view->close();
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace vantrel::test
