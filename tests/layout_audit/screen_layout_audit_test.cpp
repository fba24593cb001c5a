// Every screen and dialog of the program as a new shop owner meets them: a store set up as the
// first-run form does (with its ready-made products), some customers, suppliers and sales, the
// owner signed in, the whole application view at 1280 × 720, in Arabic and in French, for a
// grocery, a restaurant, a workshop and a pharmacy; a grocery's screens and tabs also at 1024 × 768
// and in a window narrowed to its least width, in Arabic, French and English. Each screen of the menu and each dialog is
// opened in turn and its visible widgets are checked (layout_checks.h): no text cut, nothing
// outside its window, no reordered number, no dialog titled only with the program's name; and
// (look_checks.h) every choice looks chosen when it is, icons beside their texts, multi-line fields
// and dialog buttons in the view's direction, counts after the names they count; and (order_checks.h)
// "Cancel" before the confirming button by role, titles at the start side, each typed paragraph in
// its own order, the pieces of a mixed text in the view's reading order.
//
// VANTREL_SCREENSHOT_DIR=<folder> also saves a picture of each, to look at by eye.

#include <vector>

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QtMath>
#include <QFontMetricsF>
#include <QTableView>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "app/widgets/tab_strip.h"
#include "app/assist/global_search_dialog.h"
#include "app/assist/guided_tour.h"
#include "app/assist/notices_sheet.h"
#include "app/background/replication.h"
#include "app/background/sync_status.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/sales/credit_note_question_dialog.h"
#include "app/sales/payment_dialog.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/signin/sign_in_pages.h"
#include "app/theme/ui_language.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/growing_rows.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/money/money_text.h"
#include "core/module/vantrel_module.h"
#include "core/services/cash_service.h"
#include "core/services/presets.h"
#include "core/services/restaurant_service.h"
#include "core/services/shop_service.h"
#include "core/services/workshop_service.h"
#include "core/sync/sync_errors.h"
#include "l10n/pos_texts.h"
#include "l10n/till_texts.h"
#include "audited_window.h"
#include "enter_checks.h"
#include "figure_checks.h"
#include "layout_checks.h"
#include "look_checks.h"
#include "order_checks.h"
#include "painted_rows_checks.h"
#include "popup_checks.h"
#include "reach_checks.h"
#include "reached_places.h"
#include "window_manager.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/documents/document_view.h"
#include "modules/documents/editor/product_picker.h"
#include "modules/expenses/expense_form.h"
#include "modules/expiry/receive_batch_dialog.h"
#include "modules/money/staff_dialogs.h"
#include "modules/parties/party_form.h"
#include "modules/parties/party_sheet.h"
#include "modules/parties/record_payment_dialog.h"
#include "modules/pos/calculator/calculator_pad.h"
#include "modules/pos/returns/return_dialog.h"
#include "modules/pos/till/cart_panel.h"
#include "modules/pos/till/cart_dialogs.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/pos/till/remove_reason.h"
#include "modules/products/new_category_dialog.h"
#include "modules/products/price_history_dialogs.h"
#include "modules/products/product_form.h"
#include "modules/products/stock_dialogs.h"
#include "modules/restaurant/delivery_form.h"
#include "modules/restaurant/dish_note_dialog.h"
#include "modules/restaurant/happy_hour_dialog.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/reservations_screen.h"
#include "modules/restaurant/split_dialog.h"
#include "modules/restaurant/table_form.h"
#include "modules/restaurant/tables_screen.h"
#include "modules/restaurant/waiter_report.h"
#include "modules/settings/appearance/appearance_editor.h"
#include "modules/settings/users/change_pin_dialog.h"
#include "modules/settings/users/user_dialog.h"
#include "modules/workshop/job_dialog.h"
#include "modules/workshop/new_job_dialog.h"
#include "modules/workshop/technician_report.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

// Findings already known and left to the other half of the same piece of work: each names the
// place (screen or dialog), the widget (part of its description) and why it may stand for now.
// Clear an entry once its fix is in.
struct Known {
    const char* place;   // a part of the place's name, or "" for every place
    const char* widget;  // a part of the widget's description
    const char* why;
};
const std::vector<Known> kKnown{
};

// Dialogs that stand where the program puts them on purpose, away from the window's centre: sheets
// rising from the window's foot or its corner.
bool sheetPlacedOnPurpose(const QWidget* dialog) {
    static const QStringList sheets{QStringLiteral("noticesSheet"), QStringLiteral("productPickerSheet")};
    return sheets.contains(dialog->objectName());
}

bool placedOnPurpose(const QWidget* dialog, const LayoutFinding& f) {
    return f.problem.startsWith(QStringLiteral("not centred")) && sheetPlacedOnPurpose(dialog);
}

bool known(const QString& place, const LayoutFinding& f) {
    for (const Known& k : kKnown)
        if (place.contains(QLatin1String(k.place)) && f.widget.contains(QLatin1String(k.widget))) return true;
    return false;
}

// What a dialog opener needs from the store.
struct Data {
    db::User owner;
    db::Product product;
    ListedProduct listed;
    db::Party customer;
    db::Party supplier;
    std::optional<db::DiningTable> table;
    std::optional<QString> jobId;
    QString receiptNumber;
    QString orderId;  // the restaurant's open order at the first table
};

// `n` old credit notes that name no sale, of the store's first receipt's goods, on its customers
// and walk-in customers, in the store's language: the question a return of that receipt asks.
CreditNoteQuestionException oldCreditNotesQuestion(const Data& d, int n) {
    const bool ar = currentL().rightToLeft();
    const QString customers[] = {d.customer.name, ar ? QStringLiteral("فاطمة الزهراء بن عبد الله") : QStringLiteral("Samia Cherif")};
    std::vector<CreditNoteGoods> notes;
    for (int i = 1; i <= n; ++i) {
        CreditNoteGoods c;
        c.id = QStringLiteral("old-%1").arg(i);
        c.number = QStringLiteral("AV-2024-%1").arg(i, 4, 10, QLatin1Char('0'));
        c.date = QDateTime(QDate(2024, 11, 1), QTime(9, 0), Qt::UTC).addDays(i).toSecsSinceEpoch();
        if (i % 3 != 0) c.partyName = customers[i % 2];
        c.lines.push_back({d.product.name, 1000 * (1 + i % 2), d.product.price});
        if (i % 4 == 1)
            c.lines.push_back({ar ? QStringLiteral("مربى المشمش الممتاز 450 غ") : QStringLiteral("Confiture d'abricot extra 450 g"),
                               2000, 26000});
        for (const CreditNoteGoods::Line& g : c.lines) c.total += g.qty / 1000 * g.unitPrice;
        notes.push_back(std::move(c));
    }
    return CreditNoteQuestionException(QStringLiteral("audit-sale"), d.receiptNumber, std::move(notes));
}

struct DialogCase {
    const char* name;
    const char* profile;  // "" for every profile, else only in this one
    std::function<void(QWidget* context, AppScope* scope, const Data& data)> open;
};

const std::vector<DialogCase>& dialogCases() {
    static const std::vector<DialogCase> cases{
        {"product form (new)", "", [](QWidget* c, AppScope* s, const Data&) { showProductForm(c, s); }},
        {"product form (edit)", "", [](QWidget* c, AppScope* s, const Data& d) { showProductForm(c, s, d.product); }},
        {"new category", "", [](QWidget* c, AppScope* s, const Data&) { askNewCategory(c, s); }},
        {"price history", "", [](QWidget* c, AppScope* s, const Data& d) { showPriceHistory(c, s, d.product); }},
        {"record a loss", "", [](QWidget* c, AppScope* s, const Data& d) { showRecordLoss(c, s, d.product); }},
        {"adjust stock", "", [](QWidget* c, AppScope* s, const Data& d) { showAdjustStock(c, s, d.listed, 12000); }},
        {"bulk prices", "", [](QWidget* c, AppScope* s, const Data&) { showBulkPrices(c, s); }},
        {"customer form", "", [](QWidget* c, AppScope* s, const Data&) { showPartyForm(c, s, db::partyKinds::customer); }},
        {"supplier form (edit)", "",
         [](QWidget* c, AppScope* s, const Data& d) { showPartyForm(c, s, db::partyKinds::supplier, d.supplier); }},
        {"customer sheet", "", [](QWidget* c, AppScope* s, const Data& d) { showPartySheet(c, s, d.customer); }},
        {"record a payment", "",
         [](QWidget* c, AppScope* s, const Data& d) { recordPaymentDialog(c, s, d.customer, int64_t(4500000)); }},
        {"expense form", "", [](QWidget* c, AppScope* s, const Data&) { showExpenseForm(c, s); }},
        {"opening float", "", [](QWidget* c, AppScope*, const Data&) { askOpeningFloat(c); }},
        {"cash in", "", [](QWidget* c, AppScope*, const Data&) { askCashMove(c, true); }},
        {"new employee", "", [](QWidget* c, AppScope*, const Data&) { askEmployee(c, std::nullopt); }},
        {"payment", "",
         [](QWidget* c, AppScope* s, const Data& d) {
             PayDialog input;
             input.lines.push_back(CartLine{d.product, 3000, d.product.price, 0});
             input.customerId = d.customer.id;
             showPaymentDialog(c, s, std::move(input));
         }},
        {"return", "", [](QWidget* c, AppScope* s, const Data& d) { showReturnDialog(c, s, d.receiptNumber); }},
        // A sale of nine digits paid with several methods, none typed yet: the whole sale left to
        // pay beside the button that adds a method.
        {"payment (several methods)", "",
         [](QWidget* c, AppScope* s, const Data& d) {
             PayDialog input;
             input.lines.push_back(CartLine{d.product, 10000, 3580419881, 0});  // ten units: 358 041 988,10
             showPaymentDialog(c, s, std::move(input));
             for (QWidget* w : QApplication::topLevelWidgets()) {
                 if (w->objectName() != QLatin1String("paymentDialog") || !w->isVisible()) continue;
                 for (QPushButton* b : w->findChildren<QPushButton*>())
                     if (b->text() == currentL()(texts::payWithSeveral)) b->click();
                 for (MoneyField* f : w->findChildren<MoneyField*>())
                     if (f->isVisible()) f->setText(QStringLiteral("0"));
             }
         }},

        {"calculator", "", [](QWidget* c, AppScope*, const Data&) { showCalculator(c); }},
        {"product picker", "", [](QWidget* c, AppScope* s, const Data&) { pickProduct(c, s); }},
        {"confirmation", "",
         [](QWidget* c, AppScope*, const Data&) {
             confirmDialog(c, currentL().pick(QStringLiteral("حذف هذا المنتج نهائيا؟"), QStringLiteral("Delete?"),
                                              QStringLiteral("Supprimer définitivement ce produit ?")));
         }},
        {"search everything", "", [](QWidget* c, AppScope* s, const Data&) { showGlobalSearch(s, c); }},
        {"notices", "", [](QWidget* c, AppScope* s, const Data&) { showNotices(s, c); }},
        {"guided tour", "", [](QWidget* c, AppScope* s, const Data&) { showTour(s, c); }},
        {"appearance editor", "",
         [](QWidget* c, AppScope* s, const Data&) {
             auto* editor = new AppearanceEditor(s, c);
             editor->setAttribute(Qt::WA_DeleteOnClose);
             editor->open();
         }},
        {"table form", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showTableForm(c, s); }},
        {"table form (edit)", "restaurant", [](QWidget* c, AppScope* s, const Data& d) { showTableForm(c, s, d.table); }},
        {"reservation form", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showReservationForm(c, s); }},
        {"delivery form", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showDeliveryForm(c, s); }},
        {"happy hour", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showHappyHourDialog(c, s); }},
        // Opened from the order screen by a long press on a dish.
        {"dish note", "restaurant",
         [](QWidget* c, AppScope* s, const Data& d) { showDishNote(c, s, d.product, d.orderId); }},
        {"sales per waiter", "restaurant", [](QWidget* c, AppScope* s, const Data&) { showWaiterReport(c, s); }},
        {"new repair job", "workshop", [](QWidget* c, AppScope* s, const Data&) { showNewJobDialog(c, s); }},
        {"repair job", "workshop", [](QWidget* c, AppScope* s, const Data& d) { showJobDialog(c, s, *d.jobId); }},
        {"repairs per technician", "workshop", [](QWidget* c, AppScope* s, const Data&) { showTechnicianReport(c, s); }},
        {"receive a batch", "pharmacy", [](QWidget* c, AppScope* s, const Data&) { showReceiveBatch(s, c); }},
        // Settings → users: a new user, and the signed-in user's own PIN.
        {"new user", "",
         [](QWidget* c, AppScope* s, const Data&) {
             auto* dialog = new UserDialog(s, std::nullopt, false, c);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
         }},
        {"change my PIN", "", [](QWidget* c, AppScope* s, const Data&) { changeMyPin(c, s); }},
        // A return or a cancel of a sale that old credit notes of no sale may belong to: one of
        // them, and sixty (a staple's sale), the list then scrolling.
        {"credit note question", "",
         [](QWidget* c, AppScope*, const Data& d) { askCreditNoteQuestion(c, oldCreditNotesQuestion(d, 1)); }},
        {"credit notes question", "",
         [](QWidget* c, AppScope*, const Data& d) { askCreditNoteQuestion(c, oldCreditNotesQuestion(d, 60)); }},
    };
    return cases;
}

