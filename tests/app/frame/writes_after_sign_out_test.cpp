// What the program can still write for a person once the idle sign-out has come (the program's
// window built as the program builds it, the real IdleLock, the fake clock past
// "auto_lock_minutes"), read back with sqlite3:
// - a notice whose button acts for the session (the "Undo" after a deletion) goes with it, so the
//   next person at the counter cannot undo, as himself, what the last one deleted; the PC's own
//   notice (its new letter) stays;
// - a Save pressed in the session while the store was busy with a long work is stored whole with
//   that session, even when the session has ended before the store comes to it: no part of it is
//   asked after the sign-out, where it would be refused as nobody's.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "app/background/sync_runner.h"
#include "app/idle/idle_lock.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/auth/pin_hash.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/presets.h"
#include "core/services/shop_service.h"
#include "core/services/signed_in.h"
#include "core/services/user_service.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "runner/main_window.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"
#include "support/store_locked_after_a_minute.h"

namespace vantrel::test {
namespace {

// The store's worker taken by a long work (a large backup, an import) until released: what is
// asked meanwhile waits behind it, in the order it was asked.
class BusyStore {
public:
    explicit BusyStore(db::AppDatabase& db) {
        std::shared_future<void> until = done_.get_future().share();
        work_ = db.run([until](db::Session&) { until.wait(); });
    }
    ~BusyStore() { release(); }
    void release() {
        if (std::exchange(released_, true)) return;
        done_.set_value();
    }

private:
    std::promise<void> done_;
    QFuture<void> work_;
    bool released_ = false;
};

class WritesAfterSignOut : public ::testing::Test {
public:
    void TearDown() override {
        busy.clear();  // the store's work goes on before the store goes
        if (Toast* t = Toast::current()) t->dismiss();
        window.reset();
        QApplication::processEvents();
        host.reset();
    }

