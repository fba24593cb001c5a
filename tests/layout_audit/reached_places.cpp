/*
 * Builds the list of application states that a layout audit visits beyond what a plain walk
 * through the screens would show. An entry names a state, drives the running application to it
 * through routes, clicks or direct calls, and hands back the window to look at, or null when a
 * step on the way fails. Some entries add checks of their own for that window, and one adds a step
 * that leaves the state again. The helpers in the reached namespace do the shared work: open a
 * dialog and let it settle, go to a screen, prepare orders or credit notes, and measure widgets.
 * The places share the store they are given, so what one writes or pays is still so for a later
 * place run on that store.
 */
#include "reached_places.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <set>

#include "app/assist/notices_model.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/sales/payment_dialog.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/page_host.h"
#include "core/services/open_order.h"
#include "core/services/product_form_save.h"
#include "core/services/restaurant_service.h"
#include "modules/documents/documents_screen.h"
#include "modules/documents/editor/document_editor.h"
#include "modules/documents/share_button.h"
#include "modules/expiry/receive_batch_dialog.h"
#include "modules/money/money_screen.h"
#include "modules/parties/cashing_date_picker.h"
#include "modules/parties/party_sheet.h"
#include "modules/pos/returns/return_dialog.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/products/product_import_dialog.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/split_dialog.h"
#include "modules/restaurant/tables_screen.h"
#include "modules/products/products_screen.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"
#include "modules/workshop/new_job_dialog.h"
#include "audited_window.h"
#include "look_checks.h"
#include "order_checks.h"
#include "popup_checks.h"
#include "reach_checks.h"
#include "support/test_support.h"
#include "support/undecided_credit_notes.h"