class ScreenLayoutAudit : public ::testing::Test {
protected:
    void TearDown() override {
        closeAll();
        app.reset();
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    // A store as the first run leaves it, with a few days of trade.
    void openStore(const QString& profile, Lang lang, Brightness brightness = Brightness::Light,
                   const QString& storeId = QStringLiteral("audit")) {
        profile_ = profile;
        lang_ = lang;
        dark_ = brightness == Brightness::Dark;
        setAssetDir(sourceAssetsDir());
        useLook(lang, brightness);
        platform.clock = QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::UTC);
        data = Data{};
        db = std::make_unique<db::AppDatabase>(storeId, dir.path(), [this] { return platform.now(); });
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        const QString code = langCode(lang);
        const QString company = lang == Lang::Ar ? QStringLiteral("مؤسسة النور للتجارة والتوزيع")
                                                 : QStringLiteral("Épicerie El Baraka");
        const QString ownerName = lang == Lang::Ar ? QStringLiteral("عبد الرحمن بن يوسف") : QStringLiteral("Amélie Benali");
        data.owner = await(scope->shopService().setup(company, code, ownerName, QStringLiteral("1234"), profile));
        await(applyPreset(*db, profile, code, scope->deviceId()));
        for (const auto& [key, value] :
             std::vector<std::pair<QString, QString>>{{QStringLiteral("lang"), code},
                                                      {QStringLiteral("tour_done"), QStringLiteral("1")},
                                                      {QStringLiteral("last_version_seen"), AppScope::appVersion()},
                                                      {QStringLiteral("theme"), dark_ ? QStringLiteral("dark") : QStringLiteral("light")}})
            await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("lang")) == code && scope->products().value().size() > 0; }));
        addTrade();
        scope->signIn(data.owner);
        app = std::make_unique<VantrelApp>(scope.get());
        showMainWindow();
        ASSERT_TRUE(waitUntil([&] { return app->shell() != nullptr; }));
    }

    // At 1280 × 720; under a window manager, maximised on its 1280 × 720 screen as the program
    // shows itself there.
    void showMainWindow() {
        ASSERT_TRUE(showAsTheProgram(app.get(), QSize(1280, 720)));
        if (underWindowManager()) {
            // Active, as the user's window is: its shortcuts (F12) reach it.
            app->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }

    // A new store in `folder`, in `lang`, its window showing the first-run form as a new user sees it.
    void openNewStore(Lang lang, const QString& storeId, const QTemporaryDir& folder) {
        lang_ = lang;
        profile_ = QStringLiteral("new");
        useLook(lang);
        db = std::make_unique<db::AppDatabase>(storeId, folder.path(), [this] { return platform.now(); });
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        await(db->setSetting(QStringLiteral("lang"), langCode(lang)));
        app = std::make_unique<VantrelApp>(scope.get());
        showMainWindow();
        ASSERT_TRUE(waitUntil([&] { return app->router()->location() == QLatin1String("/setup"); }));
        settle();
    }

    void addTrade() {
        const bool ar = lang_ == Lang::Ar;
        auto party = [&](const QString& kind, const QString& name, int64_t opening, const QString& phone) {
            db::PartiesCompanion c = db::PartiesCompanion::insert(kind, name);
            c.openingBalance = opening;
            c.phone = phone;
            c.address = ar ? QStringLiteral("حي 500 مسكن، عمارة 12، باب الزوار، الجزائر")
                           : QStringLiteral("12, rue Larbi Ben M'hidi, Oran");
            const QString id = await(scope->shopService().saveParty(c));
            return *await(db->run([id](db::Session& s) { return s.parties().byId(id); }));
        };
        data.customer = party(db::partyKinds::customer, ar ? QStringLiteral("محمد الأمين بوزيد") : QStringLiteral("Karim Haddad"),
                              4500000, QStringLiteral("0550 12 34 56"));
        party(db::partyKinds::customer, ar ? QStringLiteral("فاطمة الزهراء") : QStringLiteral("Samia Cherif"), 0,
              QStringLiteral("0661 22 33 44"));
        data.supplier = party(db::partyKinds::supplier, ar ? QStringLiteral("شركة التوزيع الكبرى") : QStringLiteral("Sarl Distri-Ouest"),
                              12500000, QStringLiteral("041 23 45 67"));
        ASSERT_TRUE(waitUntil([&] { return scope->products().value().size() > 0; }));
        data.listed = scope->products().value()[0];
        const QString productId = data.listed.id;
        data.product = *await(db->run([productId](db::Session& s) { return s.products().byId(productId); }));
        // Sales of the last days: cash, on credit for the customer, several lines.
        for (int i = 0; i < 6; ++i) {
            Sale sale;
            sale.allowWithoutStock = true;
            for (size_t k = 0; k < std::min<size_t>(3, scope->products().value().size()); ++k) {
                const ListedProduct& p = scope->products().value()[(i + k) % scope->products().value().size()];
                const db::Product product = *await(db->run([id = p.id](db::Session& s) { return s.products().byId(id); }));
                sale.cart.push_back(CartLine{product, static_cast<int64_t>(1000 * (k + 1)), std::max<int64_t>(product.price, 12000), 0});
            }
            if (i % 2 == 1) {
                sale.customerId = data.customer.id;
                sale.credit = true;
                sale.paidAmount = 0;
            }
            sale.userId = data.owner.id;
            const db::Document doc = await(scope->shopService().checkout(sale));
            if (data.receiptNumber.isEmpty()) data.receiptNumber = doc.number;
        }
        sellMixedScriptNames();
        if (profile_ == QLatin1String("restaurant")) {
            ASSERT_TRUE(waitUntil([&] { return !scope->tables().value().empty(); }));
            data.table = scope->tables().value().front();
            RestaurantService restaurant = scope->restaurantService();
            const QString order = await(restaurant.openOrder(data.table->id, data.owner.id));
            data.orderId = order;
            await(restaurant.addItem(order, data.product));
            await(restaurant.openDelivery(ar ? QStringLiteral("سمير") : QStringLiteral("Samir"), QStringLiteral("0770 11 22 33"),
                                          std::nullopt, 20000, std::nullopt));
        }
        if (profile_ == QLatin1String("workshop")) {
            NewJob job;
            job.partyId = data.customer.id;
            job.device = ar ? QStringLiteral("هاتف سامسونج غالاكسي A54") : QStringLiteral("Samsung Galaxy A54");
            job.issue = ar ? QStringLiteral("الشاشة مكسورة ولا تستجيب للمس") : QStringLiteral("Écran cassé, ne répond plus au toucher");
            job.estimate = 1850000;
            job.deposit = 500000;
            job.userId = data.owner.id;
            WorkshopService workshop = scope->workshopService();
            data.jobId = await(workshop.createJob(job)).id;
        }
        drain(*db);
    }

    // Products whose names mix Arabic and Latin letters ("فيتامين C"), bought most by the customer:
    // his sheet shows them with their counts.
    void sellMixedScriptNames() {
        static const QRegularExpression arabic(QStringLiteral("\\p{Arabic}"));
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        // A French store sells a product named in Arabic as well: its count stays after its name.
        if (lang_ != Lang::Ar) {
            db::ProductsCompanion named = db::ProductsCompanion::insert(QStringLiteral("فيتامين C"));
            named.price = 45000;
            await(scope->shopService().saveProduct(named));
            ASSERT_TRUE(waitUntil([&] {
                for (const ListedProduct& p : scope->products().value())
                    if (p.name == QStringLiteral("فيتامين C")) return true;
                return false;
            }));
        }
        Sale sale;
        sale.allowWithoutStock = true;
        for (const ListedProduct& p : scope->products().value()) {
            if (!p.name.contains(arabic) || !p.name.contains(latin)) continue;
            const db::Product product = *await(db->run([id = p.id](db::Session& s) { return s.products().byId(id); }));
            sale.cart.push_back(CartLine{product, 40000, std::max<int64_t>(product.price, 12000), 0});
        }
        if (sale.cart.empty()) return;
        sale.customerId = data.customer.id;
        sale.credit = true;
        sale.paidAmount = 0;
        sale.userId = data.owner.id;
        await(scope->shopService().checkout(sale));
    }

    // The PIN dialog, opened as the user opens it: a tap on a user's card of the sign-in screen.
    void auditPinDialog(QStringList& problems) {
        auto* card = app->findChild<QToolButton*>(QStringLiteral("userCard"));
        if (card == nullptr) {
            problems << QStringLiteral("sign-in → no user card");
            return;
        }
        QDialog* dialog = dialogOpenedBy([card] { card->click(); });
        if (dialog == nullptr) {
            problems << QStringLiteral("PIN → did not open");
            return;
        }
        settle();
        report(QStringLiteral("PIN"), dialog, problems);
        shoot(dialog, QStringLiteral("pin"));
        closeAll();
    }

    // The dialog a click on the button `buttonName` of the main window opens, as the user opens it.
    void auditOpenedBy(const QString& buttonName, const QString& place, QStringList& problems) {
        auto* button = app->findChild<QPushButton*>(buttonName);
        if (button == nullptr || !button->isVisible()) {
            problems << place + QStringLiteral(" → no button ") + buttonName;
            return;
        }
        QDialog* dialog = dialogOpenedBy([button] { button->click(); });
        if (dialog == nullptr) {
            problems << place + QStringLiteral(" → did not open");
            return;
        }
        settle();
        report(place, dialog, problems);
        shoot(dialog, place);
        closeAll();
    }

    // The join dialog as the first run opens it, switched to the same Wi-Fi as a user does.
    void auditJoinBySameWifi(const QString& place, QStringList& problems) {
        auto* button = app->findChild<QPushButton*>(QStringLiteral("setupJoin"));
        QDialog* dialog = button != nullptr ? dialogOpenedBy([button] { button->click(); }) : nullptr;
        auto* wifi = dialog != nullptr ? dialog->findChild<QRadioButton*>(QStringLiteral("joinByWifi")) : nullptr;
        if (wifi == nullptr) {
            problems << place + QStringLiteral(" → did not open");
            closeAll();
            return;
        }
        settle();
        QStyleOptionButton opt;
        opt.initFrom(wifi);
        opt.text = wifi->text();
        opt.icon = wifi->icon();
        opt.iconSize = wifi->iconSize();
        QTest::mouseClick(wifi, Qt::LeftButton, {},
                          wifi->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, wifi).center());
        settle();
        report(place, dialog, problems);
        shoot(dialog, QString(place).remove(QRegularExpression(QStringLiteral("[^a-zA-Z]"))));
        closeAll();
    }

    void settle() { test::settle(*db); }

    void closeAll() { closeShownDialogs(); }

    static QDialog* dialogOpenedBy(const std::function<void()>& open) { return dialogShownBy(open); }

    void shoot(QWidget* w, const QString& name) {
        const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        // A chart still growing is shot as it ends: shots of the same screen compare pixel for pixel.
        for (QAbstractAnimation* a : w->findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running && a->totalDuration() > 0) a->setCurrentTime(a->totalDuration());
        w->grab().save(folder + QStringLiteral("/audit-%1-%2%3-%4.png")
                                    .arg(profile_, langCode(lang_), dark_ ? QStringLiteral("-dark") : QString(), name));
    }

    void report(const QString& place, QWidget* window, QStringList& problems) {
        for (const LayoutFinding& f : auditLayout(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
        for (const LayoutFinding& f : auditContrast(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
        for (const LayoutFinding& f : auditLook(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
        for (const LayoutFinding& f : auditOrder(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
        for (const LayoutFinding& f : auditPopupsAndTables(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
        for (const LayoutFinding& f : auditReach(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
        for (const LayoutFinding& f : auditPaintedRows(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
        for (const LayoutFinding& f : auditFigures(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
    }

    // Enter in each field of a dialog, once it was looked at (the presses move its focus): it
    // presses the dialog's confirming button or nothing, and never opens a file dialog.
    void pressEnterInFields(const QString& place, QWidget* window, QStringList& problems) {
        const size_t asked = platform.files->opened.size() + platform.files->suggested.size() +
                             platform.files->folders.size();
        for (const LayoutFinding& f : auditEnter(window))
            if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
        if (platform.files->opened.size() + platform.files->suggested.size() + platform.files->folders.size() != asked)
            problems << place + QStringLiteral(" → Enter in a field opened a file dialog");
    }

    // The places reached from another place (reached_places.h), each opened as a user opens it.
    void auditReachedPlaces(QStringList& problems) {
        const AuditedStore store{app.get(), scope.get(), data.customer, data.product,
                                 data.table ? std::optional<QString>(data.table->id) : std::nullopt};
        for (const ReachedPlace& p : reachedPlaces()) {
            if (*p.profile != '\0' && profile_ != QLatin1String(p.profile)) continue;
            app->router()->go(scope->activeModules().value().front()->route);
            settle();
            const QString place = QStringLiteral("reached ") + QString::fromUtf8(p.name);
            QWidget* window = p.open(store);
            if (window == nullptr) {
                problems << place + QStringLiteral(" → did not open");
                closeAll();
                continue;
            }
            settle();
            // A dialog opened over the window: placed over it as every other.
            if (auto* d = qobject_cast<QDialog*>(window); d && d->parentWidget() && d->parentWidget()->window() == app.get())
                for (const LayoutFinding& f : auditPlacement(d, app.get()))
                    if (!placedOnPurpose(d, f) && !known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
            if (p.check)
                for (const LayoutFinding& f : p.check(window))
                    if (!known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
            report(place, window, problems);
            QString file = QString::fromUtf8(p.name).remove(QLatin1Char('"'));
            shoot(window, file.replace(QLatin1Char(' '), QLatin1Char('-')));
            pressEnterInFields(place, window, problems);
            closeAll();
            if (p.leave) p.leave(store);
            settle();
        }
    }

    // Every screen of the menu, then every dialog, in the store's language.
    void auditAll() {
        QStringList problems;
        for (const VantrelModule* m : std::vector<const VantrelModule*>(scope->activeModules().value())) {
            app->router()->go(m->route);
            ASSERT_TRUE(waitUntil([&] { return app->shell() && app->shell()->location() == m->route; })) << m->route.toStdString();
            settle();
            const QString place = QStringLiteral("screen ") + m->route;
            report(place, app.get(), problems);
            shoot(app.get(), m->id);
            closeAll();
        }
        app->router()->go(scope->activeModules().value().front()->route);
        settle();
        QWidget* context = app->shell()->page();
        for (const DialogCase& c : dialogCases()) {
            if (*c.profile != '\0' && profile_ != QLatin1String(c.profile)) continue;
            QDialog* dialog = dialogOpenedBy([&] { c.open(context, scope.get(), data); });
            const QString place = QStringLiteral("dialog ") + QString::fromLatin1(c.name);
            if (dialog == nullptr) {
                problems << place + QStringLiteral(" → did not open");
                continue;
            }
            settle();
            report(place, dialog, problems);
            const QString title = dialog->windowTitle();
            if (title.trimmed().isEmpty() || title == QStringLiteral("Vantrel") || title == QApplication::applicationName())
                problems << place + QStringLiteral(" → titled only with the program's name");
            // (the offscreen platform's window frames move a dialog by a few pixels)
            for (const LayoutFinding& f : auditPlacement(dialog, app.get()))
                if (!placedOnPurpose(dialog, f) && !known(place, f)) problems << place + QStringLiteral(" → ") + f.text();
            shoot(dialog, QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
            pressEnterInFields(place, dialog, problems);
            closeAll();
            settle();
        }
        auditReachedPlaces(problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.size() << " finding(s):\n" << problems.join(QLatin1Char('\n')).toStdString();
    }

    // The window at the smallest width it lets a user narrow it to on the page it shows (each page
    // asks its own), not maximised: the layouts of its pages set that least width.
    void narrowToTheLeast() {
        app->showNormal();
        app->resize(1, app->height());
        settle();
        app->resize(1, app->height());
        settle();
    }

    // Every screen of the menu and each tab of its pages, the window `at` a size (an empty width:
    // the least the window allows), in the store's language; each screen with its window's width.
    void auditScreensAt(QSize at) {
        QStringList problems;
        const auto place = [&](const QString& what) {
            return QStringLiteral("%1 %2 at %3%4x%5 ")
                .arg(langCode(lang_), what, at.width() <= 0 ? QStringLiteral("the least width, ") : QString())
                .arg(app->width())
                .arg(app->height());
        };
        const auto look = [&](const QString& what, const QString& shot) {
            report(place(what), app.get(), problems);
            shoot(app.get(), QStringLiteral("%1x%2-%3").arg(app->width()).arg(app->height()).arg(shot));
        };
        // At the least width: the window narrows as far on every screen and tab, whatever was
        // opened before it (a page's least width that stayed with the window would make it grow).
        int least = 0;
        const auto narrow = [&](const QString& what) {
            if (at.width() > 0) return;
            narrowToTheLeast();
            if (least == 0) least = app->width();
            else if (app->width() != least)
                problems << place(what) + QStringLiteral("→ the window narrows to %1 px only, %2 px on the first screen")
                                              .arg(app->width())
                                              .arg(least);
        };
        const std::vector<const VantrelModule*> modules(scope->activeModules().value());
        for (const VantrelModule* m : modules) {
            app->router()->go(m->route);
            ASSERT_TRUE(waitUntil([&] { return app->shell() && app->shell()->location() == m->route; })) << m->route.toStdString();
            settle();
            if (at.width() <= 0) {
                narrow(QStringLiteral("screen ") + m->route);
            } else {
                app->resize(at);
                settle();
            }
            look(QStringLiteral("screen ") + m->route, m->id);
            QWidget* page = app->shell()->page();
            for (TabStrip* tabs : page->findChildren<TabStrip*>()) {
                if (!tabs->isVisible()) continue;
                for (int i = 1; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    settle();
                    narrow(QStringLiteral("screen %1 tab %2").arg(m->route, tabs->tabText(i)));
                    look(QStringLiteral("screen %1 tab %2").arg(m->route, tabs->tabText(i)), QStringLiteral("%1-tab%2").arg(m->id).arg(i));
                }
                tabs->setCurrentIndex(0);
                settle();
            }
            closeAll();
        }
        // Back on the first screen once every screen has been opened.
        if (at.width() <= 0 && !modules.empty()) {
            app->router()->go(modules.front()->route);
            settle();
            narrow(QStringLiteral("screen %1 again").arg(modules.front()->route));
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.size() << " finding(s):\n" << problems.join(QLatin1Char('\n')).toStdString();
    }

    FakePlatformServices platform;
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<VantrelApp> app;
    Data data;
    QString profile_;
    Lang lang_ = Lang::Ar;
    bool dark_ = false;
};

// The audit's own checks, on small windows whose faults are known: a cut label and button, a widget
// outside its window, a reordered amount; and the same windows done right, which pass.
TEST_F(ScreenLayoutAudit, TheChecksTellAReorderedAmountFromAnIsolatedOne) {
    useLook(Lang::Ar);
    const QFont font;
    struct Case {
        const char* text;
        Qt::LayoutDirection direction;
        bool reordered;
    } cases[] = {
        {"المبلغ: 45 000 DA", Qt::RightToLeft, true},
        {"المبلغ: 1 250 000 DA", Qt::RightToLeft, true},
        {"المبلغ: \u206645 000 DA\u2069", Qt::RightToLeft, false},
        {"المبلغ: 45\u202F000 DA", Qt::RightToLeft, false},
        {"Total : 45 000 DA", Qt::LeftToRight, false},
        {"45 000", Qt::LeftToRight, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberReordered(QString::fromUtf8(c.text), font, c.direction), c.reordered) << c.text;
    useLook(Lang::En);
}

TEST_F(ScreenLayoutAudit, TheChecksFindCutTextAndWidgetsOutsideTheirWindow) {
    useLook(Lang::Fr);
    QWidget window;
    window.resize(600, 100);
    auto* row = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Prévenir le client par WhatsApp"), &window);
    auto* button = new QPushButton(QStringLiteral("Enregistrer"), &window);
    row->addWidget(label);
    row->addWidget(button);
    window.show();
    QCoreApplication::processEvents();
    QStringList none;
    for (const LayoutFinding& f : auditLayout(&window)) none << f.text();
    EXPECT_TRUE(none.isEmpty()) << none.join(QLatin1Char('\n')).toStdString();  // room enough: nothing found

    label->setFixedWidth(60);
    button->setFixedWidth(40);
    auto* outside = new QPushButton(QStringLiteral("OK"), &window);
    outside->setGeometry(260, 80, 80, 40);  // past the right and bottom edges
    outside->show();
    QCoreApplication::processEvents();
    QStringList found;
    for (const LayoutFinding& f : auditLayout(&window)) found << f.text();
    const QString all = found.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Prévenir le client")) && all.contains(QStringLiteral("text needs"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"Enregistrer\": text needs"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"OK\": cut by its container or the window"))) << all.toStdString();
    useLook(Lang::En);
}

// A table heading whose section is narrower than the style needs for it is found, and so is an
// Arabic button whose text's advance passes its room by less than a pixel (Qt then clips the text,
// cutting its first and last letters); the same with room enough passes.
TEST_F(ScreenLayoutAudit, TheChecksFindAHeadingCutByItsSectionAndAButtonTextAFractionTooWide) {
    useLook(Lang::Ar);
    QWidget window;
    window.resize(700, 300);
    auto* column = new QVBoxLayout(&window);
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("الهامش الإجمالي"), QStringLiteral("الشهر")});
    auto* table = new QTableView(&window);
    table->setModel(&model);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    column->addWidget(table);
    const QString text = QStringLiteral("إضافة طريقة");
    auto* tight = makeButton(text, ButtonVariant::Outlined, &window);
    tight->setObjectName(QStringLiteral("tight"));
    auto* roomy = makeButton(text, ButtonVariant::Outlined, &window);
    roomy->setObjectName(QStringLiteral("roomy"));
    for (QPushButton* b : {tight, roomy}) column->addWidget(b, 0, Qt::AlignLeft);
    window.show();
    QCoreApplication::processEvents();
    const auto room = [](QPushButton* b) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    };
    // Rooms of the advance rounded up, and of a pixel less.
    const int advance = qCeil(QFontMetricsF(tight->font()).horizontalAdvance(text));
    tight->setFixedWidth(tight->width() - room(tight) + advance - 1);
    roomy->setFixedWidth(roomy->width() - room(roomy) + advance);
    table->horizontalHeader()->resizeSection(0, table->horizontalHeader()->sectionSizeHint(0) - 4);
    table->horizontalHeader()->resizeSection(1, table->horizontalHeader()->sectionSizeHint(1) + 20);
    QCoreApplication::processEvents();
    QStringList found;
    for (const LayoutFinding& f : auditLayout(&window)) found << f.text();
    const QString all = found.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("QHeaderView \"الهامش الإجمالي\": heading needs"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("\"الشهر\""))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("#tight \"") + text + QStringLiteral("\": text needs"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("#roomy"))) << all.toStdString();
    useLook(Lang::En);
}

// A wrapped line standing past its label's room is found where the label paints it (a number
// longer than the room overflows it, cut at the edge); a paragraph whose lines all stand inside,
// in Arabic with Latin runs, is not.
TEST_F(ScreenLayoutAudit, TheChecksFindAWrappedLinePastItsRoom) {
    useLook(Lang::Ar);
    QWidget window;
    window.resize(500, 300);
    auto* column = new QVBoxLayout(&window);
    auto* paragraph = new QLabel(QStringLiteral("المرتجع AV-2026-0005 (05/03/2026، Tom) أعاد \u20661 × Milk\u2069 وردّ 120 DA. "
                                                "لا يذكر أي بيع وقد يكون صدر للبيع TK-2026-0008."),
                                 &window);
    auto* number = new QLabel(QStringLiteral("TK-2026-0008-0001-0002-0003"), &window);
    for (QLabel* l : {paragraph, number}) {
        l->setWordWrap(true);
        column->addWidget(l);
    }
    number->setFixedWidth(90);
    window.show();
    QCoreApplication::processEvents();
    QStringList found;
    for (const LayoutFinding& f : auditLayout(&window)) found << f.text();
    const QString all = found.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("\"TK-2026-0008-0001-0002-0003\": a wrapped line stands"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Milk"))) << all.toStdString();
    useLook(Lang::En);
}

// Enter in a field that presses a button before the confirming one (a picture picker) is found,
// and the button is not run; the same dialog with its confirming button marked default passes.
TEST_F(ScreenLayoutAudit, TheChecksFindAnEnterThatPressesAnotherButton) {
    for (const bool marked : {false, true}) {
        QDialog dialog;
        auto* column = new QVBoxLayout(&dialog);
        auto* name = new QLineEdit(&dialog);
        name->setObjectName(QStringLiteral("name"));
        auto* photo = makeButton(QStringLiteral("Photo"), ButtonVariant::Outlined, &dialog);
        photo->setObjectName(QStringLiteral("photo"));
        auto* save = makeButton(QStringLiteral("Save"), ButtonVariant::Filled, &dialog);
        if (marked) save->setDefault(true);
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(photo), static_cast<QWidget*>(save)})
            column->addWidget(w);
        int pressed = 0;
        QObject::connect(photo, &QPushButton::clicked, [&] { ++pressed; });
        QObject::connect(save, &QPushButton::clicked, [&] { ++pressed; });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        name->setFocus();
        QStringList found;
        for (const LayoutFinding& f : auditEnter(&dialog)) found << f.text();
        if (marked) {
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(found.size(), 1);
            EXPECT_TRUE(found[0].contains(QStringLiteral("\"name\"")) && found[0].contains(QStringLiteral("\"photo\"")))
                << found[0].toStdString();
        }
        EXPECT_EQ(pressed, 0);  // watched, never run
        EXPECT_FALSE(photo->isCheckable());
    }
}

// Text in nearly the colour behind it is found, in a light and a dark theme; readable text,
// a hint's paler text and a disabled button's are not.
TEST_F(ScreenLayoutAudit, TheChecksFindTextDrawnInItsBackgroundsColour) {
    for (Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        useLook(Lang::Fr, brightness);
        const Theme& theme = currentTheme();
        QWidget window;
        window.resize(600, 120);
        auto* row = new QHBoxLayout(&window);
        auto* plain = new QLabel(QStringLiteral("Total du jour"), &window);
        auto* hint = new QLabel(QStringLiteral("Aucune vente"), &window);
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.scheme.onSurfaceVariant)));
        auto* off = new QPushButton(QStringLiteral("Enregistrer"), &window);
        off->setEnabled(false);
        auto* lost = new QLabel(QStringLiteral("Invisible"), &window);
        // The background of the page behind it, a shade away.
        lost->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.pageBackground.lighter(104))));
        for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(hint), static_cast<QWidget*>(off),
                           static_cast<QWidget*>(lost)})
            row->addWidget(w);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QStringList found;
        for (const LayoutFinding& f : auditContrast(&window)) found << f.text();
        ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(found[0].contains(QStringLiteral("\"Invisible\""))) << found[0].toStdString();
    }
    useLook(Lang::En);
}

// Before anyone is signed in: the first-run form on a new store, then the sign-in screen.
TEST_F(ScreenLayoutAudit, FirstRunAndSignInInArabicAndFrench) {
    installSignInPages();  // the program's own first-run and sign-in screens, not the placeholders
    QStringList problems;
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        QTemporaryDir folder;
        ASSERT_NO_FATAL_FAILURE(openNewStore(lang, QStringLiteral("first"), folder));
        report(QStringLiteral("first run"), app.get(), problems);
        shoot(app.get(), QStringLiteral("setup"));
        auditOpenedBy(QStringLiteral("setupJoin"), QStringLiteral("join"), problems);
        auditJoinBySameWifi(QStringLiteral("join (same Wi-Fi)"), problems);
        // Opened again while the failure of an earlier Connect is shown under its fields.
        SyncStatus failed;
        failed.error = QStringLiteral("unreachable");
        scope->syncStatus().set(failed);
        auditJoinBySameWifi(QStringLiteral("join (same Wi-Fi, after a failure)"), problems);
        scope->syncStatus().set(SyncStatus{});
        // The owner's name in the other script than the view's.
        const QString owner = lang == Lang::Ar ? QStringLiteral("Omar Benali") : QStringLiteral("عمر بن علي");
        // A shop name longer than the sign-in header's room beside the language switch.
        await(scope->shopService().setup(QStringLiteral("Pharmacie Centrale du Zénith El Baraka"), langCode(lang), owner,
                                         QStringLiteral("1234"), QStringLiteral("shop")));
        ASSERT_TRUE(waitUntil([&] { return app->router()->location() == QLatin1String("/login"); }));
        settle();
        report(QStringLiteral("sign-in"), app.get(), problems);
        shoot(app.get(), QStringLiteral("login"));
        auditOpenedBy(QStringLiteral("forgotPin"), QStringLiteral("recover"), problems);
        auditPinDialog(problems);
        app.reset();
        scope.reset();
        db.reset();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " finding(s):\n" << problems.join(QLatin1Char('\n')).toStdString();
}

// English texts hold "&" ("Profit & loss"): every screen shows it, none takes it as a shortcut mark.
TEST_F(ScreenLayoutAudit, EveryScreenInEnglishShowsItsAmpersands) {
    openStore(QStringLiteral("shop"), Lang::En);
    QStringList problems;
    for (const VantrelModule* m : std::vector<const VantrelModule*>(scope->activeModules().value())) {
        app->router()->go(m->route);
        ASSERT_TRUE(waitUntil([&] { return app->shell() && app->shell()->location() == m->route; })) << m->route.toStdString();
        settle();
        for (const LayoutFinding& f : auditLostAmpersands(app.get())) problems << m->route + QStringLiteral(" → ") + f.text();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The window made a normal one and narrowed as far as it lets a user (about 380 px), and at
// 1024 × 768, the counter's older screen: every screen and tab, in Arabic, French and English, its
// texts, headings, buttons and figures whole.
// The drawer open with a day of large figures: 3 000 DA at its opening, 1 000 001 519,99 DA taken
// in cash (a sale of 999 999 999,99 DA, the most one payment settles, and one of 1 520 DA) and
// 641 962 531,89 DA taken out, so that it expects 358 041 988,10 DA; and a month's rent of
// 987 654 321,99 DA paid by postal transfer.
TEST_F(ScreenLayoutAudit, EveryScreenAtTheWindowsLeastWidth) {
    for (Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
        ASSERT_NO_FATAL_FAILURE(openStore(QStringLiteral("shop"), lang, Brightness::Light, QStringLiteral("least-") + langCode(lang)));
        CashService cash(*db, scope->deviceId(), scope->clock());
        await(cash.open(300000, data.owner.id));
        for (const CartLine& line : {CartLine{data.product, 21'649'000, 46'191'51, 0},  // 21 649 units: 999 999 999,99
                                     CartLine{data.product, 1000, 1'520'00, 0}}) {
            Sale sale;
            sale.allowWithoutStock = true;
            sale.cart.push_back(line);
            sale.userId = data.owner.id;
            await(scope->shopService().checkout(sale));
        }
        await(cash.move(64196253189, false, QStringLiteral("withdrawal"), std::nullopt, data.owner.id));
        await(cash.addExpense(98765432199, QStringLiteral("rent"), QStringLiteral("ccp"), std::nullopt, data.owner.id));
        settle();
        auditScreensAt(QSize(0, 720));
        TearDown();
    }
}

TEST_F(ScreenLayoutAudit, EveryScreenAndTabAt1024x768) {
    for (Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
        ASSERT_NO_FATAL_FAILURE(openStore(QStringLiteral("shop"), lang, Brightness::Light, QStringLiteral("older-") + langCode(lang)));
        auditScreensAt(QSize(1024, 768));
        TearDown();
    }
}

TEST_F(ScreenLayoutAudit, GroceryInArabic) {
    openStore(QStringLiteral("shop"), Lang::Ar);
    auditAll();
}

// The dark theme: nothing drawn in the colour behind it, and the same room for every text.
TEST_F(ScreenLayoutAudit, GroceryInArabicDark) {
    openStore(QStringLiteral("shop"), Lang::Ar, Brightness::Dark);
    auditAll();
}

TEST_F(ScreenLayoutAudit, RestaurantInFrenchDark) {
    openStore(QStringLiteral("restaurant"), Lang::Fr, Brightness::Dark);
    auditAll();
}

TEST_F(ScreenLayoutAudit, GroceryInFrench) {
    openStore(QStringLiteral("shop"), Lang::Fr);
    auditAll();
}

TEST_F(ScreenLayoutAudit, RestaurantInArabic) {
    openStore(QStringLiteral("restaurant"), Lang::Ar);
    auditAll();
}

TEST_F(ScreenLayoutAudit, RestaurantInFrench) {
    openStore(QStringLiteral("restaurant"), Lang::Fr);
    auditAll();
}

TEST_F(ScreenLayoutAudit, WorkshopInArabic) {
    openStore(QStringLiteral("workshop"), Lang::Ar);
    auditAll();
}

TEST_F(ScreenLayoutAudit, WorkshopInFrench) {
    openStore(QStringLiteral("workshop"), Lang::Fr);
    auditAll();
}

TEST_F(ScreenLayoutAudit, PharmacyInArabic) {
    openStore(QStringLiteral("pharmacy"), Lang::Ar);
    auditAll();
}

TEST_F(ScreenLayoutAudit, PharmacyInFrench) {
    openStore(QStringLiteral("pharmacy"), Lang::Fr);
    auditAll();
}

// The dialogs as a window manager places them. On the offscreen platform of the other suites a
// window stands at once where the program puts it; a window manager (openbox on a virtual display:
// the DialogPlacementUnderWindowManager test runs this suite so) places a window when it maps it,
// frames it, and takes the program's moves and resizes in its own time. Each dialog the audit opens
// is checked once the manager has left it still: its frame centred over the window, and its frame
// and buttons inside the screen's free area; the payment dialogs again as they grow and after the
// sale.
class DialogPlacement : public ScreenLayoutAudit {
protected:
    void SetUp() override {
        if (!underWindowManager())
            GTEST_SKIP() << "placed by a window manager: run on Xvfb with openbox by DialogPlacementUnderWindowManager";
    }

    // `dialog` as the manager shows it now, checked; `place` names it in the findings.
    void checkPlaced(const QString& place, QWidget* dialog, QStringList& problems) {
        const std::optional<OnScreen> at = placedByWindowManager(dialog);
        if (!at) {
            const std::optional<OnScreen> seen = onScreen(dialog);
            const QRect asked = dialog->geometry();
            problems << place + QStringLiteral(" → never stood still where the program put it: asked %1,%2 %3x%4, stands %5")
                                    .arg(asked.x()).arg(asked.y()).arg(asked.width()).arg(asked.height())
                                    .arg(seen ? QStringLiteral("%1,%2 %3x%4").arg(seen->client.x()).arg(seen->client.y())
                                                    .arg(seen->client.width()).arg(seen->client.height())
                                              : QStringLiteral("nowhere"));
            return;
        }
        for (const LayoutFinding& f : auditPlacedDialog(dialog, *at, app.get(), !sheetPlacedOnPurpose(dialog)))
            problems << place + QStringLiteral(" → ") + f.text();
        // The whole screen as the user sees it: the window, the dialog and the manager's frames.
        const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
        if (!folder.isEmpty() && app->screen() != nullptr) {
            QDir().mkpath(folder);
            const QSize size = app->screen()->size();
            app->screen()->grabWindow(0).save(
                folder + QStringLiteral("/screen-%1x%2-%3-%4-%5.png")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(profile_, langCode(lang_),
                                  QString(place).replace(QRegularExpression(QStringLiteral("[^a-zA-Z0-9]+")), QStringLiteral("-"))));
        }
    }

    // The dialogs of the audit's list for this store, and those reached from another place over
    // the window: those of every store too when `common` (once per language is enough: they are
    // the same in every store), else only those of this store's kind.
    void placeDialogs(QStringList& problems, bool common) {
        app->router()->go(scope->activeModules().value().front()->route);
        settle();
        for (const DialogCase& c : dialogCases()) {
            if (*c.profile == '\0' ? !common : profile_ != QLatin1String(c.profile)) continue;
            QWidget* context = app->shell()->page();
            QDialog* dialog = dialogOpenedBy([&] { c.open(context, scope.get(), data); });
            const QString place = QStringLiteral("dialog ") + QString::fromLatin1(c.name);
            if (dialog == nullptr) {
                problems << place + QStringLiteral(" → did not open");
                continue;
            }
            checkPlaced(place, dialog, problems);
            closeAll();
            settle();
        }
        const AuditedStore store{app.get(), scope.get(), data.customer, data.product,
                                 data.table ? std::optional<QString>(data.table->id) : std::nullopt};
        for (const ReachedPlace& p : reachedPlaces()) {
            if (*p.profile == '\0' ? !common : profile_ != QLatin1String(p.profile)) continue;
            app->router()->go(scope->activeModules().value().front()->route);
            settle();
            QWidget* window = p.open(store);
            auto* dialog = qobject_cast<QDialog*>(window);
            if (dialog != nullptr && dialog->parentWidget() != nullptr && dialog->parentWidget()->window() == app.get())
                checkPlaced(QStringLiteral("reached ") + QString::fromUtf8(p.name), dialog, problems);
            closeAll();
            if (p.leave) p.leave(store);
            settle();
        }
    }

    // The payment dialog `pay` as it opens, with several methods, and, when `sell`, on the page of
    // the sale recorded.
    void placePaymentAsItGrows(const QString& place, PaymentDialog* pay, bool sell, QStringList& problems) {
        checkPlaced(place, pay, problems);
        QTest::mouseClick(pay->severalButton(), Qt::LeftButton);
        settle();
        checkPlaced(place + QStringLiteral(", several methods"), pay, problems);
        if (!sell) return;
        QTest::mouseClick(pay->confirmButton(), Qt::LeftButton);
        if (!waitUntil([&] { return pay->recorded().has_value() && !pay->isBusy(); })) {
            problems << place + QStringLiteral(" → the sale was not recorded");
            return;
        }
        settle();
        checkPlaced(place + QStringLiteral(", sale recorded"), pay, problems);
    }

    // Tables → a table → three dishes → "Split the bill" → "+" on one dish → "Pay …".
    void placeGuestsShare(QStringList& problems) {
        auto* tables = qobject_cast<TablesScreen*>([&]() -> QWidget* {
            app->router()->go(QStringLiteral("/tables"));
            waitUntil([&] { return app->shell() && app->shell()->location() == QLatin1String("/tables"); });
            return app->shell() != nullptr ? app->shell()->page() : nullptr;
        }());
        ASSERT_TRUE(tables != nullptr);
        std::optional<QString> table;
        for (const auto& t : scope->tables().value())
            if (!data.table || t.id != data.table->id) table = t.id;
        ASSERT_TRUE(table.has_value());
        RestaurantService restaurant = scope->restaurantService();
        const QString order = await(restaurant.openOrder(table, data.owner.id));
        const auto& listed = scope->products().value();
        for (size_t i = 0; i < std::min<size_t>(3, listed.size()); ++i) {
            const db::Product dish = *await(db->run([id = listed[i].id](db::Session& s) { return s.products().byId(id); }));
            await(restaurant.addItem(order, dish));
        }
        OrderScreen* screen = tables->openOrderScreen(order);
        ASSERT_TRUE(waitUntil([&] { return screen->panel()->splitButton()->isEnabled(); }));
        auto* split = qobject_cast<SplitDialog*>(dialogOpenedBy([&] { QTest::mouseClick(screen->panel()->splitButton(), Qt::LeftButton); }));
        ASSERT_TRUE(split != nullptr && !split->rows().empty());
        checkPlaced(QStringLiteral("split the bill"), split, problems);
        QTest::mouseClick(split->rows().front().plus, Qt::LeftButton);
        auto* pay = qobject_cast<PaymentDialog*>(dialogOpenedBy([&] { QTest::mouseClick(split->payButton(), Qt::LeftButton); }));
        ASSERT_TRUE(pay != nullptr);
        placePaymentAsItGrows(QStringLiteral("payment of a guest's share"), pay, true, problems);
        closeAll();
        settle();
    }

    // The till, two products in the cart (with stock to sell when `stocked`), F12: the payment
    // dialog, or none when it did not open.
    PaymentDialog* openTillsPayment(bool stocked = false) {
        const VantrelModule* till = nullptr;
        for (const VantrelModule* m : scope->activeModules().value())
            if (m->route == QLatin1String("/pos")) till = m;
        if (till == nullptr) return nullptr;
        app->router()->go(till->route);
        if (!waitUntil([&] { return app->shell() && app->shell()->location() == till->route; })) return nullptr;
        settle();
        CartNotifier& cart = PosCart::of(scope.get()).cartNotifier();
        cart.clear();
        for (size_t i = 0; i < std::min<size_t>(2, scope->products().value().size()); ++i) {
            const QString id = scope->products().value()[i].id;
            if (stocked) await(scope->shopService().adjustStock(id, 100000, data.owner.id));
            cart.add(*await(db->run([id](db::Session& s) { return s.products().byId(id); })));
        }
        settle();
        // Pressed on the window, as the keyboard does: to what has the focus there.
        return qobject_cast<PaymentDialog*>(dialogOpenedBy([&] { QTest::keyClick(app->windowHandle(), Qt::Key_F12); }));
    }

    void placeTillsPayment(QStringList& problems) {
        PaymentDialog* pay = openTillsPayment();
        ASSERT_TRUE(pay != nullptr);
        // (sold, the grocery's ready-made products without stock would ask first)
        placePaymentAsItGrows(QStringLiteral("till's payment"), pay, false, problems);
        closeAll();
        settle();
    }

    // What the cashier reads and presses to end a split payment, each on the screen, drawn whole
    // and under the mouse where it stands: "Confirmer", "Annuler", "À crédit", "Reste à payer", and
    // `more` (the voucher's code, the credit warning) when given.
    void expectWithinReach(const QString& place, PaymentDialog* pay, QStringList& problems,
                           const std::vector<std::pair<QString, QWidget*>>& more = {}) {
        std::vector<std::pair<QString, QWidget*>> parts{{QStringLiteral("confirm"), pay->confirmButton()},
                                                        {QStringLiteral("cancel"), pay->cancelButton()},
                                                        {QStringLiteral("on credit"), pay->creditSwitch()},
                                                        {QStringLiteral("left to pay"), pay->leftToPayText()}};
        parts.insert(parts.end(), more.begin(), more.end());
        expectPartsWithinReach(place, pay, parts, problems);
    }

    // Each of `parts` of `dialog` on the screen as the manager shows it, drawn whole and what the
    // mouse reaches where it stands.
    void expectPartsWithinReach(const QString& place, QWidget* dialog, const std::vector<std::pair<QString, QWidget*>>& parts,
                                QStringList& problems) {
        const std::optional<OnScreen> at = onScreen(dialog);
        if (!at || dialog->screen() == nullptr) {
            problems << place + QStringLiteral(" → not on the screen");
            return;
        }
        const QRect free = dialog->screen()->availableGeometry();
        for (const auto& [name, w] : parts) {
            const QString what = place + QStringLiteral(" → ") + name;
            if (!w->isVisible()) {
                problems << what + QStringLiteral(" is not shown");
                continue;
            }
            const QRect shown(at->client.topLeft() + w->mapTo(dialog, QPoint(0, 0)), w->size());
            if (!free.contains(shown))
                problems << what + QStringLiteral(" stands at %1,%2 %3x%4, outside the screen's free area")
                                       .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
            if (w->visibleRegion() != QRegion(w->rect())) problems << what + QStringLiteral(" is cut");
            QWidget* hit = QApplication::widgetAt(shown.center());
            if (hit != w && !w->isAncestorOf(hit))
                problems << what + QStringLiteral(" is not what the mouse reaches where it stands");
        }
    }

    // The till's payment split as a cashier does it: "Payer avec plusieurs modes" (two methods),
    // half the total in cash, "Ajouter un mode" three times (the rest by CCP first), the dialog
    // grown by a drag of its corner, "Ajouter un mode" twice more (seven methods); Enter in the
    // last amount records the sale. Each step is checked as the manager shows it.
    void payWithFiveMethods(QStringList& problems) {
        PaymentDialog* pay = openTillsPayment(true);
        ASSERT_TRUE(pay != nullptr);
        const QString place = QStringLiteral("split payment");
        QTest::mouseClick(pay->severalButton(), Qt::LeftButton);
        settle();
        ASSERT_EQ(pay->splitRows().size(), 2u);
        const int64_t total = pay->due();
        const int64_t cash = total / 2;
        MoneyField* first = pay->splitRows()[0].amount;
        QTest::mouseClick(first->edit(), Qt::LeftButton);
        first->edit()->selectAll();
        QTest::keyClicks(first->edit(), formatMoney(cash, false).replace(QChar(0x00A0), QLatin1Char(' ')));
        const auto addMethod = [&] {
            QTest::mouseClick(pay->addMethodButton(), Qt::LeftButton);
            settle();
            const QString methods = QStringLiteral(", %1 methods").arg(pay->splitRows().size());
            checkPlaced(place + methods, pay, problems);
            expectWithinReach(place + methods, pay, problems);
            const QWidget* added = pay->splitRows().back().amount->edit();
            if (added->visibleRegion().isEmpty()) problems << place + methods + QStringLiteral(" → the method added last is out of view");
        };
        for (int i = 0; i < 3; ++i) addMethod();
        ASSERT_EQ(pay->splitRows().size(), 5u);

        // Dragged wider and as tall as the screen lets it: the rows have the room, the rest stays.
        const std::optional<OnScreen> before = onScreen(pay);
        ASSERT_TRUE(before.has_value());
        const int frameHeight = before->frame.height() - before->client.height();
        const QSize dragged(pay->width() + 60, app->screen()->availableGeometry().height() - frameHeight);
        resizeAsUser(pay, dragged);
        if (!waitUntil([&] { return pay->size() == dragged; }))
            problems << place + QStringLiteral(" → not grown by the drag to %1x%2: %3x%4")
                                    .arg(dragged.width()).arg(dragged.height()).arg(pay->width()).arg(pay->height());
        settle();
        checkPlaced(place + QStringLiteral(", grown by the user"), pay, problems);
        expectWithinReach(place + QStringLiteral(", grown by the user"), pay, problems);
        // As many rows as the user adds.
        addMethod();
        addMethod();
        EXPECT_EQ(pay->leftToPayText()->amount(), 0);

        MoneyField* last = pay->splitRows().back().amount;
        QTest::mouseClick(last->edit(), Qt::LeftButton);
        QTest::keyClick(last->edit(), Qt::Key_Return);
        if (!waitUntil([&] { return pay->recorded().has_value() && !pay->isBusy(); })) {
            problems << place + QStringLiteral(" → Enter in an amount did not record the sale");
        } else {
            drain(*db);
            EXPECT_EQ(sqliteTool(db->filePath(), QStringLiteral("SELECT group_concat(method || ' ' || amount, ', ') FROM (SELECT "
                                                                "method, amount FROM payments WHERE document_id = '%1' ORDER BY method)")
                                                     .arg(pay->recorded()->id)),
                      QStringLiteral("cash %1, ccp %2").arg(cash).arg(total - cash));
        }
        closeAll();
        settle();
    }

    // What appears inside the payment dialog once it stands at the screen's foot: the till's
    // payment split into `methods` rows, one of them turned to a voucher (its code field appears),
    // the customer chosen whose credit warning appears, words under an amount that is no number,
    // then the sale recorded. After each, the dialog as the manager shows it: its frame on the
    // screen, the rows scrolling, what ends the payment within reach; on the page of the sale
    // recorded every text whole and "New sale" within reach.
    void payWithAVoucherAndAWarning(Lang lang, int methods) {
        openStore(QStringLiteral("shop"), lang);
        // A limit the customer is past: choosing him shows the warning.
        db::PartiesCompanion limit;
        limit.id = data.customer.id;
        limit.creditLimit = 100;
        await(scope->shopService().saveParty(limit));
        QStringList problems;
        PaymentDialog* pay = openTillsPayment(true);
        ASSERT_TRUE(pay != nullptr);
        QTest::mouseClick(pay->severalButton(), Qt::LeftButton);
        settle();
        while (static_cast<int>(pay->splitRows().size()) < methods) {
            QTest::mouseClick(pay->addMethodButton(), Qt::LeftButton);
            settle();
        }
        const QString place = QStringLiteral("split payment of %1 methods").arg(methods);
        checkPlaced(place, pay, problems);
        expectWithinReach(place, pay, problems);

        // "Bon" / "قسيمة" in the second row, whose amount is 0 (it spends nothing).
        QComboBox* second = pay->splitRows()[1].method;
        second->setCurrentIndex(second->findData(QStringLiteral("voucher")));
        settle();
        ASSERT_TRUE(pay->voucherCodeEdit()->isVisible());
        checkPlaced(place + QStringLiteral(", a voucher"), pay, problems);
        expectWithinReach(place + QStringLiteral(", a voucher"), pay, problems,
                          {{QStringLiteral("voucher code"), pay->voucherCodeEdit()}});

        pay->customerBox()->setCurrentIndex(pay->customerBox()->findData(data.customer.id));
        emit pay->customerBox()->activated(pay->customerBox()->currentIndex());
        settle();
        ASSERT_TRUE(pay->creditWarning()->isVisible());
        checkPlaced(place + QStringLiteral(", the credit warning"), pay, problems);
        expectWithinReach(place + QStringLiteral(", the credit warning"), pay, problems,
                          {{QStringLiteral("voucher code"), pay->voucherCodeEdit()},
                           {QStringLiteral("credit warning"), pay->creditWarning()}});

        MoneyField* last = pay->splitRows().back().amount;
        QTest::mouseClick(last->edit(), Qt::LeftButton);
        last->edit()->selectAll();
        QTest::keyClicks(last->edit(), QStringLiteral("1-2"));
        QTest::keyClick(last->edit(), Qt::Key_Return);
        settle();
        ASSERT_FALSE(last->errorText().isEmpty());
        checkPlaced(place + QStringLiteral(", words under an amount"), pay, problems);
        expectWithinReach(place + QStringLiteral(", words under an amount"), pay, problems,
                          {{QStringLiteral("voucher code"), pay->voucherCodeEdit()}});
        last->edit()->selectAll();
        QTest::keyClicks(last->edit(), QStringLiteral("0"));
        settle();

        QTest::mouseClick(pay->confirmButton(), Qt::LeftButton);
        if (!waitUntil([&] { return pay->recorded().has_value() && !pay->isBusy(); })) {
            problems << place + QStringLiteral(" → the sale was not recorded");
        } else {
            settle();
            checkPlaced(place + QStringLiteral(", sale recorded"), pay, problems);
            expectPartsWithinReach(place + QStringLiteral(", sale recorded"), pay,
                                   {{QStringLiteral("new sale"), pay->newSaleButton()},
                                    {QStringLiteral("80 mm ticket"), pay->ticketButton()},
                                    {QStringLiteral("A4 page"), pay->a4Button()},
                                    {QStringLiteral("total"), pay->doneTotalText()}},
                                   problems);
            for (const LayoutFinding& f : auditLayout(pay)) problems << place + QStringLiteral(", sale recorded → ") + f.text();
            // As tall as the page needs, not as the rows had made the dialog.
            const QWidget* page = pay->pages()->currentWidget();
            const int needs = std::max(page->sizeHint().height(), page->minimumSizeHint().height());
            if (page->height() > needs + 2)
                problems << place + QStringLiteral(", sale recorded → the page stands %1 px tall, it needs %2").arg(page->height()).arg(needs);
        }
        closeAll();
        settle();
        expectNone(problems);
    }

    // The return opened on a sale by each door a cashier uses: a sale's own view ("Avoir"), the
    // till's search field given the receipt's number, and the till's return button with the number
    // typed and Enter. Each shows the sale it was opened on without a click, whole: its lines, the
    // total and the refund choices in view without scrolling, every text and button whole, the
    // frame on the screen.
    void returnOpenedOnASale(Lang lang) {
        openStore(QStringLiteral("shop"), lang);
        registerReturnOpener(scope.get());
        const std::optional<db::Document> sale = await(scope->documentService().findByNumber(data.receiptNumber));
        ASSERT_TRUE(sale.has_value());
        const auto onTill = [&]() -> PosScreen* {
            app->router()->go(QStringLiteral("/pos"));
            waitUntil([&] { return app->shell() && app->shell()->location() == QLatin1String("/pos"); });
            settle();
            return qobject_cast<PosScreen*>(app->shell()->page());
        };
        const std::vector<std::pair<QString, std::function<void()>>> doors{
            {QStringLiteral("from the sale's view"),
             [&] {
                 app->router()->go(QStringLiteral("/documents"));
                 settle();
                 DocumentView* view = showDocument(app->shell()->page(), scope.get(), *sale, std::nullopt);
                 settle();
                 QTest::mouseClick(view->actionButton(DocAction::creditNote), Qt::LeftButton);
             }},
            {QStringLiteral("from the till's search"),
             [&] {
                 PosScreen* till = onTill();
                 ASSERT_TRUE(till != nullptr);
                 QTest::keyClicks(till->searchField(), data.receiptNumber);
                 QTest::keyClick(till->searchField(), Qt::Key_Return);
             }},
        };
        QStringList problems;
        for (const auto& [door, open] : doors) {
            const QString place = QStringLiteral("return ") + door;
            open();
            ReturnDialog* d = nullptr;
            if (!waitUntil([&] {
                    d = app->findChild<ReturnDialog*>();
                    return d != nullptr && d->sale().has_value() && !d->lineRows().empty();
                })) {
                problems << place + QStringLiteral(" → the sale was not shown");
                closeAll();
                settle();
                continue;
            }
            settle();
            checkPlaced(place, d, problems);
            QWidget* viewport = d->scrollArea()->viewport();
            std::vector<std::pair<QString, QWidget*>> parts{{QStringLiteral("total"), d->totalText()},
                                                            {QStringLiteral("exchange"), d->refundButton(Refund::exchange)}};
            for (const auto& row : d->lineRows()) parts.emplace_back(QStringLiteral("a line's plus"), row.plus);
            for (const auto& [name, w] : parts)
                if (!viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size())))
                    problems << place + QStringLiteral(" → ") + name + QStringLiteral(" is out of view until scrolled");
            for (const LayoutFinding& f : auditLayout(d)) problems << place + QStringLiteral(" → ") + f.text();
            closeAll();
            settle();
        }
        expectNone(problems);
    }

    // An exchange at the till as a cashier makes it (the receipt's number in the till's search, a
    // line's "+", the exchange, Confirm), then the next sale and F12: the payment opens on its
    // split, the voucher's part, the rest in cash and the voucher's code. With the screen's room
    // beside the dialog, every row of the split stands whole in view, and nothing scrolls.
    void payAfterAnExchange(Lang lang) {
        openStore(QStringLiteral("shop"), lang);
        QStringList problems;
        app->router()->go(QStringLiteral("/pos"));
        ASSERT_TRUE(waitUntil([&] { return app->shell() && app->shell()->location() == QLatin1String("/pos"); }));
        settle();
        auto* till = qobject_cast<PosScreen*>(app->shell()->page());
        ASSERT_TRUE(till != nullptr);
        QTest::keyClicks(till->searchField(), data.receiptNumber);
        QTest::keyClick(till->searchField(), Qt::Key_Return);
        ReturnDialog* back = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            back = app->findChild<ReturnDialog*>();
            return back != nullptr && back->sale().has_value() && !back->lineRows().empty();
        }));
        settle();
        QTest::mouseClick(back->lineRows().front().plus, Qt::LeftButton);
        QTest::mouseClick(back->refundButton(Refund::exchange), Qt::LeftButton);
        ASSERT_TRUE(back->refundButton(Refund::exchange)->isChecked());
        QTest::mouseClick(back->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return PosCart::of(scope.get()).cartVoucher().value().has_value(); }));
        closeAll();
        settle();

        PaymentDialog* pay = openTillsPayment(true);
        ASSERT_TRUE(pay != nullptr);
        settle();
        const QString place = QStringLiteral("payment after an exchange");
        ASSERT_EQ(pay->splitRows().size(), 2u);
        ASSERT_TRUE(pay->voucherCodeEdit()->isVisible());
        checkPlaced(place, pay, problems);
        expectWithinReach(place, pay, problems, {{QStringLiteral("voucher code"), pay->voucherCodeEdit()}});
        const std::optional<OnScreen> at = onScreen(pay);
        ASSERT_TRUE(at.has_value());
        const QRect free = pay->screen()->availableGeometry();
        GrowingRows* rows = pay->splitRowsArea();
        if (at->frame.height() < free.height()) {
            if (rows->verticalScrollBar()->maximum() > 0)
                problems << place + QStringLiteral(" → the rows scroll by %1 px in a dialog %2 px tall on a screen of %3 px")
                                        .arg(rows->verticalScrollBar()->maximum())
                                        .arg(at->frame.height())
                                        .arg(free.height());
            const QRect view = rows->viewport()->rect();
            for (size_t i = 0; i < pay->splitRows().size(); ++i) {
                for (QWidget* w : {static_cast<QWidget*>(pay->splitRows()[i].method), static_cast<QWidget*>(pay->splitRows()[i].amount)}) {
                    const QRect shown(w->mapTo(rows->viewport(), QPoint(0, 0)), w->size());
                    if (!view.contains(shown))
                        problems << place + QStringLiteral(" → row %1's %2 stands at y %3 to %4 in a view of %5 px")
                                                .arg(i + 1)
                                                .arg(QString::fromLatin1(w->metaObject()->className()))
                                                .arg(shown.top())
                                                .arg(shown.bottom())
                                                .arg(view.height());
                }
            }
        }
        closeAll();
        settle();
        expectNone(problems);
    }

    // The same in a grocery of `lang`, with nothing found.
    void payWithFiveMethodsIn(Lang lang) {
        openStore(QStringLiteral("shop"), lang);
        QStringList problems;
        payWithFiveMethods(problems);
        expectNone(problems);
    }

    void expectNone(const QStringList& problems) {
        EXPECT_TRUE(problems.isEmpty()) << problems.size() << " finding(s):\n" << problems.join(QLatin1Char('\n')).toStdString();
    }
};

