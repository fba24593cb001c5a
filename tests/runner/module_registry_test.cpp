/*
 * Checks the table of modules and the filter that turns a business profile and a rights predicate
 * into a menu, then a placeholder page's change of language. The registry test pins the ids, their
 * order and the lookup by id; the menu tests start from a profile, pass it with a predicate to
 * activeModules and flatten the result to ids, so that one list comparison covers both membership
 * and order. The rights come from the default role map, except where a test changes its own copy
 * of it.
 */
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "app/widgets/empty_state.h"
#include "app/widgets/placeholder_screen.h"
#include "l10n/module_texts.h"
#include "profiles/business_profiles.h"
#include "runner/module_registry.h"
#include "support/ui_setup.h"

namespace vantrel {
namespace {

// Keeps the order of the modules given, so comparing its result also checks the sorting.
QStringList idsOf(const std::vector<const VantrelModule*>& modules) {
    QStringList out;
    for (const VantrelModule* m : modules) out << m->id;
    return out;
}

// The role and its rights are captured by value because the returned predicate outlives this call.
std::function<bool(Permission)> roleCan(const QString& role) {
    const RolePermissions rights = defaultRolePermissions();
    return [role, rights](Permission p) { return can(role, p, rights); };
}

TEST(ModuleRegistry, EighteenModulesInTheirFixedOrder) {
    QStringList ids;
    for (const VantrelModule& m : moduleRegistry()) {
        ids << m.id;
        EXPECT_EQ(m.route, "/" + m.id);
        EXPECT_TRUE(static_cast<bool>(m.screen)) << m.id.toStdString();
        // Compares addresses: the lookup must return the registry's own element, not a copy, and
        // an id entered twice would fail here for one of the two.
        EXPECT_EQ(findModule(m.id), &m);
    }
    EXPECT_EQ(ids, QStringList({"dashboard", "pos", "products", "stock", "customers", "sales", "suppliers",
                                "purchases", "money", "reports", "cash", "expenses", "tables", "kitchen", "jobs",
                                "expiry", "activity", "settings"}));
    EXPECT_EQ(findModule("nothing"), nullptr);
    // The order is a sort key apart from the place in the registry: cash stands at index 10 in the
    // list above, yet its order is 12.
    EXPECT_EQ(findModule("cash")->order, 12);
    EXPECT_EQ(findModule("cash")->titleIn(L(Lang::Fr)), QStringLiteral("Caisse du jour"));
    EXPECT_EQ(findModule("cash")->titleIn(L(Lang::Ar)), QStringLiteral("الخزينة"));
    EXPECT_EQ(findModule("jobs")->titleIn(L(Lang::En)), QStringLiteral("Repairs"));
    for (const char* id : {"stock", "tables"})
        EXPECT_EQ(findModule(id)->titleIn(L(Lang::Fr)), findModule(id)->titleIn(L(Lang::En))) << id;
    // Only settings is open to everyone; activity uses the filled icon.
    for (const VantrelModule& m : moduleRegistry()) EXPECT_EQ(m.permission.has_value(), m.id != "settings");
    // An optional without a value is unequal to any permission, so this also fails if the
    // permission is missing.
    EXPECT_EQ(findModule("activity")->permission, Permission::manageUsers);
    EXPECT_TRUE(findModule("activity")->iconFilled);
    QStringList withTiles;
    for (const VantrelModule& m : moduleRegistry())
        if (m.hasDashboardTile()) withTiles << m.id;
    EXPECT_EQ(withTiles, QStringList({"sales", "tables", "jobs", "expiry"}));
}

TEST(ActiveModules, ByRightsSortedByMenuOrder) {
    struct Case {
        const char* profile;
        const char* role;  // empty: nobody signed in
        QStringList expected;
    };
    // Settings needs no permission, so it remains even when the predicate refuses everything. The
    // unknown profile id gives a cashier the same menu as shop.
    for (const Case& c : {
             Case{"shop", "cashier", {"pos", "cash", "customers", "suppliers", "settings"}},
             Case{"shop", "", {"settings"}},
             Case{"restaurant", "cashier", {"tables", "kitchen", "pos", "cash", "suppliers", "settings"}},
             Case{"shop", "owner", {"dashboard", "pos", "cash", "products", "stock", "customers", "sales",
                                    "suppliers", "purchases", "expenses", "money", "reports", "activity",
                                    "settings"}},
             Case{"pharmacy", "owner", {"dashboard", "pos", "cash", "products", "stock", "expiry", "customers",
                                        "sales", "suppliers", "purchases", "expenses", "money", "reports",
                                        "activity", "settings"}},
             Case{"unknown-profile", "cashier", {"pos", "cash", "customers", "suppliers", "settings"}},
         }) {
        const QString role = QString::fromLatin1(c.role);
        auto can = role.isEmpty() ? std::function<bool(Permission)>([](Permission) { return false; })
                                  : roleCan(role);
        EXPECT_EQ(idsOf(activeModules(profileById(QString::fromLatin1(c.profile)), can)), c.expected)
            << c.profile << "/" << c.role;
    }
    // No `can` at all is nobody signed in.
    EXPECT_EQ(idsOf(activeModules(profileById("shop"), {})), QStringList({"settings"}));
}

TEST(ActiveModules, EqualOrdersKeepTheProfilesOrderAndUnknownIdsAreSkipped) {
    BusinessProfile both = profileById("shop");
    // Settings stands before tables here but must come out last, and ghost, which the registry
    // lacks, must vanish without leaving a gap.
    both.modules = QStringList({"jobs", "ghost", "settings", "tables"});
    auto all = [](Permission) { return true; };
    EXPECT_EQ(idsOf(activeModules(both, all)), QStringList({"jobs", "tables", "settings"}));
    // Jobs and tables have equal orders, so swapping them in the profile swaps them in the menu; a
    // sort that is not stable could break this.
    both.modules = QStringList({"tables", "jobs", "settings"});
    EXPECT_EQ(idsOf(activeModules(both, all)), QStringList({"tables", "jobs", "settings"}));
    // A right taken away by a changed role map takes its modules out.
    RolePermissions rights = defaultRolePermissions();
    // With only sell left, customers and suppliers drop out of the cashier's five default entries;
    // pos and cash remain, and so does settings.
    rights.set("cashier", PermissionSet{Permission::sell});
    auto limited = [&](Permission p) { return can("cashier", p, rights); };
    EXPECT_EQ(idsOf(activeModules(profileById("shop"), limited)), QStringList({"pos", "cash", "settings"}));
}

TEST(PlaceholderScreen, TitleAndEmptyStateInTheViewsLanguage) {
    test::useLook(Lang::En);
    // The host is the page's parent and deletes it at the end of the test.
    QWidget host;
    // What a module whose own screen is not built yet shows (every module has its screen now).
    auto* page = new PlaceholderScreen(texts::moduleReports, QStringLiteral("insights"), &host);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), &host);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Reports"));
    EXPECT_EQ(page->emptyState()->text(), QStringLiteral("This screen is not available yet"));
    host.show();
    applyLanguage(Lang::Fr);
    // Pending events are handled before the labels are read, so that a change delivered through
    // the event loop has arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Rapports"));
    applyLanguage(Lang::Ar);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("التقارير"));
    EXPECT_EQ(page->layoutDirection(), Qt::RightToLeft);
    // The tile must be built even with a null first argument; only its existence is checked.
    QWidget* tile = findModule("sales")->dashboardTile(nullptr, &host);
    EXPECT_NE(tile, nullptr);
}

}  // namespace
}  // namespace vantrel