    // The program's window on a new store of `profile`, its owner signed in, locked after a minute
    // left alone; the customer Tom Reed is known.
    void openStore(const QString& profile) {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        platform.clock = QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
        host = std::make_unique<StoreHost>(StoreRegistry::load(dir.filePath(QStringLiteral("stores.json"))),
                                           dir.path());
        window = std::make_unique<MainWindow>(new StoreApp(*host, platform));
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return root()->app() && scope() && scope()->users().isLoaded(); }));
        owner = setUpAStoreLockedAfterAMinute(*scope(), profile);
        if (::testing::Test::HasFailure()) return;
        signIn();
    }

    void signIn() {
        scope()->signIn(owner);
        ASSERT_TRUE(waitUntil([&] { return app()->shell() != nullptr; }));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    StoreApp* root() const { return static_cast<StoreApp*>(window->view()); }
    VantrelApp* app() const { return root()->app(); }
    AppScope* scope() const { return root()->scope(); }
    QString sqlite(const QString& query) const { return sqliteTool(host->db().filePath(), query); }

    void go(const QString& route) {
        app()->router()->go(route);
        ASSERT_TRUE(waitUntil([&] { return app()->shell() && app()->shell()->page() && app()->shell()->page()->isVisible(); }));
        QApplication::processEvents();
    }

    // The widget `name` shown and enabled in any window of the program (under `in` when given).
    template <class W = QWidget>
    W* shown(const QString& name, QWidget* in = nullptr) const {
        W* found = nullptr;
        waitUntil([&] {
            const QList<QWidget*> tops = in ? QList<QWidget*>{in} : QApplication::topLevelWidgets();
            for (QWidget* top : tops) {
                if (!top->isVisible()) continue;
                for (W* w : top->findChildren<W*>(name))
                    if (w->isVisible() && w->isEnabled()) return (found = w) != nullptr;
            }
            return false;
        });
        EXPECT_TRUE(found) << "no " << name.toStdString() << " shown";
        return found;
    }

    void click(QAbstractButton* button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }
    void click(const QString& name) { click(shown<QAbstractButton>(name)); }

    // The row of the list `name` whose text holds `text`, clicked once it is listed.
    void clickRow(const QString& name, const QString& text) {
        auto* view = shown<QAbstractItemView>(name);
        ASSERT_TRUE(view);
        QModelIndex row;
        ASSERT_TRUE(waitUntil([&] {
            const QModelIndexList hits =
                view->model() ? view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                     Qt::MatchContains)
                              : QModelIndexList();
            if (!hits.isEmpty()) row = hits.front();
            return row.isValid();
        })) << text.toStdString();
        view->scrollTo(row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        QApplication::processEvents();
    }

    void typeInto(QWidget* field, const QString& text) {
        ASSERT_TRUE(field);
        if (auto* money = qobject_cast<MoneyField*>(field)) field = money->edit();
        field->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
        QTest::keyClicks(field, text);
    }
    void type(const QString& name, const QString& text) { typeInto(shown(name), text); }

    // "Lait 1L" at 120 DA, with other codes `extra`, listed.
    void addMilk(const QStringList& extra = {}) {
        db::ProductsCompanion milk = db::ProductsCompanion::insert(QStringLiteral("Lait 1L"));
        milk.price = 12000;
        const QString id = await(scope()->shopService().saveProduct(milk));
        if (!extra.isEmpty()) await(scope()->shopService().setExtraBarcodes(id, extra));
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& p : scope()->products().value())
                if (p.id == id) return true;
            return false;
        }));
    }

    // The activity rows no one signed in wrote.
    QString byNobody() const {
        return sqlite(QStringLiteral("SELECT count(*) FROM audit_log WHERE user_id IS NULL"));
    }

    // The confirming answer of the question shown.
    void confirm() { click(QStringLiteral("confirmOk")); }

    // The store busy from now on, until release().
    void storeBusy() { busy.push_back(std::make_unique<BusyStore>(host->db())); }

    // The sign-out once the counter was left for a minute, as the lock's timer runs its check from
    // the event loop.
    void idleSignOut() {
        platform.advance(61);
        QTimer::singleShot(0, app()->idleLock(), &IdleLock::check);
        ASSERT_TRUE(waitUntil([&] { return app()->router()->location() == QLatin1String("/login"); }));
        ASSERT_FALSE(scope()->session().value().has_value());
    }

    // The notice shown with a button, if any.
    static QPushButton* noticeButton() {
        Toast* notice = Toast::current();
        return notice && notice->isVisible() ? notice->actionButton() : nullptr;
    }

    // What the store holds of a person's work, as the sqlite3 tool reads it: each table's rows
    // and last change, and the activity other than the signing out.
    QString stored() const {
        const QStringList tables =
            sqlite(QStringLiteral("SELECT name || ' ' || EXISTS(SELECT 1 FROM pragma_table_info(m.name) "
                                  "WHERE name = 'updated_at') FROM sqlite_master m WHERE type = 'table' "
                                  "AND name NOT LIKE 'sqlite%' AND name <> 'audit_log' ORDER BY name"))
                .split(QLatin1Char('\n'));
        QStringList parts;
        for (const QString& line : tables) {
            const QString t = line.section(QLatin1Char(' '), 0, 0);
            const bool stamped = line.endsWith(QLatin1String(" 1"));
            parts << QStringLiteral("SELECT '%1 ' || count(*)%2 FROM \"%1\"")
                         .arg(t, stamped ? QStringLiteral(" || ' ' || ifnull(max(updated_at), '')") : QString());
        }
        parts << QStringLiteral("SELECT 'activity ' || ifnull(group_concat(action, ' '), '') FROM audit_log "
                                "WHERE action NOT IN ('auto_lock', 'sign_out')");
        return sqlite(parts.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(';'));
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<StoreHost> host;
    std::unique_ptr<MainWindow> window;
    std::vector<std::unique_ptr<BusyStore>> busy;
    db::User owner;
};

// --- the notice of a deletion, at the idle sign-out ---

// A deletion made from its screen as the program offers it; `deleted` reads, with sqlite3, whether
// the row is still deleted.
struct Deletion {
    const char* name;
    const char* route;
    std::function<void(WritesAfterSignOut&)> remove;
    const char* deleted;
    std::function<void(WritesAfterSignOut&)> before = {};  // what the store holds already
};