// The lists and forms of the last round, each as its user meets it and looked at once the window
// manager has left it still: the till's customers with a name of 33 letters, the booking and the
// delivery saved with a blank name (the words under the name showing), the reason asked before the
// cart is cleared, a dish's options. Whole at 1280 × 720 and at 1024 × 768 (the two runs of this
// suite), in the three languages: the customers' list was 255 px wide and scrolled sideways
// ("an-Baptiste Karim Haddad-Benali" in Arabic), and the booking kept its height, its Note cut
// under a scroll bar, with 100 px of the screen free.
class FormsOfTheRound : public DialogPlacement {
protected:
    // A form that scrolls though the screen has room to show it whole.
    static void checkNotSqueezed(const QString& place, QDialog* dialog, QStringList& problems) {
        const QScreen* screen = dialog->screen();
        if (screen == nullptr) return;
        const std::optional<OnScreen> at = onScreen(dialog);
        const int frame = at ? at->frame.height() : dialog->frameGeometry().height();
        for (const QAbstractScrollArea* area : dialog->findChildren<QAbstractScrollArea*>()) {
            // A list of rows scrolls by design; a form's fields do not.
            if (!area->isVisible() || qobject_cast<const QAbstractItemView*>(area) != nullptr) continue;
            const int hidden = area->verticalScrollBar()->isVisible() ? area->verticalScrollBar()->maximum() : 0;
            if (hidden > 0 && frame + hidden <= screen->availableGeometry().height())
                problems << place + QStringLiteral(" → hides %1 px of its form under a scroll bar, the screen's free area "
                                                   "%2 px high and its frame %3")
                                        .arg(hidden)
                                        .arg(screen->availableGeometry().height())
                                        .arg(frame);
        }
    }

