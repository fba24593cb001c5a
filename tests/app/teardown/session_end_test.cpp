// The end of a session takes every window of it: a main window holds the store's view as the
// program builds it (a StoreApp over a StoreHost), each dialog, sheet, page and menu is opened
// from its screen's button, typed in, and then the session ends the way it ends (the idle sign-out
// through the real IdleLock and the fake clock, a store switched, its data replaced, the business
// type changed on another PC). Nothing of the session may stay over the sign-in page or the new
// screens, and nothing typed there may reach the store: whatever is still shown afterwards is
// pressed (Save, OK) as a passer-by would, and the store is read back with sqlite3.
// glibc fills every freed block (GLIBC_TUNABLES of the ctest, and mallopt below), so a
// continuation that reaches a screen already gone crashes instead of reading what it left.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <functional>
#include <memory>
#include <set>

#include "app/assist/assist_hooks.h"
#include "app/idle/idle_lock.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/users/pending_recovery_code.h"
#include "app/widgets/money_field.h"
#include "app/widgets/teardown_guard.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/presets.h"
#include "core/services/shop_service.h"
#include "core/services/workshop_service.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "modules/documents/editor/document_editor.h"
#include "modules/documents/editor/editor_row.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/tables_screen.h"
#include "modules/workshop/jobs_screen.h"
#include "modules/workshop/new_job_dialog.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"
#include "support/store_locked_after_a_minute.h"

namespace vantrel::test::session_end {
namespace {

void fillFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_PERTURB, 165);
#endif
}