class TheUndoOfADeletion : public WritesAfterSignOut, public ::testing::WithParamInterface<Deletion> {
public:
    // The row deleted from its screen in a shop, and the notice that offers its Undo shown.
    void deleteFromItsScreen() {
        const Deletion& c = GetParam();
        openStore(QStringLiteral("shop"));
        if (c.before) c.before(*this);
        go(QString::fromLatin1(c.route));
        c.remove(*this);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitUntil([] { return noticeButton() != nullptr; }));
        ASSERT_EQ(noticeButton()->text(), QStringLiteral("Undo"));
        drain(host->db());
        ASSERT_EQ(sqlite(QString::fromLatin1(c.deleted)), QStringLiteral("1"));
    }
};

TEST_P(TheUndoOfADeletion, GoesWithTheSessionThatDeleted) {
    const Deletion& c = GetParam();
    deleteFromItsScreen();
    if (HasFatalFailure()) return;
    const QString before = stored();

    idleSignOut();
    drain(host->db());
    // Over the sign-in page nothing undoes the deletion; were it left, a passer-by would press it.
    QPointer<QPushButton> undo = noticeButton();
    EXPECT_FALSE(undo) << "the notice's Undo is left over the sign-in page";
    if (undo) click(undo);
    drain(host->db());
    EXPECT_EQ(sqlite(QString::fromLatin1(c.deleted)), QStringLiteral("1")) << "undone after the sign-out";
    EXPECT_EQ(stored(), before);

    // Nor does it come back for whoever signs in next.
    signIn();
    EXPECT_FALSE(noticeButton());
}

// Another store opened with the notice shown: the notice goes before that store's page shows (its
// Undo held the services of the store it was made in, which go with the switch).
TEST_P(TheUndoOfADeletion, GoesWhenAnotherStoreOpens) {
    const Deletion& c = GetParam();
    deleteFromItsScreen();
    if (HasFatalFailure()) return;
    const QString firstStore = host->db().filePath();

    host->addAndSwitch(QStringLiteral("Annexe"));
    ASSERT_TRUE(waitUntil([&] { return app() && scope() && scope()->users().isLoaded(); }));
    QPointer<QPushButton> undo = noticeButton();
    EXPECT_FALSE(undo) << "the notice's Undo is left over the other store";
    if (undo) click(undo);
    drain(host->db());
    EXPECT_EQ(sqliteTool(firstStore, QString::fromLatin1(c.deleted)), QStringLiteral("1"));
}

const Deletion kDeletions[] = {
    {"AProduct", "/products",
     [](WritesAfterSignOut& t) {
         t.clickRow(QStringLiteral("productRows"), QStringLiteral("Lait"));
         t.click(QStringLiteral("productDelete"));
         t.confirm();
     },
     "SELECT count(*) FROM products WHERE name LIKE 'Lait%' AND deleted_at IS NOT NULL",
     [](WritesAfterSignOut& t) { t.addMilk(); }},
    {"ACustomer", "/customers",
     [](WritesAfterSignOut& t) {
         t.clickRow(QStringLiteral("partyRows"), QStringLiteral("Tom Reed"));
         t.click(QStringLiteral("editButton"));
         t.click(QStringLiteral("partyDelete"));
         t.confirm();
     },
     "SELECT count(*) FROM parties WHERE name = 'Tom Reed' AND deleted_at IS NOT NULL"},
    {"AnExpense", "/expenses",
     [](WritesAfterSignOut& t) {
         auto* list = t.shown<QAbstractItemView>(QStringLiteral("expenseCards"));
         ASSERT_TRUE(list);
         ASSERT_TRUE(waitUntil([&] { return list->model() && list->model()->rowCount() == 1; }));
         // A long press, or the context menu's click, on the expense asks whether to delete it.
         const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
         QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
         QApplication::sendEvent(list->viewport(), &menu);
         t.confirm();
     },
     "SELECT count(*) FROM expenses WHERE deleted_at IS NOT NULL",
     [](WritesAfterSignOut& t) {
         await(CashService(t.host->db(), t.scope()->deviceId(), t.scope()->clock())
                   .addExpense(450000, QStringLiteral("Rent"), QStringLiteral("cash"), std::nullopt, t.owner.id));
     }},
};

INSTANTIATE_TEST_SUITE_P(Deleted, TheUndoOfADeletion, ::testing::ValuesIn(kDeletions),
                         [](const ::testing::TestParamInfo<Deletion>& info) { return std::string(info.param.name); });