    void auditFormsIn(Lang lang) {
        openStore(QStringLiteral("restaurant"), lang);
        const QString longName = QStringLiteral("Jean-Baptiste Karim Haddad-Benali");
        const QString id = await(scope->shopService().saveParty(db::PartiesCompanion::insert(db::partyKinds::customer, longName)));
        ASSERT_TRUE(waitUntil([&] {
            for (const db::Party& p : scope->parties(db::partyKinds::customer).value())
                if (p.id == id) return true;
            return false;
        }));
        const auto saveBlank = [](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
        };
        const auto listFilled = [](QDialog* d) {
            auto* list = d->findChild<QAbstractItemView*>(QStringLiteral("customerList"));
            waitUntil([&] { return list != nullptr && list->model()->rowCount() >= 4; });
        };
        const struct {
            const char* name;
            std::function<void(QWidget*)> open;
            std::function<void(QDialog*)> then;
        } forms[] = {
            {"the till's customers", [&](QWidget* c) { chooseCartCustomer(c, scope.get()); }, listFilled},
            {"a booking saved blank", [&](QWidget* c) { showReservationForm(c, scope.get()); }, saveBlank},
            {"a delivery saved blank", [&](QWidget* c) { showDeliveryForm(c, scope.get()); }, saveBlank},
            {"the cart cleared", [&](QWidget* c) { askRemoveReason(c, scope.get(), currentL()(texts::clearCart)); }, {}},
            {"a dish's options", [&](QWidget* c) { showDishNote(c, scope.get(), data.product, data.orderId); }, {}},
        };
        QStringList problems;
        for (const auto& form : forms) {
            app->router()->go(scope->activeModules().value().front()->route);
            settle();
            const QString place = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(form.name), langCode(lang));
            QDialog* dialog = dialogOpenedBy([&] { form.open(app->shell()->page()); });
            if (dialog == nullptr) {
                problems << place + QStringLiteral(" → did not open");
                continue;
            }
            settle();
            if (form.then) form.then(dialog);
            settle();
            checkPlaced(place, dialog, problems);
            report(place, dialog, problems);
            checkNotSqueezed(place, dialog, problems);
            closeAll();
            settle();
        }
        expectNone(problems);
    }
};

