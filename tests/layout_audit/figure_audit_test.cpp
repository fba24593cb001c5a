// Every figure the program shows alone, at nine digits, read whole as the user sees it: a store whose
// day took 498 765 432,10 DA in cash, whose customer owes 487 654 321,99 DA and an overdue invoice,
// whose drawer expects 999 999 999,99 DA, with an expense of 987 654 321 DA, stock worth
// 964 197 531 DA at cost, a supplier owed 912 345 678,90 DA, a waiter's and a technician's takings.
// Each screen of the menu (each of its tabs, the reports of each period) of a grocery, a restaurant,
// a workshop and a pharmacy (each with its tiles on the dashboard), and the dialogs that show these
// figures, are opened as the owner opens them, in Arabic, French and English, at 1280 × 720,
// 1024 × 768, the counter's older screen, and as a normal window narrowed as far as it lets a user
// (under a window manager, at the size of its screen). No figure may be cut at its start or its
// end, nor elided, nor set smaller in a table than its cell needs (figure_checks.h).
//
// VANTREL_SCREENSHOT_DIR=<folder> also saves a picture of each.

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QFontInfo>
#include <QTableView>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "app/widgets/tab_strip.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/sales/payment_dialog.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/module/vantrel_module.h"
#include "core/money/money_text.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "core/services/pharmacy_service.h"
#include "core/services/restaurant_service.h"
#include "core/services/shop_service.h"
#include "core/services/workshop_service.h"
#include "audited_window.h"
#include "figure_checks.h"
#include "l10n/l10n.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/parties/party_sheet.h"
#include "modules/parties/record_payment_dialog.h"
#include "modules/reports/reports_screen.h"
#include "modules/restaurant/waiter_report.h"
#include "modules/workshop/job_dialog.h"
#include "modules/workshop/technician_report.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"
#include "window_manager.h"

namespace vantrel::test {
namespace {

// The store's figures, each of nine digits (hundredths).
constexpr int64_t kCashSale = 49'876'543'210;    // today, paid cash
constexpr int64_t kCreditSale = 48'765'432'190;  // yesterday, on the customer's account
// Each large sale is ten units: one unit's price stays within what a product's form takes.
constexpr int64_t kUnitsSold = 10;
constexpr int64_t kFloat = 50'123'456'789;       // the drawer then expects 999 999 999,99
constexpr int64_t kExpense = 98'765'432'100;
constexpr int64_t kStockCost = 8'765'432'100;  // 11 in stock: 964 197 531,00 at cost
constexpr int64_t kStockPrice = 8'999'999'999;
constexpr int64_t kSupplierOwed = 91'234'567'890;
constexpr int64_t kSalary = 12'345'678'900;
constexpr int64_t kAdvance = 9'876'543'200;
constexpr int64_t kOverdue = 1'234'567'801;

class FigureAudit : public ::testing::Test {
protected:
    void TearDown() override {
        closeStore();
        useLook(Lang::En);
    }

    // The sizes the window is looked at: the screen's own under a window manager; offscreen also
    // as a normal window narrowed as far as it lets a user (an empty width here).
    static std::vector<QSize> windowSizes() {
        if (underWindowManager()) return {QGuiApplication::primaryScreen()->size()};
        return {QSize(1280, 720), QSize(1024, 768), QSize(0, 720)};
    }

    // At the least width, each page narrowed to the least it asks.
    void narrowIfAsked() {
        if (size_.width() > 0) return;
        app->resize(1, size_.height());
        settle();
        app->resize(1, size_.height());
        settle();
    }

    void closeStore() {
        closeShownDialogs();
        app.reset();
        scope.reset();
        db.reset();
        dir.reset();
    }

    // A store of `profile` in `lang` with the figures above, its owner signed in, its window at `size`.
    void openStore(const QString& profile, Lang lang, QSize size) {
        profile_ = profile;
        lang_ = lang;
        size_ = size;
        const bool ar = lang == Lang::Ar;
        setAssetDir(sourceAssetsDir());
        useLook(lang);
        dir = std::make_unique<QTemporaryDir>();
        platform.clock = QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::UTC);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("figures"), dir->path(), [this] { return platform.now(); });
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        owner = setUpAuditedStore(*scope, lang, profile);
        if (HasFatalFailure() || HasFailure()) return;
        ASSERT_NO_FATAL_FAILURE(addFigures(ar));
        scope->signIn(owner);
        app = std::make_unique<VantrelApp>(scope.get());
        ASSERT_NO_FATAL_FAILURE(showWindow());
        ASSERT_TRUE(waitUntil([&] { return app->shell() != nullptr; }));
    }