QString describe(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

class SessionEnd : public ::testing::Test {
public:
    void SetUp() override { fillFreedMemory(); }

    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        window.reset();
        QApplication::processEvents();
        host.reset();
    }

    // The program's window on a new store of `profile`, `width` wide, its owner signed in;
    // "auto_lock_minutes" is 1 and the customer Tom Reed is known.
    void openStore(const QString& profile, int width = 1280) {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        platform.clock = QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
        host = std::make_unique<StoreHost>(StoreRegistry::load(dir.filePath(QStringLiteral("stores.json"))),
                                           dir.path());
        // A window as the program's holds the view (the program's own keeps to the screen's area,
        // which the offscreen platform makes 800 wide).
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new StoreApp(*host, platform));
        window->resize(width, 720);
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

    StoreApp* root() const { return static_cast<StoreApp*>(window->centralWidget()); }
    VantrelApp* app() const { return root()->app(); }
    AppScope* scope() const { return root()->scope(); }
    QString storeFile() const { return host->db().filePath(); }

    void go(const QString& route) {
        app()->router()->go(route);
        ASSERT_TRUE(waitUntil([&] { return app()->shell() && app()->shell()->page() && app()->shell()->page()->isVisible(); }));
        QApplication::processEvents();
    }

    // The windows shown besides the program's window, and the pages over it.
    QStringList shownWindows() const {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && !w->inherits("QTipLabel")) out << describe(w);
        for (QObject* child : window->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->objectName() == QLatin1String("pageHost") && w->isVisible())
                if (auto* title = w->findChild<QLabel*>(QStringLiteral("hostTitle")))
                    out << QStringLiteral("page ") + title->text();
        return out;
    }

    // The windows a user may be working in: the dialogs, then the program's window (with its pages).
    std::vector<QWidget*> workWindows() const {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && qobject_cast<QDialog*>(w)) out.push_back(w);
        out.push_back(window.get());
        return out;
    }

    template <class W = QWidget>
    W* shown(const QString& name) const {
        W* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : workWindows()) {
                for (W* c : w->findChildren<W*>(name))
                    if (c->isVisible() && c->isEnabled()) return (found = c) != nullptr;
                if (auto* self = qobject_cast<W*>(w); self && w->objectName() == name) return (found = self) != nullptr;
            }
            return false;
        });
        EXPECT_TRUE(found) << "no " << name.toStdString() << " shown; windows: "
                           << shownWindows().join(QStringLiteral(", ")).toStdString();
        return found;
    }

    void click(const QString& name) {
        auto* button = shown<QAbstractButton>(name);
        if (!button) return;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }

    // Row `row` of the list `name`, clicked once it is there.
    void clickRow(const QString& name, int row) {
        auto* view = shown<QAbstractItemView>(name);
        if (!view) return;
        ASSERT_TRUE(waitUntil([&] { return view->model() && view->model()->rowCount() > row; }));
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }

    // A repair job of Tom Reed's, received.
    void addJob() {
        NewJob job;
        job.partyId = scope()->parties(db::partyKinds::customer).value().front().id;
        job.device = QStringLiteral("Galaxy A5");
        job.issue = QStringLiteral("Battery");
        job.estimate = 90000;
        await(scope()->workshopService().createJob(job));
    }

    // An entry of a screen's menu, as a click on it runs it.
    void chooseFromMenu(const QString& button, const QString& entry) {
        auto* tool = shown<QToolButton>(button);
        if (!tool || !tool->menu()) return;
        for (QAction* a : tool->menu()->actions()) {
            if (a->objectName() == entry || a->data().toString() == entry) {
                a->trigger();
                QApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << entry.toStdString() << " in " << button.toStdString();
    }

    // Where the user works now: the dialog in front, else the page over the window, else the window.
    QWidget* front() const {
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        QWidget* page = nullptr;
        for (QObject* child : window->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->objectName() == QLatin1String("pageHost") && w->isVisible())
                page = w;
        return page ? page : window.get();
    }

    // `text` typed key by key into `field` (the focused field of the window in front, else its
    // first, when empty).
    void type(const QString& name, const QString& text) {
        QWidget* field = nullptr;
        if (name.isEmpty()) {
            waitUntil([&] {
                QWidget* top = front();
                QWidget* focused = QApplication::focusWidget();
                if (focused && (qobject_cast<QLineEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused)) &&
                    top->isAncestorOf(focused))
                    field = focused;
                for (QLineEdit* line : top->findChildren<QLineEdit*>())
                    if (!field && line->isVisible() && line->isEnabled() && !line->isReadOnly()) field = line;
                return field != nullptr;
            });
        } else {
            field = shown<QWidget>(name);
            if (auto* money = qobject_cast<MoneyField*>(field)) field = money->edit();
        }
        ASSERT_TRUE(field) << name.toStdString();
        typeInto(field, text);
    }

    void typeInto(QWidget* field, const QString& text) {
        ASSERT_TRUE(field);
        QWidget* top = field->window();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); })) << field->objectName().toStdString();
        if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
        QTest::keyClicks(field, text);
    }

    void pick(const QString& name, const QString& text) {
        auto* box = shown<QComboBox>(name);
        if (!box) return;
        ASSERT_TRUE(waitUntil([&] { return box->findText(text) >= 0; })) << text.toStdString();
        box->setCurrentIndex(box->findText(text));
        emit box->activated(box->currentIndex());
    }

    // What the store holds of a person's work: the rows of every table but the activity log, with
    // their last change, and the activity rows other than the signing out.
    QString stored() const {
        const QStringList tables =
            sqliteTool(storeFile(), QStringLiteral("SELECT name || ' ' || EXISTS(SELECT 1 FROM pragma_table_info(m.name) "
                                                   "WHERE name = 'updated_at') FROM sqlite_master m WHERE type = "
                                                   "'table' AND name NOT LIKE 'sqlite%' ORDER BY name"))
                .split(QLatin1Char('\n'));
        QStringList parts;
        for (const QString& line : tables) {
            const QString t = line.section(QLatin1Char(' '), 0, 0);
            if (t == QLatin1String("audit_log")) continue;
            const bool stamped = line.endsWith(QLatin1String(" 1"));
            parts << QStringLiteral("SELECT '%1 ' || count(*)%2 FROM \"%1\"")
                         .arg(t, stamped ? QStringLiteral(" || ' ' || ifnull(max(updated_at), '')") : QString());
        }
        parts << QStringLiteral("SELECT 'activity ' || ifnull(group_concat(action, ' '), '') FROM audit_log WHERE "
                                "action NOT IN ('auto_lock', 'sign_out')");
        return sqliteTool(storeFile(), parts.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(';'));
    }

    // The automatic sign-out, as the lock's timer runs it once the counter was left for a minute.
    void idleSignOut() {
        platform.advance(61);
        QTimer::singleShot(0, app()->idleLock(), &IdleLock::check);
    }

    // What a passer-by could do with what is still shown: press its confirming button.
    void pressWhatIsLeft() {
        for (QWidget* w : workWindows()) {
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (!b->isVisible() || !b->isEnabled()) continue;
                const QString name = b->objectName();
                if (b->isDefault() || name.endsWith(QLatin1String("Save")) || name == QLatin1String("dialogOk")) {
                    b->click();
                    break;
                }
            }
        }
        drain(host->db());
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<StoreHost> host;
    std::unique_ptr<QMainWindow> window;
    db::User owner;
};