TEST_F(FormsOfTheRound, InArabic) { auditFormsIn(Lang::Ar); }

TEST_F(FormsOfTheRound, InFrench) { auditFormsIn(Lang::Fr); }

TEST_F(FormsOfTheRound, InEnglish) { auditFormsIn(Lang::En); }

// A restaurant in French: the guest's share's payment opened at the screen's corner, its title bar
// above the screen, and stayed there as it grew and after the sale; in Arabic it was centred. The
// dialogs of every store in French, and the restaurant's own.
TEST_F(DialogPlacement, ARestaurantInFrench) {
    openStore(QStringLiteral("restaurant"), Lang::Fr);
    QStringList problems;
    placeGuestsShare(problems);
    placeDialogs(problems, true);
    expectNone(problems);
}

TEST_F(DialogPlacement, ARestaurantInArabic) {
    openStore(QStringLiteral("restaurant"), Lang::Ar);
    QStringList problems;
    placeGuestsShare(problems);
    expectNone(problems);
}

// A grocery in French: the till's payment, opened first by F12, stood where it first opened as it
// grew, its buttons below the screen.
TEST_F(DialogPlacement, AGroceryInFrench) {
    openStore(QStringLiteral("shop"), Lang::Fr);
    QStringList problems;
    placeTillsPayment(problems);
    placeDialogs(problems, false);
    expectNone(problems);
}