    db::Product product(const QString& name, int64_t price, int64_t cost, int64_t stock) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        p.cost = cost;
        const QString id = await(scope->shopService().saveProduct(p, stock));
        return *await(db->run([id](db::Session& s) { return s.products().byId(id); }));
    }

    db::Party party(const QString& kind, const QString& name, int64_t opening) {
        db::PartiesCompanion c = db::PartiesCompanion::insert(kind, name);
        c.openingBalance = opening;
        const QString id = await(scope->shopService().saveParty(c));
        return *await(db->run([id](db::Session& s) { return s.parties().byId(id); }));
    }

    db::Document sell(const db::Product& p, std::optional<QString> customer) {
        Sale sale;
        sale.allowWithoutStock = true;
        sale.cart.push_back(CartLine{p, kUnitsSold * 1000, p.price, 0});
        if (customer) {
            sale.customerId = customer;
            sale.credit = true;
            sale.paidAmount = 0;
        }
        sale.userId = owner.id;
        return await(scope->shopService().checkout(sale));
    }

    void addFigures(bool ar) {
        customer = party(db::partyKinds::customer, ar ? QStringLiteral("محمد الأمين بوزيد") : QStringLiteral("Karim Haddad"), 0);
        supplier = party(db::partyKinds::supplier, ar ? QStringLiteral("شركة التوزيع الكبرى") : QStringLiteral("Sarl Distri-Ouest"),
                         kSupplierOwed);
        const db::Product generator = product(ar ? QStringLiteral("مولد كهربائي صناعي") : QStringLiteral("Groupe électrogène"),
                                              kCashSale / kUnitsSold, kCashSale / kUnitsSold / 2, 0);
        const db::Product line = product(ar ? QStringLiteral("خط إنتاج") : QStringLiteral("Ligne de production"), kCreditSale / kUnitsSold,
                                         kCreditSale / kUnitsSold / 2, 0);
        stocked = product(ar ? QStringLiteral("محول كهربائي") : QStringLiteral("Transformateur"), kStockPrice, kStockCost, 11000);
        // Yesterday, on the customer's account; a technician's repair invoiced with it.
        platform.clock = platform.clock.addDays(-1);
        const db::Document credit = sell(line, customer.id);
        NewJob job;
        job.partyId = customer.id;
        job.device = ar ? QStringLiteral("مولد كهربائي") : QStringLiteral("Groupe électrogène");
        job.issue = ar ? QStringLiteral("لا يشتغل") : QStringLiteral("Ne démarre plus");
        job.estimate = kCreditSale;
        job.technician = QStringLiteral("Yacine");
        job.userId = owner.id;
        WorkshopService workshop = scope->workshopService();
        jobId = await(workshop.createJob(job)).id;
        await(workshop.deliver(jobId, credit.id));
        platform.clock = platform.clock.addDays(1);
        // Today: the drawer opened, the cash sale a waiter's order.
        CashService cash(*db, scope->deviceId(), scope->clock());
        await(cash.open(kFloat, owner.id));
        const db::Document paid = sell(generator, std::nullopt);
        RestaurantService restaurant = scope->restaurantService();
        const QString order = await(restaurant.openOrder(std::nullopt, owner.id));
        for (int64_t i = 0; i < kUnitsSold; ++i) await(restaurant.addItem(order, generator));
        await(restaurant.markPaid(order, paid.id));
        await(cash.addExpense(kExpense, QStringLiteral("rent"), QStringLiteral("ccp"), std::nullopt, owner.id));
        MoneyService money(*db, scope->deviceId(), scope->clock());
        const QString worker = await(money.saveEmployee(std::nullopt, ar ? QStringLiteral("سمير") : QStringLiteral("Samir"),
                                                        db::payTypes::month, std::nullopt, 0, kSalary));
        await(money.pay(*await(money.employee(worker)), kAdvance, true, QStringLiteral("ccp"), owner.id));
        // An invoice past its due date: the dashboard's tile of overdue invoices.
        db::DocumentsCompanion due;
        due.total = kOverdue;
        due.partyId = customer.id;
        due.dueDate = platform.clock.addDays(-3);
        await(db->table<db::DocumentsTable>().insertReturning(
            db::DocumentsCompanion::insert(db::documentKinds::invoice, QStringLiteral("FA-2025-0007"), due)));
        // The tiles of the other kinds of store: a table's open order, a repair in the workshop, a
        // batch close to its expiry.
        if (profile_ == QLatin1String("restaurant")) {
            const QString table = await(restaurant.saveTable(ar ? QStringLiteral("طاولة 1") : QStringLiteral("Table 1")));
            const QString open = await(restaurant.openOrder(table, owner.id));
            for (int64_t i = 0; i < kUnitsSold; ++i) await(restaurant.addItem(open, generator));
        }
        if (profile_ == QLatin1String("workshop")) {
            job.estimate = kCashSale;
            job.technician.reset();
            await(workshop.createJob(job));
        }
        if (profile_ == QLatin1String("pharmacy"))
            await(scope->pharmacyService().receiveBatch(false, QStringLiteral("L-2025-03"), platform.clock.addDays(10), stocked.id,
                                                        11000));
        drain(*db);
    }

    void showWindow() {
        ASSERT_TRUE(showAsTheProgram(app.get(), size_));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }

    void settle() { test::settle(*db); }

    QString where() const {
        return QStringLiteral("%1 %2 %3x%4").arg(profile_, langCode(lang_)).arg(app->width()).arg(app->height());
    }

    void check(const QString& place, QWidget* window, QStringList& problems) {
        for (const LayoutFinding& f : auditFigures(window)) problems << where() + QStringLiteral(" ") + place + QStringLiteral(" → ") + f.text();
        const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        // A chart still growing is shot as it ends.
        for (QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running && a->totalDuration() > 0) a->setCurrentTime(a->totalDuration());
        QString name = QStringLiteral("figures-%1-%2-%3x%4-%5")
                           .arg(profile_, langCode(lang_)).arg(app->width()).arg(app->height()).arg(place);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("-"));
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Each screen of the menu, each of its tabs in turn.
    void checkScreens(QStringList& problems) {
        for (const VantrelModule* m : std::vector<const VantrelModule*>(scope->activeModules().value())) {
            app->router()->go(m->route);
            ASSERT_TRUE(waitUntil([&] { return app->shell() && app->shell()->location() == m->route; })) << m->route.toStdString();
            settle();
            narrowIfAsked();
            check(QStringLiteral("screen ") + m->route, app.get(), problems);
            QWidget* page = app->shell()->page();
            // The report of each period: a month's chart has narrower days than a week's.
            if (auto* reports = qobject_cast<ReportsScreen*>(page)) {
                for (Period p : allPeriods) {
                    QTest::mouseClick(reports->periodButton(p), Qt::LeftButton);
                    ASSERT_TRUE(waitUntil([&] { return reports->loaded() && !reports->computing() && reports->period() == p; }));
                    settle();
                    check(QStringLiteral("screen /reports period ") + periodKey(p), app.get(), problems);
                }
            }
            for (TabStrip* tabs : page->findChildren<TabStrip*>()) {
                if (!tabs->isVisible()) continue;
                for (int i = 1; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    settle();
                    check(QStringLiteral("screen %1 tab %2").arg(m->route).arg(i), app.get(), problems);
                }
                tabs->setCurrentIndex(0);
            }
            closeShownDialogs();
        }
    }

    // The dialogs that show one of the figures, opened over the dashboard.
    void checkDialogs(QStringList& problems) {
        app->router()->go(QStringLiteral("/dashboard"));
        settle();
        QWidget* c = app->shell()->page();
        AppScope* s = scope.get();
        const db::Party customerRow = customer;
        const db::Party supplierRow = supplier;
        const db::Product stockedRow = stocked;
        const QString job = jobId;
        const std::vector<std::pair<QString, std::function<void()>>> dialogs{
            {QStringLiteral("customer sheet"), [=] { showPartySheet(c, s, customerRow); }},
            {QStringLiteral("supplier sheet"), [=] { showPartySheet(c, s, supplierRow); }},
            {QStringLiteral("record a payment"), [=] { recordPaymentDialog(c, s, customerRow, kCreditSale); }},
            {QStringLiteral("payment"),
             [=] {
                 PayDialog input;
                 input.lines.push_back(CartLine{stockedRow, 11000, stockedRow.price, 0});
                 input.customerId = customerRow.id;
                 showPaymentDialog(c, s, std::move(input));
             }},
            {QStringLiteral("closing count"),
             [=] {
                 auto* d = new CloseRegisterDialog(0, kFloat + kCashSale, c->window());
                 d->setAttribute(Qt::WA_DeleteOnClose);
                 d->open();
                 QTest::keyClicks(d->countedField()->edit(), QStringLiteral("1"));
             }},
            {QStringLiteral("sales per waiter"), [=] { showWaiterReport(c, s); }},
            {QStringLiteral("repairs per technician"), [=] { showTechnicianReport(c, s); }},
            {QStringLiteral("repair job"), [=] { showJobDialog(c, s, job); }},
        };
        for (const auto& [name, open] : dialogs) {
            QDialog* dialog = dialogShownBy(open);
            if (dialog == nullptr) {
                problems << where() + QStringLiteral(" dialog ") + name + QStringLiteral(" → did not open");
                continue;
            }
            // Reports fill in once their figures are read.
            QTest::qWait(200);
            settle();
            check(QStringLiteral("dialog ") + name, dialog, problems);
            closeShownDialogs();
            settle();
        }
    }

    // A grocery's screens and the dialogs of the figures; a restaurant's, a workshop's and a
    // pharmacy's screens, with their own tiles on the dashboard.
    void auditIn(Lang lang) {
        QStringList problems;
        for (const QSize size : windowSizes()) {
            for (const char* profile : {"shop", "restaurant", "workshop", "pharmacy"}) {
                ASSERT_NO_FATAL_FAILURE(openStore(QString::fromLatin1(profile), lang, size));
                ASSERT_NO_FATAL_FAILURE(checkScreens(problems));
                if (profile_ == QLatin1String("shop")) checkDialogs(problems);
                closeStore();
            }
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.size() << " finding(s):\n" << problems.join(QLatin1Char('\n')).toStdString();
    }

    FakePlatformServices platform;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<VantrelApp> app;
    db::User owner;
    db::Party customer;
    db::Party supplier;
    db::Product stocked;
    QString jobId;
    QString profile_;
    Lang lang_ = Lang::Ar;
    QSize size_;
};