// The PC's own notice (the letter its numbers now carry) is no one's work: it stays across the
// sign-out until read, and its button writes nothing.
TEST_F(WritesAfterSignOut, ThePcsNewLetterStaysAcrossTheSignOut) {
    openStore(QStringLiteral("shop"));
    const QList<SyncRunner*> runners = scope()->findChildren<SyncRunner*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(runners.isEmpty());
    emit runners.last()->letterChanged(QStringLiteral("B"), QStringLiteral("C"));
    QPointer<QPushButton> seen = noticeButton();
    ASSERT_TRUE(seen);
    drain(host->db());
    const QString before = stored();

    idleSignOut();
    drain(host->db());
    ASSERT_EQ(noticeButton(), seen.data());
    EXPECT_TRUE(Toast::current()->message().contains(QStringLiteral("C")));
    click(seen);
    EXPECT_FALSE(noticeButton());
    drain(host->db());
    EXPECT_EQ(stored(), before);
}

// --- a Save pressed while the store is busy, the session ending before the store comes to it ---

struct PressedSave {
    const char* name;
    const char* profile;
    const char* route;
    // Opens the window from its screen, types, makes the store busy and presses Save.
    std::function<void(WritesAfterSignOut&)> typeAndSave;
    // What the store holds once it came to the Save, read with sqlite3, and what it should.
    std::function<QString(WritesAfterSignOut&)> read;
    const char* expected;
    std::function<void(WritesAfterSignOut&)> before = {};
};

class ASaveAskedBeforeTheSignOut : public WritesAfterSignOut, public ::testing::WithParamInterface<PressedSave> {};

TEST_P(ASaveAskedBeforeTheSignOut, IsStoredWholeWithItsSession) {
    const PressedSave& c = GetParam();
    openStore(QString::fromLatin1(c.profile));
    if (c.before) c.before(*this);
    go(QString::fromLatin1(c.route));
    drain(host->db());
    const QString nobodyBefore = byNobody();
    c.typeAndSave(*this);
    if (HasFatalFailure()) return;

    // The counter left alone while the store works: the lock comes first.
    idleSignOut();
    for (auto& b : busy) b->release();
    drain(host->db());
    QApplication::processEvents();  // what follows the store's answers
    drain(host->db());
    EXPECT_EQ(c.read(*this), QString::fromLatin1(c.expected));
    EXPECT_EQ(byNobody(), nobodyBefore) << "written as nobody";
}