// A split payment, "Ajouter un mode" pressed five times as a cashier at the counter does, in
// French and in Arabic: the dialog grew past the screen's foot with each method (at 1280 × 720 in
// French its frame reached y 770, then 847, "Confirmer", "Annuler", "À crédit" and "Reste à payer"
// below it; at 1024 × 768 in Arabic 801, then 882), and Enter in an amount did nothing, so the
// sale could not be confirmed.
TEST_F(DialogPlacement, ASplitPaymentOfFiveMethodsInFrench) { payWithFiveMethodsIn(Lang::Fr); }

TEST_F(DialogPlacement, ASplitPaymentOfFiveMethodsInArabic) { payWithFiveMethodsIn(Lang::Ar); }

// What appears inside a payment at the screen's foot: choosing "قسيمة" in one of ten rows in
// Arabic (and "Bon" in one of seven in French) added the voucher's code field and grew the dialog
// past the screen (at 1024 × 768 its frame reached y 822, at 1280 × 720 y 774), "تأكيد" and
// "إلغاء" cut to their top 20 px, and so they stayed; the customer's credit warning did the same,
// and the page of the sale recorded kept that height, "Nouvelle vente" cut.
TEST_F(DialogPlacement, AVoucherInOneOfTenRowsInArabic) { payWithAVoucherAndAWarning(Lang::Ar, 10); }

