// Dialogs, forms and screens deleted while shown, with text typed in their focused field: the
// field loses the focus while its owner is being destroyed, and nothing of the owner may run then.
// glibc fills every freed block from the start of each test (the ctest also starts the program
// with GLIBC_TUNABLES=glibc.malloc.perturb=165), so a read of a destroyed member finds garbage and
// crashes instead of finding the value it happened to keep.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <functional>
#include <memory>
#include <set>

#include "app/assist/global_search_dialog.h"
#include "app/idle/idle_lock.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/sales/credit_note_question_dialog.h"
#include "app/sales/payment_dialog.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/widgets/teardown_guard.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/module/vantrel_module.h"
#include "core/services/presets.h"
#include "core/services/shop_service.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/expenses/expense_form.h"
#include "modules/expiry/receive_batch_dialog.h"
#include "modules/money/staff_dialogs.h"
#include "modules/parties/party_form.h"
#include "modules/parties/record_payment_dialog.h"
#include "modules/pos/returns/return_dialog.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/products/new_category_dialog.h"
#include "modules/products/price_history_dialogs.h"
#include "modules/products/product_form.h"
#include "modules/products/stock_dialogs.h"
#include "modules/restaurant/delivery_form.h"
#include "modules/restaurant/happy_hour_dialog.h"
#include "modules/restaurant/reservations_screen.h"
#include "modules/restaurant/table_form.h"
#include "modules/settings/users/change_pin_dialog.h"
#include "modules/settings/users/user_dialog.h"
#include "modules/workshop/new_job_dialog.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

// What the dialogs need from the store.
struct Data {
    db::Product product;
    ListedProduct listed;
    db::Party customer;
};

// From now on glibc fills each block it frees.
void fillFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_PERTURB, 165);
#endif
}

// `field` of `window` takes the focus in the active window, and `text` is typed there.
void typeInFocus(QWidget* window, QWidget* field, const QString& text) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
    QTest::keyClicks(field, text);
    ASSERT_TRUE(field->hasFocus());
}

class DeletedWhileShown : public ::testing::Test {
protected:
    void SetUp() override { fillFreedMemory(); }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        app.reset();
        scope.reset();
        db.reset();
    }

    // A store of `profile`, its owner signed in, its window showing the first screen; a receipt
    // "TK-2026-0005" of 2,5 kg of Rice.
    void openStore(const QString& profile) {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        platform.clock = QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("teardown"), dir.path(), [this] { return platform.now(); });
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        const db::User owner = await(scope->shopService().setup(QStringLiteral("Épicerie El Baraka"), QStringLiteral("en"),
                                                                QStringLiteral("Amélie Benali"), QStringLiteral("1234"), profile));
        await(applyPreset(*db, profile, QStringLiteral("en"), scope->deviceId()));
        await(db->setSetting(QStringLiteral("tour_done"), QStringLiteral("1")));
        await(db->setSetting(QStringLiteral("last_version_seen"), AppScope::appVersion()));
        ASSERT_TRUE(waitUntil([&] { return scope->products().value().size() > 0; }));
        addRiceSale();
        data.listed = scope->products().value()[0];
        data.product = *await(db->run([id = data.listed.id](db::Session& s) { return s.products().byId(id); }));
        db::PartiesCompanion c = db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Karim Haddad"));
        c.openingBalance = 450000;
        const QString customerId = await(scope->shopService().saveParty(c));
        data.customer = *await(db->run([customerId](db::Session& s) { return s.parties().byId(customerId); }));
        scope->signIn(owner);
        app = std::make_unique<VantrelApp>(scope.get());
        app->resize(1280, 720);
        app->show();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        ASSERT_TRUE(waitUntil([&] { return app->shell() != nullptr; }));
    }

    void addRiceSale() {
        db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Rice"));
        p.price = 18000;
        p.unit = db::units::kg;
        const QString riceId = await(scope->shopService().saveProduct(p, 100000));
        await(db->transaction([riceId](db::Session& s) {
            db::DocumentsCompanion d =
                db::DocumentsCompanion::insert(db::documentKinds::receipt, QStringLiteral("TK-2026-0005"));
            d.total = 45000;
            const db::Document doc = s.documents().insertReturning(d);
            db::DocumentLinesCompanion rest;
            rest.productId = riceId;
            s.documentLines().insert(
                db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Rice"), 2500, 18000, 45000, rest));
            return doc;
        }));
    }

    // The till, shown as the user reaches it.
    PosScreen* openTill() {
        app->router()->go(QStringLiteral("/pos"));
        PosScreen* till = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (till = app->findChild<PosScreen*>()) != nullptr && till->isVisible(); }));
        return till;
    }

    // The return dialog over `till` on "TK-2026-0005", the cashier's `text` typed in Rice's
    // quantity and left there, the field still holding the focus.
    QPointer<ReturnDialog> returnWithTyping(QWidget* till, const QString& text) {
        (void)showReturnDialog(till, scope.get(), QStringLiteral("TK-2026-0005"));
        ReturnDialog* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            dialog = till->findChild<ReturnDialog*>();
            return dialog != nullptr && dialog->isVisible() && dialog->lineRows().size() == 1;
        }));
        if (dialog == nullptr || dialog->lineRows().size() != 1) return nullptr;
        QLineEdit* rice = dialog->lineRows()[0].qty;
        typeInFocus(dialog, rice, text);
        return dialog;
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<VantrelApp> app;
    Data data;
};