// A list that paints its second row's text from 150 px on, past a narrow list's side.
class PastTheSide : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect box = index.row() == 1 ? option.rect.translated(150, 0) : option.rect;
        p->drawText(box, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter, index.data().toString());
    }
};

// The check itself, on small windows whose faults are known: an amount drawn past its box to the
// left in a right-to-left card (its start cut, as the dashboard's cards were), one past its box's
// end, an elided amount, an amount a list paints past its side; the same done right passes.
TEST_F(FigureAudit, TheCheckFindsAFigureCutAtItsStartOrEndOrElided) {
    useLook(Lang::Ar);
    const QString whole = formatMoney(1278000);
    QWidget window;
    window.resize(500, 300);
    auto* column = new QVBoxLayout(&window);
    auto* fits = new MoneyText(1278000, &window);
    fits->setObjectName(QStringLiteral("fits"));
    auto* startCut = new QWidget(&window);
    startCut->setFixedSize(60, 40);
    auto* inside = new MoneyText(1278000, startCut);
    inside->setObjectName(QStringLiteral("startCut"));
    inside->setGeometry(-70, 0, 130, 40);  // drawn from before its box's left edge
    auto* endCut = new QLabel(whole, &window);
    endCut->setObjectName(QStringLiteral("endCut"));
    endCut->setLayoutDirection(Qt::LeftToRight);
    endCut->setFixedWidth(40);
    auto* elided = new QLabel(QStringLiteral("12\u00A07\u2026"), &window);
    elided->setObjectName(QStringLiteral("elided"));
    auto* list = new QListWidget(&window);
    list->setObjectName(QStringLiteral("amounts"));
    list->setFixedSize(200, 80);
    list->setItemDelegate(new PastTheSide(list));
    list->addItem(formatMoney(150000));
    list->addItem(whole);
    for (QWidget* w : {static_cast<QWidget*>(fits), startCut, static_cast<QWidget*>(endCut), static_cast<QWidget*>(elided),
                       static_cast<QWidget*>(list)})
        column->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList found;
    for (const LayoutFinding& f : auditFigures(&window)) found << f.text();
    const QString all = found.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("#startCut")) && all.contains(QStringLiteral("cut at its start"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("#endCut")) && all.contains(QStringLiteral("cut at its end"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("#elided")) && all.contains(QStringLiteral("elided"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("#amounts \"") + whole)) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("#fits"))) << all.toStdString();
    EXPECT_FALSE(all.contains(formatMoney(150000))) << all.toStdString();
    EXPECT_EQ(found.size(), 4) << all.toStdString();
    useLook(Lang::En);
}