// How a window is reached and what is typed in it, from the screen `route` of a store of `profile`.
struct WindowCase {
    const char* name;
    const char* profile;
    const char* route;
    std::function<void(SessionEnd&)> openAndType;
    int width = 1280;
    std::function<void(SessionEnd&)> before = {};  // what the store holds already
};

class EveryWindowAtTheIdleSignOut : public SessionEnd, public ::testing::WithParamInterface<WindowCase> {
public:
    void run(const WindowCase& c) {
        openStore(QString::fromLatin1(c.profile), c.width);
        if (c.before) c.before(*this);
        go(QString::fromLatin1(c.route));
        const QStringList before = shownWindows();
        ASSERT_TRUE(before.isEmpty()) << before.join(QStringLiteral(", ")).toStdString();
        c.openAndType(*this);
        if (HasFatalFailure()) return;
        QApplication::processEvents();
        ASSERT_FALSE(shownWindows().isEmpty()) << "nothing was opened";
        drain(host->db());
        const QString storedBefore = stored();

        // What is shown at the moment the sign-in page is put up.
        std::optional<QStringList> atSignIn;
        QObject watch;
        QObject::connect(app()->router(), &Router::locationChanged, &watch, [&](const QString& location) {
            if (location == QLatin1String("/login") && !atSignIn) atSignIn = shownWindows();
        });
        idleSignOut();
        ASSERT_TRUE(waitUntil([&] { return atSignIn.has_value(); }));
        EXPECT_FALSE(scope()->session().value().has_value());
        EXPECT_EQ(atSignIn->join(QStringLiteral(", ")), QString()) << "shown over the sign-in page as it showed";
        drain(host->db());
        EXPECT_EQ(shownWindows().join(QStringLiteral(", ")), QString()) << "left over the sign-in page";
        pressWhatIsLeft();
        EXPECT_EQ(stored(), storedBefore) << "written after the sign-out";
        EXPECT_EQ(app()->router()->location(), QStringLiteral("/login"));
    }
};

TEST_P(EveryWindowAtTheIdleSignOut, GoesBeforeTheSignInPageAndStoresNothing) { run(GetParam()); }

using T = SessionEnd;