// The quantity field's end of typing follows the focus: a number that is no quantity says so once
// the cashier leaves the field while the dialog lives. Deleted while shown, the dialog goes quietly.
TEST_F(DeletedWhileShown, TheReturnDialogWithAQuantityTyped) {
    openStore(QStringLiteral("shop"));
    PosScreen* till = openTill();
    ASSERT_TRUE(till);
    for (const char* typed : {"1-2", "0,5"}) {
        SCOPED_TRACE(typed);
        QPointer<ReturnDialog> dialog = returnWithTyping(till, QString::fromLatin1(typed));
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->lineRows()[0].qty->text(), QString::fromLatin1(typed));
        ASSERT_TRUE(dialog->isVisible());
        delete dialog.data();
        QApplication::processEvents();
        EXPECT_FALSE(dialog);
        EXPECT_TRUE(till->isVisible());
    }
    // While it lives, leaving the field still ends the typing.
    QPointer<ReturnDialog> dialog = returnWithTyping(till, QStringLiteral("1-2"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(focusOwnerTearingDown(dialog->lineRows()[0].qty));
    dialog->numberEdit()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitUntil([&] { return dialog->qtyErrorLabel()->isVisible(); }));
    delete dialog.data();
}

// The idle sign-out takes the till away, and the return dialog open over it with it.
TEST_F(DeletedWhileShown, TheTillWithTheReturnDialogAtTheIdleSignOut) {
    openStore(QStringLiteral("shop"));
    await(db->setSetting(QStringLiteral("auto_lock_minutes"), QStringLiteral("1")));
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("auto_lock_minutes")) == QLatin1String("1"); }));
    QPointer<PosScreen> till = openTill();
    ASSERT_TRUE(till);
    QPointer<ReturnDialog> dialog = returnWithTyping(till, QStringLiteral("1-2"));
    ASSERT_TRUE(dialog);
    platform.advance(61);
    // The lock's check as its timer runs it, from the event loop.
    QTimer::singleShot(0, app->idleLock(), &IdleLock::check);
    ASSERT_TRUE(waitUntil([&] { return !dialog && !till; }));
    EXPECT_FALSE(scope->session().value().has_value());
    EXPECT_EQ(app->router()->location(), QStringLiteral("/login"));
}

// The main PC changes the business type while the cashier types in the return dialog: the till
// is built again for the new type, and the old one goes with its dialog.
TEST_F(DeletedWhileShown, TheTillRebuiltForAnotherBusinessType) {
    openStore(QStringLiteral("shop"));
    QPointer<PosScreen> till = openTill();
    ASSERT_TRUE(till);
    QPointer<ReturnDialog> dialog = returnWithTyping(till, QStringLiteral("0,5"));
    ASSERT_TRUE(dialog);
    await(db->setSetting(QStringLiteral("profile"), QStringLiteral("pharmacy")));
    ASSERT_TRUE(waitUntil([&] { return !dialog && !till; }));
    EXPECT_TRUE(scope->session().value().has_value());
}

