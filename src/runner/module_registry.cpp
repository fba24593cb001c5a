/*
 * Builds the fixed table of modules once and hands out a reference to it. Each entry starts in
 * module(), which fills the plain fields and a placeholder page, then passes through withScreen
 * and, for some, withTile, which put in the factories of the real widgets. Building the table
 * creates no widget: a screen or tile is made when its factory is called with a scope and a
 * parent. The rows are not sorted by their order value.
 */
#include "runner/module_registry.h"

#include "app/theme/ui_language.h"
#include "app/widgets/section.h"
#include "l10n/module_texts.h"
#include "modules/cash/cash_screen.h"
#include "modules/documents/documents_screen.h"
#include "modules/documents/editor/new_documents.h"
#include "modules/expenses/expenses_screen.h"
#include "modules/money/money_screen.h"
#include "modules/activity/activity_screen.h"
#include "modules/dashboard/dashboard_screen.h"
#include "modules/documents/overdue_tile.h"
#include "modules/expiry/expiry_screen.h"
#include "modules/expiry/expiry_tile.h"
#include "modules/parties/parties_screen.h"
#include "app/widgets/placeholder_screen.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/settings/settings_screen.h"
#include "modules/stock/stock_screen.h"
#include "modules/restaurant/kitchen_screen.h"
#include "modules/restaurant/open_tables_tile.h"
#include "modules/restaurant/tables_screen.h"
#include "modules/products/products_screen.h"
#include "modules/reports/reports_screen.h"
#include "modules/workshop/jobs_screen.h"
#include "modules/workshop/workshop_tile.h"