const WindowCase kWindows[] = {
    {"CashIn", "shop", "/cash",
     [](T& t) {
         t.click(QStringLiteral("openRegister"));
         t.type(QStringLiteral("openingFloat"), QStringLiteral("2000"));
         t.click(QStringLiteral("dialogOk"));
         t.click(QStringLiteral("cashIn"));
         t.type(QStringLiteral("moveAmount"), QStringLiteral("500"));
     }},
    {"OpeningFloat", "shop", "/cash",
     [](T& t) {
         t.click(QStringLiteral("openRegister"));
         t.type(QStringLiteral("openingFloat"), QStringLiteral("2000"));
     }},
    {"CloseRegister", "shop", "/cash",
     [](T& t) {
         t.click(QStringLiteral("openRegister"));
         t.type(QStringLiteral("openingFloat"), QStringLiteral("2000"));
         t.click(QStringLiteral("dialogOk"));
         t.click(QStringLiteral("closeRegister"));
         t.type(QStringLiteral("countedCash"), QStringLiteral("1950"));
     }},
    {"ProductLabels", "shop", "/products",
     [](T& t) { t.chooseFromMenu(QStringLiteral("productsMenu"), QStringLiteral("labels")); }},
    {"NewProduct", "shop", "/products",
     [](T& t) {
         t.click(QStringLiteral("newProduct"));
         t.type(QStringLiteral("productName"), QStringLiteral("Lait 1L"));
         t.type(QStringLiteral("productPrice"), QStringLiteral("120"));
     }},
    {"NewProductAsAPage", "shop", "/products",
     [](T& t) {
         t.click(QStringLiteral("newProduct"));
         t.type(QStringLiteral("productName"), QStringLiteral("Lait 1L"));
         t.type(QStringLiteral("productPrice"), QStringLiteral("120"));
     },
     600},
    {"BulkPrices", "shop", "/products",
     [](T& t) {
         t.chooseFromMenu(QStringLiteral("productsMenu"), QStringLiteral("bulk"));
         t.type(QString(), QStringLiteral("10"));
     }},
    {"NewCustomer", "shop", "/customers",
     [](T& t) {
         t.click(QStringLiteral("newParty"));
         t.type(QString(), QStringLiteral("Nadia Amrani"));
     }},
    {"NewInvoice", "shop", "/sales",
     [](T& t) {
         t.click(QStringLiteral("newDocument"));
         auto* editor = t.shown<DocumentEditor>(QStringLiteral("documentEditor"));
         ASSERT_TRUE(editor);
         t.pick(QStringLiteral("editorPartyBox"), QStringLiteral("Tom Reed"));
         t.click(QStringLiteral("editorAddFree"));
         ASSERT_FALSE(editor->rows().empty());
         EditorRow* row = editor->rows().back();
         t.typeInto(row->descriptionField(), QStringLiteral("Delivery"));
         t.typeInto(row->priceField()->edit(), QStringLiteral("250"));
     }},
    {"CustomersSheetAndAPaymentFromIt", "shop", "/customers",
     [](T& t) {
         t.clickRow(QStringLiteral("partyRows"), 0);
         t.click(QStringLiteral("recordPaymentButton"));
         t.type(QString(), QStringLiteral("100"));
     }},
    {"Notices", "shop", "/pos", [](T& t) { t.click(QStringLiteral("noticesButton")); }},
    {"NewExpense", "shop", "/expenses",
     [](T& t) {
         t.click(QStringLiteral("newExpense"));
         t.type(QStringLiteral("expenseAmount"), QStringLiteral("300"));
     }},
    {"PaymentAtTheTill", "shop", "/pos",
     [](T& t) {
         PosCart::of(t.scope()).cartNotifier().add(t.scope()->products().value()[0].toProduct());
         t.click(QStringLiteral("payButton"));
         t.type(QString(), QStringLiteral("50"));
     }},
    {"SearchEverything", "shop", "/pos",
     [](T& t) {
         t.click(QStringLiteral("searchButton"));
         t.type(QString(), QStringLiteral("Tom"));
     }},
    {"TheOrderSheet", "restaurant", "/tables",
     [](T& t) {
         t.click(QStringLiteral("floorTakeAway"));
         t.clickRow(QStringLiteral("menuGrid"), 0);  // the first dish
         ASSERT_TRUE(waitUntil([&] {
             const auto& orders = t.scope()->openOrders().value();
             return !orders.empty() && !orders.front().items.empty();
         }));
         t.click(QStringLiteral("orderSheetButton"));
     },
     820},
    {"DeliveryForm", "restaurant", "/tables",
     [](T& t) {
         t.click(QStringLiteral("floorNewDelivery"));
         t.type(QString(), QStringLiteral("Karim"));
     }},
    {"ReservationOverItsPage", "restaurant", "/tables",
     [](T& t) {
         t.click(QStringLiteral("floorReservations"));
         t.click(QStringLiteral("newReservation"));
         t.type(QStringLiteral("resName"), QStringLiteral("Karim"));
     }},
    {"TableForm", "restaurant", "/tables",
     [](T& t) {
         t.chooseFromMenu(QStringLiteral("floorMore"), QStringLiteral("table"));
         t.type(QString(), QStringLiteral("T9"));
     }},
    {"NewRepair", "workshop", "/jobs",
     [](T& t) {
         t.click(QStringLiteral("newRepair"));
         t.pick(QStringLiteral("jobCustomer"), QStringLiteral("Tom Reed"));
         t.type(QStringLiteral("jobDevice"), QStringLiteral("Phone X"));
         t.type(QStringLiteral("jobProblem"), QStringLiteral("Screen broken"));
         t.type(QStringLiteral("jobEstimate"), QStringLiteral("1500"));
     }},
    {"RepairJobsSheet", "workshop", "/jobs",
     [](T& t) {
         t.clickRow(QStringLiteral("jobRows"), 0);
         t.type(QStringLiteral("jobEstimate"), QStringLiteral("900"));
     },
     1280, [](T& t) { t.addJob(); }},
    {"InvoiceOverTheJobsSheet", "workshop", "/jobs",
     [](T& t) {
         t.clickRow(QStringLiteral("jobRows"), 0);
         t.click(QStringLiteral("jobInvoice"));
         t.type(QStringLiteral("editorNote"), QStringLiteral("Paid at the counter"));
     },
     1280, [](T& t) { t.addJob(); }},
    {"ReceiveABatch", "pharmacy", "/expiry",
     [](T& t) {
         t.click(QStringLiteral("receiveBatch"));
         t.type(QStringLiteral("batchNumber"), QStringLiteral("L-42"));
     }},
};