TEST_F(DialogPlacement, AVoucherInOneOfSevenRowsInFrench) { payWithAVoucherAndAWarning(Lang::Fr, 7); }

// The next sale after an exchange at the till, F12: the split stood in a dialog 510 px tall on a
// 720 px screen with its cash row half hidden behind the voucher's code, to be scrolled to.
TEST_F(DialogPlacement, TheSaleAfterAnExchangeShowsItsSplitWholeInArabic) { payAfterAnExchange(Lang::Ar); }

TEST_F(DialogPlacement, TheSaleAfterAnExchangeShowsItsSplitWholeInFrench) { payAfterAnExchange(Lang::Fr); }

// The return opened on a sale at 1024 × 768 kept the size it first opened with whenever its sale
// arrived before the window manager had framed it: the lines stood in a 94 px strip to scroll, as
// if nothing had been looked up until "بحث" was pressed, and "بحث" itself read "حث" (59 px of
// "Chercher" in 49).
TEST_F(DialogPlacement, AReturnOpenedOnASaleShowsItWholeInArabic) { returnOpenedOnASale(Lang::Ar); }

TEST_F(DialogPlacement, AReturnOpenedOnASaleShowsItWholeInFrench) { returnOpenedOnASale(Lang::Fr); }

// The till's refusal at Pay (a sale past what one payment settles) and a copy's at F12 was a
// notice at the window's foot that covered most of the Pay button at 1024 × 768 in Arabic, French
// and English, and its edge at 1280 × 720: in the program's own window, maximised by the manager,
// the notice now stands over the products and touches neither the cart nor Pay.
TEST_F(DialogPlacement, TheTillsRefusalAtPayCoversNeitherTheCartNorPay) {
    for (Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        openStore(QStringLiteral("shop"), lang, Brightness::Light, QStringLiteral("refusal-") + langCode(lang));
        db::ProductsCompanion dear = db::ProductsCompanion::insert(QStringLiteral("Generator"));
        dear.price = 100'000'000'00;
        dear.trackStock = false;
        const QString dearId = await(scope->shopService().saveProduct(dear, 0));
        const db::Product generator = *await(db->run([dearId](db::Session& s) { return s.products().byId(dearId); }));
        app->router()->go(QStringLiteral("/pos"));
        ASSERT_TRUE(waitUntil([&] { return app->shell() && app->shell()->location() == QLatin1String("/pos"); }));
        settle();
        auto* panel = app->findChild<CartPanel*>();
        ASSERT_NE(panel, nullptr);
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(copy ? "a copy's refusal at F12" : "a sale past what one payment settles, Pay");
            if (copy) {
                await(db->setSetting(QStringLiteral("shop_copy"), QStringLiteral("pc-b")));
                ASSERT_TRUE(waitUntil([&] { return scope->settingsMap().contains(QStringLiteral("shop_copy")); }));
            }
            CartNotifier& cart = PosCart::of(scope.get()).cartNotifier();
            cart.clear();
            ASSERT_TRUE(cart.add(generator, copy ? 1000 : 10'000));
            if (!copy) ASSERT_TRUE(cart.add(data.product));
            if (Toast* t = Toast::current()) t->dismiss();
            settle();
            if (copy)
                QTest::keyClick(app->windowHandle(), Qt::Key_F12);
            else
                QTest::mouseClick(panel->payButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr && Toast::current()->isVisible(); }));
            Toast* notice = Toast::current();
            QApplication::processEvents();
            const auto at = [&](QWidget* w) { return QRect(w->mapTo(app.get(), QPoint(0, 0)), w->size()); };
            EXPECT_TRUE(notice->isError());
            EXPECT_EQ(notice->window(), app.get());
            EXPECT_FALSE(at(notice).intersects(at(panel->payButton()))) << notice->message().toStdString();
            EXPECT_FALSE(at(notice).intersects(at(panel)));
            EXPECT_TRUE(app->rect().contains(at(notice)));
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
            if (!folder.isEmpty() && app->screen() != nullptr) {
                QDir().mkpath(folder);
                const QSize size = app->screen()->size();
                app->screen()->grabWindow(0).save(folder + QStringLiteral("/till-refusal-%1x%2-%3%4.png")
                                                               .arg(size.width())
                                                               .arg(size.height())
                                                               .arg(langCode(lang), copy ? QStringLiteral("-copy") : QString()));
            }
            notice->dismiss();
        }
        PosCart::of(scope.get()).cartNotifier().clear();
        app.reset();
        scope.reset();
        db.reset();
    }
}