// Old credit notes that name no sale, of the product's goods: the question a return asks.
CreditNoteQuestionException oldCreditNotes(const Data& d) {
    std::vector<CreditNoteGoods> notes;
    for (int i = 1; i <= 12; ++i) {
        CreditNoteGoods c;
        c.id = QStringLiteral("old-%1").arg(i);
        c.number = QStringLiteral("AV-2025-%1").arg(i, 4, 10, QLatin1Char('0'));
        c.date = QDateTime(QDate(2025, 11, 1), QTime(9, 0), Qt::UTC).addDays(i).toSecsSinceEpoch();
        c.lines.push_back({d.product.name, 1000, d.product.price});
        c.total = d.product.price;
        notes.push_back(std::move(c));
    }
    return CreditNoteQuestionException(QStringLiteral("a-sale"), QStringLiteral("TK-2026-0005"), std::move(notes));
}

struct DialogCase {
    const char* name;
    const char* profile;
    std::function<void(QWidget* context, AppScope* scope, const Data& data)> open;
};

// The dialogs and forms whose fields have their typing followed, opened as the program opens them.
const std::vector<DialogCase>& dialogCases() {
    static const std::vector<DialogCase> cases{
        {"product form (new)", "shop", [](QWidget* c, AppScope* s, const Data&) { showProductForm(c, s); }},
        {"product form (edit)", "shop", [](QWidget* c, AppScope* s, const Data& d) { showProductForm(c, s, d.product); }},
        {"new category", "shop", [](QWidget* c, AppScope* s, const Data&) { askNewCategory(c, s); }},
        {"record a loss", "shop", [](QWidget* c, AppScope* s, const Data& d) { showRecordLoss(c, s, d.product); }},
        {"adjust stock", "shop", [](QWidget* c, AppScope* s, const Data& d) { showAdjustStock(c, s, d.listed, 12000); }},
        {"bulk prices", "shop", [](QWidget* c, AppScope* s, const Data&) { showBulkPrices(c, s); }},
        {"customer form", "shop", [](QWidget* c, AppScope* s, const Data&) { showPartyForm(c, s, db::partyKinds::customer); }},
        {"record a payment", "shop",
         [](QWidget* c, AppScope* s, const Data& d) { recordPaymentDialog(c, s, d.customer, int64_t(450000)); }},
        {"expense form", "shop", [](QWidget* c, AppScope* s, const Data&) { showExpenseForm(c, s); }},
        {"opening float", "shop", [](QWidget* c, AppScope*, const Data&) { askOpeningFloat(c); }},
        {"cash in", "shop", [](QWidget* c, AppScope*, const Data&) { askCashMove(c, true); }},
        {"new employee", "shop", [](QWidget* c, AppScope*, const Data&) { askEmployee(c, std::nullopt); }},
        {"payment", "shop",
         [](QWidget* c, AppScope* s, const Data& d) {
             PayDialog input;
             input.lines.push_back(CartLine{d.product, 3000, d.product.price, 0});
             input.customerId = d.customer.id;
             showPaymentDialog(c, s, std::move(input));
         }},
        {"return", "shop", [](QWidget* c, AppScope* s, const Data&) { showReturnDialog(c, s, QStringLiteral("TK-2026-0005")); }},
        {"search everything", "shop", [](QWidget* c, AppScope* s, const Data&) { showGlobalSearch(s, c); }},
        {"new user", "shop",
         [](QWidget* c, AppScope* s, const Data&) {
             auto* dialog = new UserDialog(s, std::nullopt, false, c);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
         }},
        {"change my PIN", "shop", [](QWidget* c, AppScope* s, const Data&) { changeMyPin(c, s); }},
        {"credit notes question", "shop",
         [](QWidget* c, AppScope*, const Data& d) { askCreditNoteQuestion(c, oldCreditNotes(d)); }},
        {"table form", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showTableForm(c, s); }},
        {"reservation form", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showReservationForm(c, s); }},
        {"delivery form", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showDeliveryForm(c, s); }},
        {"happy hour", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showHappyHourDialog(c, s); }},
        {"new repair job", "workshop", [](QWidget* c, AppScope* s, const Data&) { showNewJobDialog(c, s); }},
        {"receive a batch", "pharmacy", [](QWidget* c, AppScope* s, const Data&) { showReceiveBatch(s, c); }},
    };
    return cases;
}