// A table that draws one amount in smaller type than the others though its column has room for it
// (fitted to a width it does not take) is found; an amount at the size of the others is not.
class SmallerInItsFirstColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        QFont f = option.font;
        if (index.column() == 0) f.setPixelSize(std::max(6, QFontInfo(option.font).pixelSize() * 4 / 5));
        p->setFont(f);
        p->drawText(option.rect.adjusted(16, 0, -16, 0), Qt::AlignRight | Qt::AlignVCenter, index.data().toString());
        p->restore();
    }
};

TEST_F(FigureAudit, TheCheckFindsAnAmountSetSmallerThanItsCellNeeds) {
    useLook(Lang::Fr);
    QWidget window;
    window.resize(700, 200);
    auto* column = new QVBoxLayout(&window);
    QStandardItemModel model(1, 2);
    model.setItem(0, 0, new QStandardItem(formatMoney(98765432100)));
    model.setItem(0, 1, new QStandardItem(formatMoney(0)));
    auto* table = new QTableView(&window);
    table->setObjectName(QStringLiteral("months"));
    table->setModel(&model);
    table->setItemDelegate(new SmallerInItsFirstColumn(table));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(0, 300);
    table->horizontalHeader()->resizeSection(1, 300);
    column->addWidget(table);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList found;
    for (const LayoutFinding& f : auditFigures(&window)) found << f.text();
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("#months \"") + formatMoney(98765432100) + QStringLiteral("\": drawn at")))
        << found[0].toStdString();
    useLook(Lang::En);
}