// The dialogs of every store in Arabic, and the grocery's own.
TEST_F(DialogPlacement, AGroceryInArabic) {
    openStore(QStringLiteral("shop"), Lang::Ar);
    QStringList problems;
    placeTillsPayment(problems);
    placeDialogs(problems, true);
    expectNone(problems);
}

TEST_F(DialogPlacement, AWorkshopInArabic) {
    openStore(QStringLiteral("workshop"), Lang::Ar);
    QStringList problems;
    placeDialogs(problems, false);
    expectNone(problems);
}

TEST_F(DialogPlacement, APharmacyInFrench) {
    openStore(QStringLiteral("pharmacy"), Lang::Fr);
    QStringList problems;
    placeDialogs(problems, false);
    expectNone(problems);
}

// A new PC joining the shop by the same Wi-Fi, in Arabic and French: after a failed Connect the
// list of what to check grew the dialog below the screen, its buttons out of reach.
TEST_F(DialogPlacement, TheJoinDialogAfterAFailedConnect) {
    struct Unreachable : Replicator {
        static QFuture<int> refused() {
            return QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(
                sync::SyncUnreachable(sync::SyncUnreachable::Reason::connection, QStringLiteral("Connection refused"))));
        }
        QFuture<int> syncOnline(const QString&, const QString&) override { return refused(); }
        QFuture<int> syncWith(const QString&, const QString&, const QString&) override { return refused(); }
    };
    backgroundServices().replicator = [](db::AppDatabase&) -> std::unique_ptr<Replicator> {
        return std::make_unique<Unreachable>();
    };
    // Put back however the test ends: the other placement tests replicate as the program does.
    struct Reset {
        ~Reset() { backgroundServices().replicator = nullptr; }
    } reset;
    installSignInPages();
    QStringList problems;
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        QTemporaryDir folder;
        ASSERT_NO_FATAL_FAILURE(openNewStore(lang, QStringLiteral("join"), folder));
        auto* join = app->findChild<QPushButton*>(QStringLiteral("setupJoin"));
        ASSERT_TRUE(join != nullptr);
        QDialog* dialog = dialogOpenedBy([join] { QTest::mouseClick(join, Qt::LeftButton); });
        ASSERT_TRUE(dialog != nullptr);
        const QString place = QStringLiteral("join (%1)").arg(langCode(lang));
        checkPlaced(place, dialog, problems);
        auto* wifi = dialog->findChild<QRadioButton*>(QStringLiteral("joinByWifi"));
        ASSERT_TRUE(wifi != nullptr);
        wifi->click();
        settle();
        checkPlaced(place + QStringLiteral(", same Wi-Fi"), dialog, problems);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("joinHost")), QStringLiteral("127.0.0.1"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("joinPairing")), QStringLiteral("123456"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("joinConnect")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return scope->syncStatus().value().error.has_value() && !scope->syncStatus().value().busy; }));
        settle();
        checkPlaced(place + QStringLiteral(", after a failed Connect"), dialog, problems);
        closeAll();
        app.reset();
        scope.reset();
        db.reset();
    }
    expectNone(problems);
}

}  // namespace
}  // namespace vantrel::test