// The field a user types in first: the one holding the focus, else the first text field shown.
QWidget* fieldToTypeIn(QWidget* window) {
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == window &&
        (qobject_cast<QLineEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused)))
        return focused;
    for (QLineEdit* line : window->findChildren<QLineEdit*>())
        if (line->isVisible() && line->isEnabled() && !line->isReadOnly()) return line;
    return nullptr;
}

// Each dialog of `profile` opened over the shell, "1-2" typed in its field (a number field's text
// that is no number; a name may well hold it too), and deleted while shown.
void deleteEveryDialogIn(const QString& profile, VantrelApp* app, AppScope* scope, const Data& data,
                         const std::function<void(QWidget*, QWidget*, const QString&)>& type) {
    int typedIn = 0;
    for (const DialogCase& c : dialogCases()) {
        if (profile != QLatin1String(c.profile)) continue;
        SCOPED_TRACE(c.name);
        const QWidgetList before = QApplication::topLevelWidgets();
        const std::set<QWidget*> was(before.begin(), before.end());
        c.open(app->shell(), scope, data);
        QPointer<QWidget> dialog;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!was.count(w) && qobject_cast<QDialog*>(w) && w->isVisible()) dialog = w;
            return dialog != nullptr;
        }));
        // A lookup under way (the return's) shows its fields when it ends.
        QApplication::processEvents();
        // A row chosen in each of its lists: their selections go with them.
        for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
            if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
                view->setCurrentIndex(view->model()->index(0, 0));
        QWidget* field = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (field = fieldToTypeIn(dialog)) != nullptr; }));
        type(dialog, field, QStringLiteral("1-2"));
        ASSERT_TRUE(dialog->isVisible());
        delete dialog.data();
        QApplication::processEvents();
        EXPECT_FALSE(dialog);
        ++typedIn;
    }
    EXPECT_GT(typedIn, 0);
}

class EveryDialogDeletedWhileShown : public DeletedWhileShown, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryDialogDeletedWhileShown, WithTextTypedInItsFocusedField) {
    const QString profile = QString::fromLatin1(GetParam());
    openStore(profile);
    deleteEveryDialogIn(profile, app.get(), scope.get(), data,
                        [](QWidget* window, QWidget* field, const QString& text) { typeInFocus(window, field, text); });
}

INSTANTIATE_TEST_SUITE_P(Stores, EveryDialogDeletedWhileShown,
                         ::testing::Values("shop", "restaurant", "workshop", "pharmacy"));

// Every screen of the menu, text typed in its first field, left for another while the field keeps
// the focus: the screen is deleted while shown.
TEST_F(DeletedWhileShown, EveryScreenLeftWithTextTypedInItsFocusedField) {
    openStore(QStringLiteral("shop"));
    QStringList routes;
    for (const VantrelModule* m : scope->activeModules().value()) routes << m->route;
    QStringList typedIn;
    for (const QString& route : routes) {
        SCOPED_TRACE(route.toStdString());
        app->router()->go(route);
        QApplication::processEvents();
        QWidget* page = app->shell()->page();
        ASSERT_TRUE(page);
        QWidget* field = nullptr;
        // A list whose rows are typed in (a stock count): the editor of its first row, its delegate
        // committing each key to the list.
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || view->editTriggers() == QAbstractItemView::NoEditTriggers) continue;
            if (!waitUntil([&] { return view->model()->rowCount() > 0; }, 5000)) continue;
            const QModelIndex first = view->model()->index(0, 0);
            view->setCurrentIndex(first);
            view->edit(first);
            field = view->indexWidget(first);
            if (!field) field = QApplication::focusWidget();
            if (field && view->isAncestorOf(field)) break;
            field = nullptr;
        }
        for (QLineEdit* line : page->findChildren<QLineEdit*>()) {
            if (field) break;
            if (line->isVisible() && line->isEnabled() && !line->isReadOnly()) field = line;
        }
        if (!field) continue;
        typeInFocus(app.get(), field, QStringLiteral("1-2"));
        typedIn << field->objectName();
        QPointer<QWidget> left(page);
        // From the event loop, as a click on the menu goes there.
        const QString next = route == routes.front() ? routes.back() : routes.front();
        QTimer::singleShot(0, app->router(), [this, next] { app->router()->go(next); });
        ASSERT_TRUE(waitUntil([&] { return !left; }));
    }
    // The stock count's row editor among them.
    EXPECT_TRUE(typedIn.contains(QStringLiteral("countedField"))) << typedIn.join(QLatin1Char(' ')).toStdString();
}