namespace vantrel::test {

namespace reached {

// The dialog that `act` opens, once it shows and its layout settled.
QDialog* dialogOpenedBy(const std::function<void()>& act) {
    // The pointer goes back untested, so callers check it for null before they search inside the
    // dialog. The event pass and the short wait let posted layout requests and short timers run;
    // without them an audit could measure sizes that are about to change.
    QDialog* opened = dialogShownBy(act);
    QApplication::processEvents();
    QTest::qWait(20);
    return opened;
}

// The screen of `route`, shown in the application's window.
template <typename Screen>
Screen* goTo(const AuditedStore& store, const QString& route) {
    // The lambda writes the outer pointer on each poll, so after a timeout it holds what the last
    // poll saw, which is null, and the result of the wait itself is not needed. Both tests count:
    // the location must already be the route asked for, and the page must be of the type asked
    // for, or the page being left could be taken for the new one.
    store.app->router()->go(route);
    Screen* screen = nullptr;
    waitUntil([&] {
        AppShell* shell = store.app->shell();
        screen = shell != nullptr && shell->location() == route ? qobject_cast<Screen*>(shell->page()) : nullptr;
        return screen != nullptr;
    });
    QApplication::processEvents();
    return screen;
}

// The second widget must be an ancestor of the first, as mapTo requires. QRect counts its last
// pixel: a widget at x 10 and 100 wide has right() 109. Edges compared with each other must
// therefore both come from here.
QRect spanIn(const QWidget* w, const QWidget* in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

// Seven credit notes of an earlier version that name no sale, each of which five sales of its
// customer could hold, as an upgraded shop has them (made once per store), told by the notices.
void holdUndecidedCreditNotes(const AuditedStore& s) {
    // The row with id cu-0 is the mark that the notes were made. Two places call this helper, and
    // on the same store the second call must not insert them again.
    const bool made = await(s.scope->db().run([](db::Session& x) {
        return x.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE id = 'cu-0'"))->integer(QStringLiteral("n")) > 0;
    }));
    if (!made) addUndecidedCreditNotes(s.scope->db(), 7, 5);
    // The notices follow the database with a delay, so the rows being written does not mean the
    // notice is there. Nothing is returned: if the wait runs out, the caller learns of it only
    // when what it looks for is missing.
    waitUntil([&] {
        for (const Notice& n : NoticesModel::of(s.scope).notices().value())
            if (n.key.startsWith(QLatin1String("returnCases:undecided:"))) return true;
        return false;
    });
}

// `dialog` once its list of cases shows them, laid out.
QWidget* withCasesShown(QDialog* dialog) {
    // Null is accepted and passed on, so a caller can wrap the opening of the dialog directly
    // without a test in between.
    if (dialog == nullptr) return nullptr;
    auto* panel = dialog->findChild<ReturnCasePanel*>();
    // A list that has loaded but holds no case counts as not reached. Auditing an empty panel
    // would find nothing wrong and look like a pass.
    if (panel == nullptr || !waitUntil([&] { return panel->isLoaded() && panel->model()->rowCount() > 0; })) return nullptr;
    QApplication::processEvents();
    QTest::qWait(20);
    QApplication::processEvents();
    return dialog;
}

// Save spans the cards above it and what is left to pay ends under the total's amount, from the
// first paint: nothing scrolled or resized since the page opened.
std::vector<LayoutFinding> footerOfTheEditor(QWidget* window) {
    std::vector<LayoutFinding> out;
    auto* editor = window->findChild<DocumentEditor*>();
    // A missing editor is reported as a finding. An empty result would read as a footer in good
    // order.
    if (editor == nullptr) return {{QStringLiteral("DocumentEditor"), QStringLiteral("not open")}};
    const QRect cards = spanIn(editor->paymentSection(), editor);
    const QRect save = spanIn(editor->saveButton(), editor);
    // One pixel of difference is let through for rounding in the layout. With cards at 24..375, a
    // button at 25..374 passes, while one starting at 26 is 2 px off and is reported.
    if (std::abs(save.left() - cards.left()) > 1 || std::abs(save.right() - cards.right()) > 1)
        out.push_back({QStringLiteral("QPushButton#editorSave"),
                       QStringLiteral("spans %1..%2, the cards above it %3..%4")
                           .arg(save.left()).arg(save.right()).arg(cards.left()).arg(cards.right())});
    QWidget* totals = editor->findChild<QWidget*>(QStringLiteral("editorTotals"));
    // The last MoneyText under editorTotals is taken for the total. An amount added after it among
    // the children would become the one measured against.
    const QList<MoneyText*> amounts = totals->findChildren<MoneyText*>();
    const QRect total = spanIn(amounts.last(), editor);
    const QRect remaining = spanIn(editor->remainingRow()->findChild<MoneyText*>(), editor);
    const bool rtl = editor->layoutDirection() == Qt::RightToLeft;
    // Amounts end on the right in a left-to-right layout and on the left in a right-to-left one,
    // so the edge compared changes with the direction. With right edges at 380 and 375, the offset
    // is 5 and is reported; a negative value there means the remaining amount stops short of the
    // total's end.
    const int off = rtl ? remaining.left() - total.left() : remaining.right() - total.right();
    if (std::abs(off) > 1)
        out.push_back({QStringLiteral("MoneyText#editorRemaining"),
                       QStringLiteral("ends %1 px away from the end of the total's amount").arg(off)});
    return out;
}

// Behind "Sale recorded" the order is no more: its panel shows neither a total nor its buttons.
std::vector<LayoutFinding> panelOfAPaidOrder(QWidget* window) {
    auto* panel = window->findChild<OrderPanel*>();
    // No panel means no finding here, unlike the missing editor above: a window that no longer
    // holds the order's panel cannot show a total or buttons for it.
    if (panel == nullptr) return {};
    std::vector<LayoutFinding> out;
    if (panel->totalText()->isVisible())
        out.push_back({QStringLiteral("MoneyText#orderTotal \"") + panel->totalText()->text() + QLatin1Char('"'),
                       QStringLiteral("a total shown for an order that is paid")});
    for (QPushButton* b : {panel->sendButton(), panel->splitButton(), panel->payButton()})
        if (b->isVisible())
            out.push_back({QStringLiteral("QPushButton \"") + b->text() + QLatin1Char('"'),
                           QStringLiteral("offered for an order that is paid")});
    return out;
}

// The order screen of a table other than the audit's first, with an order of two dishes, opened
// from the tables screen (the order made on first use).
OrderScreen* secondTablesOrder(const AuditedStore& s) {
    auto* tables = goTo<TablesScreen>(s, QStringLiteral("/tables"));
    if (tables == nullptr) return nullptr;
    std::optional<QString> orderId;
    // An order without a table must be ruled out first, since an empty optional also differs from
    // a table id that is set. The loop does not stop at a match, so with several the last one is
    // used.
    for (const OpenOrder& o : s.scope->openOrders().value())
        if (o.order.tableId && o.order.tableId != s.tableId && o.items.size() >= 1) orderId = o.order.id;
    if (!orderId) {
        std::optional<QString> table;
        // The audit's own table is left alone because another place pays its order. Here too the
        // last table that fits is the one taken.
        for (const auto& t : s.scope->tables().value())
            if (t.id != s.tableId) table = t.id;
        if (!table) return nullptr;
        RestaurantService service = s.scope->restaurantService();
        orderId = await(service.openOrder(table, std::nullopt));
        // The same product is added twice, yet the wait below asks for one item line only, so it
        // holds whether the service keeps two lines or one line with a quantity of two.
        await(service.addItem(*orderId, s.product));
        await(service.addItem(*orderId, s.product));
        // The list of open orders is refreshed apart from the calls that write the order, so the
        // screen is opened only once the order can be read there with its items.
        if (!waitUntil([&] {
                for (const OpenOrder& o : s.scope->openOrders().value())
                    if (o.order.id == *orderId && o.items.size() >= 1) return true;
                return false;
            }))
            return nullptr;
    }
    OrderScreen* screen = tables->openOrderScreen(*orderId);
    // An enabled pay button shows that the panel has an order it can act on. The places that
    // follow use click(), which does nothing on a disabled button.
    if (!waitUntil([&] { return screen->panel()->payButton()->isEnabled(); })) return nullptr;
    return screen;
}

// What every window is checked for, here for a state the place then leaves (the common checks
// see the state it ends in).
std::vector<LayoutFinding> checkedAsShown(QWidget* window, const QString& state) {
    std::vector<LayoutFinding> out;
    // The list can be deduced because the four audits share one signature. The findings are a
    // temporary that lives until the loop over them ends, so each can be changed in place and then
    // moved out. The prefix, as in "before the sale: ", tells these findings from those of the
    // same audits run on the later state.
    for (auto* audit : {&auditLayout, &auditLook, &auditOrder, &auditReach})
        for (LayoutFinding& f : audit(window)) {
            f.widget = state + QStringLiteral(": ") + f.widget;
            out.push_back(std::move(f));
        }
    return out;
}

}  // namespace reached

const std::vector<ReachedPlace>& reachedPlaces() {
    using namespace reached;
    // Made on the first call and kept for the life of the program, so the reference stays valid.
    // The functions in the table capture nothing and get the store as an argument, which lets one
    // list serve several stores; a new entry must not hold on to a store or a widget between
    // calls.
    static const std::vector<ReachedPlace> places{
        // After an import whose formulas had no saved value: the rows left out and why.
        {"rows not imported", "",
         [](const AuditedStore& s) -> QWidget* {
             // The result is written by hand and no import is run, so the dialog lists known rows:
             // 2 and 14, with a different field for each.
             const ImportResult result{0, 1, 2,
                                       {{2, ImportField::price, ImportSkip::Reason::FormulaWithoutValue},
                                        {14, ImportField::minStock, ImportSkip::Reason::FormulaWithoutValue}}};
             return dialogOpenedBy([&] { showImportSkippedRows(s.app->shell()->page(), result); });
         },
         {}, {}},
        // "Open folder" after a Share the system could not open: the path to copy.
        {"folder not opened", "",
         [](const AuditedStore& s) -> QWidget* {
             // The path is only text for the dialog to show; no document is shared and no file is
             // made at this place.
             return dialogOpenedBy([&] {
                 showSharedPathToCopy(s.app->shell()->page(), &s.scope->platform(),
                                      QStringLiteral("/home/amine/.cache/vantrel/share-Ab12/TK-2025-0042.pdf"));
             });
         },
         {}, {}},
        // Over the customer's sheet, a smaller window than the application's.
        {"document from a customer's last purchases", "",
         [](const AuditedStore& s) -> QWidget* {
             QDialog* sheet = dialogOpenedBy([&] { showPartySheet(s.app->shell()->page(), s.scope, s.customer); });
             if (sheet == nullptr) return nullptr;
             QWidget* row = nullptr;
             // The row is looked up again on each poll because the purchases are filled in after
             // the sheet shows. The sheet then stays open beneath the document's dialog, which is
             // the state wanted here.
             waitUntil([&] {
                 row = sheet->findChild<QWidget*>(QStringLiteral("historyRow"));
                 return row != nullptr && row->isVisible();
             });
             if (row == nullptr) return nullptr;
             // The row is found as a plain QWidget, which has no click(), so a mouse click is sent
             // to its centre.
             return dialogOpenedBy([&] { QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center()); });
         },
         {}, {}},
        // As the till opens it: no number yet, the field shows its hint.
        {"return (nothing typed)", "",
         [](const AuditedStore& s) -> QWidget* {
             return dialogOpenedBy([&] { showReturnDialog(s.app->shell()->page(), s.scope); });
         },
         {}, {}},
        // A new invoice from the sales list, a customer chosen; audited as it first paints.
        {"new invoice", "",
         [](const AuditedStore& s) -> QWidget* {
             auto* sales = goTo<DocumentsScreen>(s, QStringLiteral("/sales"));
             if (sales == nullptr) return nullptr;
             sales->setCurrentTab(0);
             sales->addButton()->click();
             DocumentEditor* editor = nullptr;
             // The wait ends as soon as the editor is visible, with no settling pass after it,
             // unlike the dialogs. A pause here would let a footer that starts out misplaced and
             // corrects itself go unseen. The application's window is returned, since the editor
             // is looked up inside it.
             waitUntil([&] {
                 editor = s.app->findChild<DocumentEditor*>();
                 return editor != nullptr && editor->isVisible();
             });
             return editor != nullptr ? s.app : nullptr;
         },
         [](QWidget* window) {
             // As it first paints, then the customer list as a first tap opens it (no one chosen
             // yet), then a customer chosen, for the common checks to read the closed box.
             std::vector<LayoutFinding> out = footerOfTheEditor(window);
             auto* editor = window->findChild<DocumentEditor*>();
             if (editor == nullptr) return out;
             QComboBox* box = editor->partyBox();
             for (const LayoutFinding& f : auditDropDown(box)) out.push_back(f);
             box->setCurrentIndex(0);
             // QComboBox emits activated only for a choice made by the user, not for
             // setCurrentIndex, so the signal is sent by hand for slots that listen to it.
             emit box->activated(0);
             QApplication::processEvents();
             QTest::qWait(20);
             return out;
         },
         [](const AuditedStore& s) {
             // Other places return the same application window and would still find this editor in
             // it if it stayed open. The event pass lets the closing take effect before the next
             // place starts.
             if (auto* editor = s.app->findChild<DocumentEditor*>()) closeHost(editor, 0);
             QApplication::processEvents();
         }},
        {"profit and loss", "",
         [](const AuditedStore& s) -> QWidget* {
             auto* money = goTo<MoneyScreen>(s, QStringLiteral("/money"));
             if (money == nullptr) return nullptr;
             money->setCurrentTab(2);
             // The order matters: the database work comes first, then the events that bring its
             // results to the page, then a moment for the layout that follows from them.
             drain(s.scope->db());
             QApplication::processEvents();
             QTest::qWait(20);
             return s.app;
         },
         {}, {}},
        {"journal's date picker", "",
         [](const AuditedStore& s) -> QWidget* {
             auto* money = goTo<MoneyScreen>(s, QStringLiteral("/money"));
             if (money == nullptr) return nullptr;
             money->setCurrentTab(1);
             QApplication::processEvents();
             auto* day = money->findChild<QPushButton*>(QStringLiteral("journalDay"));
             return day != nullptr ? dialogOpenedBy([&] { day->click(); }) : nullptr;
         },
         {}, {}},
        {"cheque's cashing date picker", "",
         [](const AuditedStore& s) -> QWidget* {
             // A fixed day gives the picker the same dates on every run: 2025-02-12 as the early
             // end, 2027-03-14 as the late one, and 2025-03-14 as the day itself.
             const QDate today(2025, 3, 14);
             QWidget* page = s.app->shell()->page();
             return dialogOpenedBy([&] { pickDate(page, today.addDays(-30), today.addYears(2), today); });
         },
         {}, {}},
        {"batch's expiry date picker", "pharmacy",
         [](const AuditedStore& s) -> QWidget* {
             QDialog* batch = dialogOpenedBy([&] { showReceiveBatch(s.scope, s.app->shell()->page()); });
             auto* field = batch != nullptr ? batch->findChild<QLineEdit*>(QStringLiteral("batchExpiry")) : nullptr;
             // The picker is opened by an action placed in the field, not by a button of its own.
             // The list of actions is tested first because first() must not be called on an empty
             // list.
             if (field == nullptr || field->actions().isEmpty()) return nullptr;
             return dialogOpenedBy([&] { field->actions().first()->trigger(); });
         },
         {}, {}},
        {"repair's promised day picker", "workshop",
         [](const AuditedStore& s) -> QWidget* {
             QDialog* job = dialogOpenedBy([&] { showNewJobDialog(s.app->shell()->page(), s.scope); });
             auto* promised = job != nullptr ? job->findChild<QPushButton*>(QStringLiteral("jobPromised")) : nullptr;
             return promised != nullptr ? dialogOpenedBy([&] { promised->click(); }) : nullptr;
         },
         {}, {}},
        // The order screen of the table, paid in cash: what stands behind "Sale recorded".
        {"order behind \"Sale recorded\"", "restaurant",
         [](const AuditedStore& s) -> QWidget* {
             auto* tables = goTo<TablesScreen>(s, QStringLiteral("/tables"));
             // The audit's table must be set: two empty optionals compare equal, so without this
             // test an order that has no table would match below. This place uses an order already
             // open and makes none.
             if (tables == nullptr || !s.tableId) return nullptr;
             std::optional<QString> orderId;
             for (const OpenOrder& o : s.scope->openOrders().value())
                 if (o.order.tableId == s.tableId) orderId = o.order.id;
             if (!orderId) return nullptr;
             OrderScreen* screen = tables->openOrderScreen(*orderId);
             if (!waitUntil([&] { return screen->panel()->payButton()->isEnabled(); })) return nullptr;
             auto* pay = qobject_cast<PaymentDialog*>(dialogOpenedBy([&] { screen->panel()->payButton()->click(); }));
             if (pay == nullptr) return nullptr;
             pay->receivedField()->edit()->selectAll();
             // The old text is selected so that the typed digits replace it. The amount always
             // covers what is due: for 12550, the whole-number division gives 125 and 126 is
             // typed, above 125.50; for 12000 it gives 121, one more than needed.
             QTest::keyClicks(pay->receivedField()->edit(), QString::number(pay->due() / 100 + 1));
             pay->confirmButton()->click();
             // A recorded sale is not enough, as the dialog may still be busy with what follows
             // it. The database and the events are then run so that the panel behind can react,
             // and the application's window is returned, not the dialog, because the panel is what
             // gets checked.
             if (!waitUntil([&] { return pay->recorded().has_value() && !pay->isBusy(); })) return nullptr;
             drain(s.scope->db());
             QApplication::processEvents();
             QTest::qWait(20);
             return s.app;
         },
         panelOfAPaidOrder, {}},
        // A table's order paid with "Pay": the same payment dialog as the till's.
        {"payment of a table's order", "restaurant",
         [](const AuditedStore& s) -> QWidget* {
             // The dialog is opened but nothing is confirmed, so the order stays open and the
             // guest's share below can use it again.
             OrderScreen* screen = secondTablesOrder(s);
             return screen != nullptr ? dialogOpenedBy([&] { screen->panel()->payButton()->click(); }) : nullptr;
         },
         {}, {}},
        // One guest's share: one dish chosen in the split, then paid in cash; the dialog is checked
        // as it opens, then after the sale.
        {"payment of a guest's share", "restaurant",
         [](const AuditedStore& s) -> QWidget* {
             OrderScreen* screen = secondTablesOrder(s);
             if (screen == nullptr) return nullptr;
             auto* split = qobject_cast<SplitDialog*>(dialogOpenedBy([&] { screen->panel()->splitButton()->click(); }));
             if (split == nullptr || split->rows().empty()) return nullptr;
             // One press of plus takes one dish into the share. The events run before the pay
             // button is clicked so that it can follow the new choice; a click while it is still
             // disabled would open nothing.
             split->rows().front().plus->click();
             QApplication::processEvents();
             return dialogOpenedBy([&] { split->payButton()->click(); });
         },
         [](QWidget* window) {
             std::vector<LayoutFinding> out = checkedAsShown(window, QStringLiteral("before the sale"));
             auto* pay = qobject_cast<PaymentDialog*>(window);
             if (pay == nullptr) return out;
             pay->receivedField()->edit()->selectAll();
             QTest::keyClicks(pay->receivedField()->edit(), QString::number(pay->due() / 100 + 1));
             pay->confirmButton()->click();
             // The window has already been handed over at this point, so a sale that fails to go
             // through is told as a finding, not as a null window.
             if (!waitUntil([&] { return pay->recorded().has_value() && !pay->isBusy(); }))
                 out.push_back({QStringLiteral("PaymentDialog"), QStringLiteral("the sale was not recorded")});
             QApplication::processEvents();
             QTest::qWait(20);
             return out;
         },
         {}},
        // The till's cart → the customer chip → the list of customers to choose from.
        {"till's customer picker", "",
         [](const AuditedStore& s) -> QWidget* {
             if (goTo<PosScreen>(s, QStringLiteral("/pos")) == nullptr) return nullptr;
             auto* chip = s.app->findChild<QPushButton*>(QStringLiteral("customerChip"));
             // A chip that exists but is hidden is treated as a place not reached, since no user
             // could click it.
             if (chip == nullptr || !chip->isVisible()) return nullptr;
             return dialogOpenedBy([&] { QTest::mouseClick(chip, Qt::LeftButton); });
         },
         {}, {}},
        // After an import of twelve categories, the products screen shows a chip for each.
        {"products after an import of twelve categories", "shop",
         [](const AuditedStore& s) -> QWidget* {
             // The layout direction stands for the language: right to left gives the Arabic names,
             // anything else the French ones. Both lists hold twelve, and names of different
             // lengths make chips of different widths.
             const bool ar = s.app->layoutDirection() == Qt::RightToLeft;
             const QStringList names =
                 ar ? QStringList{QStringLiteral("مشروبات"), QStringLiteral("مواد غذائية"), QStringLiteral("مصبرات"),
                                  QStringLiteral("منتجات الألبان"), QStringLiteral("حلويات"), QStringLiteral("مخبزة"),
                                  QStringLiteral("مجمدات"), QStringLiteral("خضر وفواكه"), QStringLiteral("نظافة"),
                                  QStringLiteral("تجميل"), QStringLiteral("أدوات منزلية"), QStringLiteral("فئة مستوردة")}
                    : QStringList{QStringLiteral("Boissons"), QStringLiteral("Épicerie"), QStringLiteral("Conserves"),
                                  QStringLiteral("Produits laitiers"), QStringLiteral("Confiserie"),
                                  QStringLiteral("Boulangerie"), QStringLiteral("Surgelés"),
                                  QStringLiteral("Fruits et légumes"), QStringLiteral("Hygiène"),
                                  QStringLiteral("Catégorie importée"), QStringLiteral("Import export"),
                                  QStringLiteral("Papeterie")};
             ProductFormStore store(s.scope->db(), QString(), s.scope->clock());
             // Each category is saved before the next is sent, and the page is opened only after
             // the wait for the list. Nothing removes them afterwards, so later places on the same
             // store have them as well.
             for (const QString& name : names) await(store.addCategory(name));
             waitUntil([&] { return s.scope->categories().value().size() >= size_t(names.size()); });
             if (goTo<ProductsScreen>(s, QStringLiteral("/products")) == nullptr) return nullptr;
             drain(s.scope->db());
             QApplication::processEvents();
             QTest::qWait(20);
             return s.app;
         },
         {}, {}},
        // The bell → the one notice of credit notes that name no sale → "See the list".
        {"list of credit notes to link", "",
         [](const AuditedStore& s) -> QWidget* {
             // The notes must be there before the bell is clicked, so that the sheet it opens has
             // the notice whose button is looked for next.
             holdUndecidedCreditNotes(s);
             auto* bell = s.app->findChild<QToolButton*>(QStringLiteral("noticesButton"));
             if (bell == nullptr || !bell->isVisible()) return nullptr;
             QDialog* sheet = dialogOpenedBy([&] { QTest::mouseClick(bell, Qt::LeftButton); });
             auto* open = sheet != nullptr ? sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList")) : nullptr;
             if (open == nullptr) return nullptr;
             return withCasesShown(dialogOpenedBy([&] { QTest::mouseClick(open, Qt::LeftButton); }));
         },
         {}, {}},
        // Settings → Data → "Check the data", the same credit notes listed under what it found.
        {"data check of credit notes to link", "",
         [](const AuditedStore& s) -> QWidget* {
             holdUndecidedCreditNotes(s);
             auto* settings = goTo<SettingsScreen>(s, QStringLiteral("/settings"));
             if (settings == nullptr || settings->group(QStringLiteral("data")) == nullptr) return nullptr;
             // The group is unfolded and the events run before the button is clicked, because the
             // mouse click is sent to a position and needs the button laid out.
             settings->group(QStringLiteral("data"))->setExpanded(true);
             QApplication::processEvents();
             auto* check = settings->findChild<QPushButton*>(QStringLiteral("dataCheck"));
             if (check == nullptr) return nullptr;
             return withCasesShown(dialogOpenedBy([&] { QTest::mouseClick(check, Qt::LeftButton); }));
         },
         {}, {}},
    };
    return places;
}

}  // namespace vantrel::test