std::vector<WindowCase> windowsOf(const char* profile) {
    std::vector<WindowCase> out;
    for (const WindowCase& c : kWindows)
        if (qstrcmp(c.profile, profile) == 0) out.push_back(c);
    return out;
}

std::string caseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Shop, EveryWindowAtTheIdleSignOut, ::testing::ValuesIn(windowsOf("shop")), caseName);
INSTANTIATE_TEST_SUITE_P(Restaurant, EveryWindowAtTheIdleSignOut, ::testing::ValuesIn(windowsOf("restaurant")),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Workshop, EveryWindowAtTheIdleSignOut, ::testing::ValuesIn(windowsOf("workshop")), caseName);
INSTANTIATE_TEST_SUITE_P(Pharmacy, EveryWindowAtTheIdleSignOut, ::testing::ValuesIn(windowsOf("pharmacy")), caseName);

// A menu runs a loop of its own: the sign-out comes inside it (its timer fires there) and the menu
// closes before the sign-in page shows.
TEST_F(SessionEnd, AMenuOpenAtTheIdleSignOutCloses) {
    openStore(QStringLiteral("shop"));
    go(QStringLiteral("/products"));
    auto* button = shown<QToolButton>(QStringLiteral("productsMenu"));
    ASSERT_TRUE(button && button->menu());
    QPointer<QMenu> menu = button->menu();
    std::optional<QStringList> atSignIn;
    QObject watch;
    QObject::connect(app()->router(), &Router::locationChanged, &watch, [&](const QString& location) {
        if (location == QLatin1String("/login") && !atSignIn) atSignIn = shownWindows();
    });
    bool wasOpen = false;
    QTimer::singleShot(0, &watch, [&] {
        wasOpen = menu && menu->isVisible();
        platform.advance(61);
        app()->idleLock()->check();  // as its timer runs it, inside the menu's loop
        if (menu && menu->isVisible()) menu->close();  // the test goes on either way
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(wasOpen);
    ASSERT_TRUE(waitUntil([&] { return atSignIn.has_value(); }));
    EXPECT_EQ(atSignIn->join(QStringLiteral(", ")), QString()) << "shown over the sign-in page as it showed";
    drain(host->db());
    EXPECT_EQ(shownWindows().join(QStringLiteral(", ")), QString());
}

// Whether a dialog was shown, anywhere in the program, while it watches.
class ShownDialogs : public QObject {
public:
    ShownDialogs() { qApp->installEventFilter(this); }
    ~ShownDialogs() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) shown << describe(static_cast<QWidget*>(watched));
        return false;
    }
};

// The first sign-in after setup shows the recovery code, then the tour once the code is closed:
// when the idle sign-out closes the code, no tour follows over the sign-in page.
TEST_F(SessionEnd, NothingFollowsTheRecoveryCodeOverTheSignInPage) {
    openStore(QStringLiteral("shop"));
    scope()->signOut();
    await(host->db().setSetting(QStringLiteral("tour_done"), QStringLiteral("0")));
    ASSERT_TRUE(waitUntil([&] { return scope()->setting(QStringLiteral("tour_done")) == QLatin1String("0"); }));
    resetAssistRunFlags();
    pendingRecoveryCode(scope()).set(QStringLiteral("7K2D-9QXW-4HFA"));
    scope()->signIn(owner);
    QPointer<QDialog> code = shown<QDialog>(QStringLiteral("recoveryCodeDialog"));
    ASSERT_TRUE(code);
    ShownDialogs watch;
    idleSignOut();
    ASSERT_TRUE(waitUntil([&] { return app()->router()->location() == QLatin1String("/login"); }));
    drain(host->db());
    EXPECT_FALSE(code);
    EXPECT_EQ(watch.shown.join(QStringLiteral(", ")), QString()) << "shown after the sign-out";
    EXPECT_EQ(shownWindows().join(QStringLiteral(", ")), QString());
}