// Forms of the kind a future screen may hold: without a Q_OBJECT of their own, a slot that
// follows their field's end of typing, and a note of each slot run once the form's destruction
// had begun.
std::set<const void*> dying;
int ranOnDying = 0;

class PlainForm : public QDialog {
public:
    explicit PlainForm(QWidget* parent = nullptr) : QDialog(parent) {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        other = new QLineEdit(this);
        layout->addWidget(field);
        layout->addWidget(other);
        connect(field, &QLineEdit::editingFinished, this, [this] {
            if (dying.count(this)) ++ranOnDying;
            ended << field->text();
        });
    }
    ~PlainForm() override { dying.insert(this); }
    QLineEdit* field;
    QLineEdit* other;
    QStringList ended;
};

// A part that gives its field the focus as it is built, and a part built on it that follows the
// field's end of typing.
class FocusingPart : public QWidget {
public:
    explicit FocusingPart(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        show();
        field->setFocus(Qt::OtherFocusReason);
    }
    QLineEdit* field;
};

class FollowingPart : public FocusingPart {
public:
    explicit FollowingPart(QWidget* parent) : FocusingPart(parent) {
        connect(field, &QLineEdit::editingFinished, this, [this] { ++ended; });
    }
    int ended = 0;
};

// The guard takes only the focus-out of a form being destroyed: one leaving its field while whole
// hears the end of the typing, also when its field took the focus while the form was being built.
TEST(TeardownGuard, OnlyAFormBeingDestroyedMissesTheEndOfTyping) {
    fillFreedMemory();
    useLook(Lang::En);
    ranOnDying = 0;
    {
        auto* form = new PlainForm;
        form->show();
        typeInFocus(form, form->field, QStringLiteral("1-2"));
        form->other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form->ended, QStringList{QStringLiteral("1-2")}) << "left while whole: the typing ended";
        typeInFocus(form, form->field, QStringLiteral("3"));
        delete form;
        EXPECT_EQ(ranOnDying, 0) << "deleted while shown: nothing of it ran";
    }
    {
        // A screen taken away with its form open over it.
        auto screen = std::make_unique<QWidget>();
        screen->resize(400, 300);
        screen->show();
        auto* form = new PlainForm(screen.get());
        form->show();
        typeInFocus(form, form->field, QStringLiteral("0,5"));
        screen.reset();
        EXPECT_EQ(ranOnDying, 0) << "deleted with the screen under it: nothing of it ran";
    }
    {
        QWidget host;
        host.resize(400, 300);
        auto* layout = new QVBoxLayout(&host);
        auto* elsewhere = new QLineEdit(&host);
        layout->addWidget(elsewhere);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        auto* part = new FollowingPart(&host);
        layout->addWidget(part);
        ASSERT_TRUE(waitUntil([&] { return part->field->hasFocus(); }));
        QApplication::processEvents();
        part->field->insert(QStringLiteral("12"));  // an edit without a key (a paste)
        EXPECT_FALSE(focusOwnerTearingDown(part->field));
        elsewhere->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(part->ended, 1) << "the part is whole once built: its field's typing ended";
    }
    dying.clear();
}

}  // namespace
}  // namespace vantrel::test