// An amount in a field too narrow for it (its first digits scrolled away), and one in a field cut
// at its side by its container, are found; the same amount in a field with room is not, nor a
// field whose text is no figure.
TEST_F(FigureAudit, TheCheckFindsAFieldTooNarrowForItsFigure) {
    useLook(Lang::Fr);
    QWidget window;
    window.resize(400, 200);
    auto* column = new QVBoxLayout(&window);
    const auto field = [&](const char* name, const QString& text, int width, QWidget* parent) {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(width);
        if (parent == &window) column->addWidget(e);
        return e;
    };
    field("narrow", QStringLiteral("89 999 999"), 50, &window);
    field("roomy", QStringLiteral("89 999 999"), 200, &window);
    field("words", QStringLiteral("Karim Haddad, rue Larbi Ben M'hidi"), 50, &window);
    auto* box = new QWidget(&window);
    box->setFixedSize(120, 40);
    column->addWidget(box);
    field("cut", QStringLiteral("89 999 999"), 200, box);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList found;
    for (const LayoutFinding& f : auditFigures(&window)) found << f.text();
    const QString all = found.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("#narrow \"89 999 999\": a field that needs"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("#cut \"89 999 999\": a field cut at its side"))) << all.toStdString();
    EXPECT_EQ(found.size(), 2) << all.toStdString();
    useLook(Lang::En);
}

TEST_F(FigureAudit, IsFigureTakesAmountsAndCountsAlone) {
    const std::pair<QString, bool> cases[] = {
        {formatMoney(1278000), true},
        {formatMoney(-450050), true},
        {QStringLiteral("7"), true},
        {isolate(formatMoney(99999999999)), true},
        {QStringLiteral("1\u00A0234\u2026"), true},
        {QStringLiteral("Total"), false},
        {QStringLiteral("14/03/2025"), false},
        {QStringLiteral("09:30"), false},
        {QStringLiteral("29,4 %"), false},
        {QStringLiteral("TK-2025-0001"), false},
        {QString(), false},
    };
    for (const auto& [text, figure] : cases) EXPECT_EQ(isFigure(text), figure) << text.toStdString();
}

TEST_F(FigureAudit, InArabic) { auditIn(Lang::Ar); }

TEST_F(FigureAudit, InFrench) { auditIn(Lang::Fr); }

TEST_F(FigureAudit, InEnglish) { auditIn(Lang::En); }

}  // namespace
}  // namespace vantrel::test