// A screen that goes while a window it opened still shows (however it goes): what that window
// does afterwards never reaches the screen. Here the screens stand in a window of their own and
// are deleted by hand, as the shell deletes the page it replaces.
class ScreenGone : public SessionEnd {
public:
    void TearDown() override {
        qDeleteAll(frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));  // before their store goes
        SessionEnd::TearDown();
    }

    template <class Screen>
    Screen* screenIn(int width) {
        frame.resize(width, 720);
        auto* layout = new QVBoxLayout(&frame);
        auto* screen = new Screen(scope(), &frame);
        layout->addWidget(screen);
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        return screen;
    }
    template <class W>
    W* in(QWidget* parent, const QString& name) {
        W* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (W* w : parent->findChildren<W*>(name))
                if (w->isVisible()) found = w;
            return found != nullptr;
        })) << name.toStdString();
        return found;
    }

    QWidget frame;  // the program's window, for these screens
};

// New repair's Save after its jobs screen went: the job is stored as asked and said on the window;
// the continuation took a guard of the freed screen and crashed.
TEST_F(ScreenGone, NewRepairSavedAfterItsScreenWent) {
    openStore(QStringLiteral("workshop"));
    QPointer<JobsScreen> jobs = screenIn<JobsScreen>(1280);
    QTest::mouseClick(in<QPushButton>(jobs, QStringLiteral("newRepair")), Qt::LeftButton);
    auto* dialog = in<NewJobDialog>(&frame, QStringLiteral("newJobDialog"));
    ASSERT_TRUE(dialog);
    pick(QStringLiteral("jobCustomer"), QStringLiteral("Tom Reed"));
    type(QStringLiteral("jobDevice"), QStringLiteral("Phone X"));
    type(QStringLiteral("jobProblem"), QStringLiteral("Screen broken"));
    delete jobs.data();
    QPointer<NewJobDialog> open(dialog);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !open; }));
    drain(host->db());
    EXPECT_EQ(sqliteTool(storeFile(), QStringLiteral("SELECT device FROM jobs")), QStringLiteral("Phone X"));
}

// The order's sheet (a narrow window) while its screen goes: the sheet goes too, and the order
// changed on another PC meanwhile reaches nothing of the screen (it read the freed screen's order).
TEST_F(ScreenGone, TheOrderSheetGoesWithItsScreen) {
    openStore(QStringLiteral("restaurant"));
    QPointer<TablesScreen> tables = screenIn<TablesScreen>(820);
    QTest::mouseClick(in<QPushButton>(tables, QStringLiteral("floorTakeAway")), Qt::LeftButton);
    auto* order = in<OrderScreen>(tables, QStringLiteral("orderScreen"));
    ASSERT_TRUE(order);
    const QString orderId = order->orderId();
    QTest::mouseClick(order->sheetButton(), Qt::LeftButton);
    QPointer<QDialog> sheet = in<QDialog>(&frame, QStringLiteral("orderSheet"));
    ASSERT_TRUE(sheet);
    delete tables.data();
    const db::Product coffee = scope()->products().value()[0].toProduct();
    await(scope()->restaurantService().addItem(orderId, coffee));  // as another PC's change arrives
    ASSERT_TRUE(waitUntil([&] {
        for (const OpenOrder& o : scope()->openOrders().value())
            if (o.order.id == orderId) return !o.items.empty();
        return false;
    }));
    drain(host->db());
    EXPECT_FALSE(sheet);
}

// Every way a session ends or its screens are built again, with New repair typed in and left
// open: the dialog goes before what comes next shows, and no Save can reach a screen already gone
// (it crashed on the freed screen after storing the job as nobody).
struct EndCase {
    const char* name;
    std::function<void(SessionEnd&)> end;
    // Where the view stands afterwards.
    std::function<bool(SessionEnd&)> settled;
};