namespace vantrel {

namespace {

// Until a module's own screen exists, its page shows its title and an empty state; each area
// replaces its factory here with its screen.
ModuleViewFactory placeholder(const Text& title, const char* icon) {
    // The factory outlives this call, so it keeps its own copy of the title and a QString made
    // from icon. The scope goes unused because the placeholder is given only its title and icon.
    return [title, icon = QString::fromLatin1(icon)](AppScope*, QWidget* parent) -> QWidget* {
        return new PlaceholderScreen(title, icon, parent);
    };
}

ModuleViewFactory placeholderTile(const Text& title) {
    // currentL() runs when the tile is made, not when the table is built, so the title takes the
    // language in use at that moment.
    return [title](AppScope*, QWidget* parent) -> QWidget* { return new Section(currentL()(title), parent); };
}

// The two flags at the end are positional, with withTile first: a filled icon on a module without
// a placeholder tile is written false, true, as "activity" does. An empty permission is allowed,
// and "settings" passes one.
VantrelModule module(const char* id, const Text& title, const char* icon, std::optional<Permission> permission,
                     int order, bool withTile = false, bool filledIcon = false) {
    VantrelModule m;
    // The module lists in business_profiles.cpp use the same strings, so an id changed here has to
    // change there too.
    m.id = QString::fromLatin1(id);
    // The route follows from the id: "jobs" gives "/jobs". Renaming an id therefore moves its page
    // as well.
    m.route = QLatin1Char('/') + m.id;
    m.title = title;
    m.icon = QString::fromLatin1(icon);
    m.iconFilled = filledIcon;
    // Set for every module, so a row not wrapped in withScreen still has a page to open.
    m.screen = placeholder(title, icon);
    m.permission = permission;
    m.order = order;
    // A later withTile replaces this one. "tables" and "jobs" pass true and then get their own
    // tiles, while "sales" and "expiry" leave the flag off and get theirs from withTile alone.
    if (withTile) m.dashboardTile = placeholderTile(title);
    return m;
}

// Takes the module by value and returns it, so the calls can nest: module() makes it, this
// replaces one field, and the result goes on to withTile or into the table. The placeholder
// factory is dropped here.
VantrelModule withScreen(VantrelModule m, ModuleViewFactory screen) {
    m.screen = std::move(screen);
    return m;
}

// Touches only the tile, as withScreen touches only the screen, so the two can wrap a module in
// either order.
VantrelModule withTile(VantrelModule m, ModuleViewFactory tile) {
    m.dashboardTile = std::move(tile);
    return m;
}

}  // namespace

const std::vector<VantrelModule>& moduleRegistry() {
    using namespace texts;
    using P = Permission;
    // Initialised once, even if several threads make the first call together, and const from then
    // on. The factories in the rows capture nothing, so one table serves every scope. A row's
    // place says nothing about its order value: "cash" has 12 but stands after "reports" with 60.
    // "tables" and "jobs" share 5, and no profile's module list names both.
    static const std::vector<VantrelModule> all{
        withScreen(module("dashboard", moduleDashboard, "space_dashboard", P::viewReports, 0),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new DashboardScreen(scope, parent); }),
        withScreen(module("pos", modulePos, "point_of_sale", P::sell, 10),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new PosScreen(scope, parent); }),
        withScreen(module("products", moduleProducts, "inventory_2", P::manageProducts, 20),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new ProductsScreen(scope, parent); }),
        withScreen(module("stock", moduleStock, "warehouse", P::manageProducts, 22),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new StockScreen(scope, parent); }),
        withScreen(module("customers", moduleCustomers, "people_alt", P::manageParties, 30),
                   [](AppScope* scope, QWidget* parent) -> QWidget* {
                       // Customers and suppliers share one screen class; the party kind passed
                       // here is what tells the two pages apart.
                       return new PartiesScreen(scope, db::partyKinds::customer, parent);
                   }),
        withTile(withScreen(module("sales", moduleSales, "receipt_long", P::viewSales, 40),
                            [](AppScope* scope, QWidget* parent) -> QWidget* {
                                // The page is built first and then handed to wireNewDocuments with
                                // the scope. What that call returns is the widget the factory
                                // gives back, so it has to stay the outer call.
                                return wireNewDocuments(salesScreen(scope, parent), scope);
                            }),
                 [](AppScope* scope, QWidget* parent) -> QWidget* { return new OverdueTile(scope, parent); }),
        withScreen(module("suppliers", moduleSuppliers, "local_shipping", P::manageParties, 50),
                   [](AppScope* scope, QWidget* parent) -> QWidget* {
                       return new PartiesScreen(scope, db::partyKinds::supplier, parent);
                   }),
        withScreen(module("purchases", modulePurchases, "inventory", P::manageProducts, 55),
                   [](AppScope* scope, QWidget* parent) -> QWidget* {
                       // Purchases go through the same wiring as sales, around their own page.
                       return wireNewDocuments(purchasesScreen(scope, parent), scope);
                   }),
        withScreen(module("money", moduleMoney, "account_balance", P::viewReports, 59),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new MoneyScreen(scope, parent); }),
        withScreen(module("reports", moduleReports, "insights", P::viewReports, 60),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new ReportsScreen(scope, parent); }),
        withScreen(module("cash", moduleCash, "account_balance_wallet", P::sell, 12),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new CashScreen(scope, parent); }),
        withScreen(module("expenses", moduleExpenses, "money_off_csred", P::viewReports, 58),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new ExpensesScreen(scope, parent); }),
        withTile(withScreen(module("tables", moduleTables, "table_restaurant", P::sell, 5, true),
                            [](AppScope* scope, QWidget* parent) -> QWidget* { return new TablesScreen(scope, parent); }),
                 [](AppScope* scope, QWidget* parent) -> QWidget* { return new OpenTablesTile(scope, parent); }),
        withScreen(module("kitchen", moduleKitchen, "soup_kitchen", P::sell, 8),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new KitchenScreen(scope, parent); }),
        withTile(withScreen(module("jobs", moduleJobs, "build", P::sell, 5, true),
                            [](AppScope* scope, QWidget* parent) -> QWidget* { return new JobsScreen(scope, parent); }),
                 [](AppScope* scope, QWidget* parent) -> QWidget* { return new WorkshopTile(scope, parent); }),
        withTile(withScreen(module("expiry", moduleExpiry, "event_busy", P::manageProducts, 25),
                            [](AppScope* scope, QWidget* parent) -> QWidget* { return new ExpiryScreen(scope, parent); }),
                 [](AppScope* scope, QWidget* parent) -> QWidget* { return new ExpiryTile(scope, parent); }),
        withScreen(module("activity", moduleActivity, "history", P::manageUsers, 88, false, true),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new ActivityScreen(scope, parent); }),
        withScreen(module("settings", moduleSettings, "settings", std::nullopt, 90),
                   [](AppScope* scope, QWidget* parent) -> QWidget* { return new SettingsScreen(scope, parent); }),
    };
    return all;
}

}  // namespace vantrel