const PressedSave kPressedSaves[] = {
    // The owner gives Karim another name and a new PIN.
    {"AUsersNameAndPin", "shop", "/settings",
     [](WritesAfterSignOut& t) {
         auto* users = t.shown(QStringLiteral("settings-users"));
         ASSERT_TRUE(users);
         t.click(t.shown<QAbstractButton>(QStringLiteral("settingsGroupHeader"), users));
         QAbstractButton* karim = nullptr;
         ASSERT_TRUE(waitUntil([&] {
             for (auto* row : users->findChildren<QAbstractButton*>(QStringLiteral("userRow")))
                 if (row->isVisible() && row->findChild<QWidget*>(QStringLiteral("userRowName")) &&
                     row->property("userId").toString() != t.owner.id)
                     karim = row;
             return karim != nullptr;
         }));
         t.click(karim);
         t.type(QStringLiteral("userName"), QStringLiteral("Karim Belaid"));
         t.type(QStringLiteral("userPin"), QStringLiteral("2468"));
         auto* save = t.shown<QAbstractButton>(QStringLiteral("userSave"));
         ASSERT_TRUE(save);
         t.storeBusy();
         t.click(save);
     },
     [](WritesAfterSignOut& t) {
         const QString name = t.sqlite(QStringLiteral("SELECT name FROM users WHERE role = 'cashier'"));
         const QString hash = t.sqlite(QStringLiteral("SELECT pin_hash FROM users WHERE role = 'cashier'"));
         const QString resetBy =
             t.sqlite(QStringLiteral("SELECT group_concat(user_id = '%1') FROM audit_log WHERE action = 'pin_reset'")
                          .arg(t.owner.id));
         return name + QString::fromLatin1(checkPin(QStringLiteral("2468"), hash) ? ", PIN 2468" : ", PIN as it was") +
                QStringLiteral(", reset by the owner: ") + resetBy;
     },
     "Karim Belaid, PIN 2468, reset by the owner: 1",
     [](WritesAfterSignOut& t) {
         await(t.scope()->userService().addUser(QStringLiteral("Karim"), QStringLiteral("1111"),
                                                QStringLiteral("cashier"), false, t.owner.id));
         ASSERT_TRUE(waitUntil([&] { return t.scope()->users().value().size() == 2; }));
     }},
    // The price of a product whose other codes the form had not read yet (the store was busy as it
    // opened): the price is stored, and the codes it holds are kept.
    {"AProductsPriceBeforeItsCodesCame", "shop", "/products",
     [](WritesAfterSignOut& t) {
         t.storeBusy();  // the product is read once this work is done
         t.clickRow(QStringLiteral("productRows"), QStringLiteral("Lait"));
         t.storeBusy();  // and its other codes after this one
         t.busy.front()->release();
         auto* price = t.shown<MoneyField>(QStringLiteral("productPrice"));
         ASSERT_TRUE(price);
         t.typeInto(price, QStringLiteral("175"));
         t.click(QStringLiteral("productSave"));
     },
     [](WritesAfterSignOut& t) {
         return t.sqlite(QStringLiteral(
             "SELECT p.price || ' ' || ifnull((SELECT group_concat(code) FROM product_barcodes b WHERE b.product_id = "
             "p.id AND b.deleted_at IS NULL), '') FROM products p WHERE p.name = 'Lait 1L'"));
     },
     "17500 2000000000017",
     [](WritesAfterSignOut& t) { t.addMilk({QStringLiteral("2000000000017")}); }},
    // A new delivery: its fee is the one the next delivery proposes.
    {"ADeliveryAndTheFeeItProposesNext", "restaurant", "/tables",
     [](WritesAfterSignOut& t) {
         t.click(QStringLiteral("floorNewDelivery"));
         auto* form = t.shown(QStringLiteral("deliveryForm"));
         ASSERT_TRUE(form);
         t.type(QStringLiteral("deliveryName"), QStringLiteral("Karim"));
         t.type(QStringLiteral("deliveryFee"), QStringLiteral("300"));
         auto* save = t.shown<QAbstractButton>(QStringLiteral("dialogOk"), form);
         ASSERT_TRUE(save);
         t.storeBusy();
         QPointer<QWidget> open(form);
         t.click(save);
         // The form closes, and its answer is taken, before the counter is left.
         ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
         QApplication::processEvents();
     },
     [](WritesAfterSignOut& t) {
         return t.sqlite(QStringLiteral(
             "SELECT (SELECT group_concat(customer_name || ' ' || delivery_fee) FROM orders WHERE kind = 'delivery') "
             "|| ' ' || ifnull((SELECT value FROM settings WHERE key = 'delivery_fee'), 'none')"));
     },
     "Karim 30000 30000"},
};

INSTANTIATE_TEST_SUITE_P(Busy, ASaveAskedBeforeTheSignOut, ::testing::ValuesIn(kPressedSaves),
                         [](const ::testing::TestParamInfo<PressedSave>& info) { return std::string(info.param.name); });

// Another store opened: the store left behind stays open a moment (its last work goes on) and
// counts nobody signed in from then on, so whatever still reaches it writes as no one.
TEST_F(WritesAfterSignOut, TheStoreLeftForAnotherCountsNobodySignedIn) {
    openStore(QStringLiteral("shop"));
    if (HasFatalFailure()) return;
    db::AppDatabase& first = host->db();
    const QString deviceId = scope()->deviceId();

    host->addAndSwitch(QStringLiteral("Annexe"));
    // Asked at once, behind whatever the switch asked of the store left behind.
    ShopService left(first, deviceId);
    QFuture<QString> write =
        left.saveParty(db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Nadia")));
    EXPECT_THROW(await(write), NotSignedInException);
    ASSERT_TRUE(waitUntil([&] { return app() && scope() && scope()->users().isLoaded(); }));
}

}  // namespace
}  // namespace vantrel::test