class EveryEndOfASession : public SessionEnd, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EveryEndOfASession, TakesTheNewRepairTypedIn) {
    openStore(QStringLiteral("workshop"));
    go(QStringLiteral("/jobs"));
    const QString firstStore = storeFile();
    click(QStringLiteral("newRepair"));
    QPointer<QWidget> dialog = shown<QDialog>(QStringLiteral("newJobDialog"));
    ASSERT_TRUE(dialog);
    pick(QStringLiteral("jobCustomer"), QStringLiteral("Tom Reed"));
    type(QStringLiteral("jobDevice"), QStringLiteral("Phone X"));
    type(QStringLiteral("jobProblem"), QStringLiteral("Screen broken"));
    type(QStringLiteral("jobEstimate"), QStringLiteral("1500"));
    QPointer<VantrelApp> view = app();
    std::optional<QStringList> atNext;
    QObject watch;
    QObject::connect(app()->router(), &Router::locationChanged, &watch,
                     [&] { if (!atNext) atNext = shownWindows(); });
    QObject::connect(root(), &StoreApp::scopeReady, &watch, [&] { if (!atNext) atNext = shownWindows(); });

    GetParam().end(*this);
    ASSERT_TRUE(waitUntil([&] { return atNext.has_value() && GetParam().settled(*this); }));
    EXPECT_EQ(atNext->join(QStringLiteral(", ")), QString()) << "shown as the next page showed";
    drain(host->db());
    EXPECT_FALSE(dialog);
    EXPECT_EQ(shownWindows().join(QStringLiteral(", ")), QString());
    pressWhatIsLeft();
    EXPECT_EQ(sqliteTool(firstStore, QStringLiteral("SELECT count(*) FROM jobs")), QStringLiteral("0"));
}

const EndCase kEnds[] = {
    {"IdleSignOut", [](T& t) { t.idleSignOut(); },
     [](T& t) { return t.app()->router()->location() == QLatin1String("/login"); }},
    // The main PC made the shop a grocery: the screens are built again for it, signed in still.
    {"AnotherBusinessType",
     [](T& t) { await(t.host->db().setSetting(QStringLiteral("profile"), QStringLiteral("shop"))); },
     [](T& t) { return t.app()->router()->location() == QLatin1String("/pos"); }},
    // A restore, Start fresh or a join put the store's data in place.
    {"DataReplaced",
     [](T& t) { await(t.host->db().transaction([](db::Session& s) { s.announceContentsReplaced(); })); },
     [](T& t) { return t.app()->router()->location() == QLatin1String("/login"); }},
    {"AnotherStore", [](T& t) { t.host->addAndSwitch(QStringLiteral("Annexe")); },
     [](T& t) { return t.app() != nullptr && t.scope()->users().isLoaded(); }},
};

INSTANTIATE_TEST_SUITE_P(Ends, EveryEndOfASession, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A form whose field's end of typing is heard, as a form that checks or stores a value there.
class HeardForm : public QDialog {
public:
    HeardForm() {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        layout->addWidget(new QLineEdit(this));
        connect(field, &QLineEdit::editingFinished, this, [this] { ended << field->text(); });
    }
    QLineEdit* field;
    QStringList ended;
};

// A window the session's end takes as a whole is hidden before it is deleted: the field typed in
// loses the focus while the form is whole, and the form hears nothing of it. One left while it
// lives still ends its typing.
TEST(GoingAsAWhole, AFormTakenByTheSessionsEndHearsNothingOfItsTyping) {
    fillFreedMemory();
    useLook(Lang::En);
    QWidget main;
    main.resize(600, 400);
    main.show();
    for (const bool going : {false, true}) {
        SCOPED_TRACE(going ? "going" : "hidden while it lives");
        auto* form = new HeardForm;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return form->field->hasFocus(); }));
        QTest::keyClicks(form->field, QStringLiteral("500"));
        QPointer<HeardForm> alive(form);
        if (going) goingAsAWhole(form);
        form->hide();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        ASSERT_TRUE(alive);
        EXPECT_EQ(form->ended, going ? QStringList() : QStringList{QStringLiteral("500")});
        delete form;
    }
}

}  // namespace
}  // namespace vantrel::test::session_end
