/*
 * Checks where the program sends its user and what the shared state derives from settings, users
 * and products. The redirect rule is first tried alone, as a function of a location and a state. A
 * Router on a live scope then has to apply it again by itself whenever a user is added, signs in
 * or signs out. The last tests write settings and products to the store and read the results back
 * through the scope.
 */
#include "app/router/module_table.h"
#include "app/router/router.h"
#include "frame_fixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Looks up modules by id, in the order given, to stand for the screens a user may open.
std::vector<const VantrelModule*> mods(std::initializer_list<const char*> ids) {
    std::vector<const VantrelModule*> out;
    for (const char* id : ids) out.push_back(findModule(QString::fromLatin1(id)));
    return out;
}

}  // namespace

TEST(RedirectRules, Table) {
    const auto shop = mods({"pos", "cash", "customers", "suppliers", "settings"});
    const auto noSell = mods({"products", "stock", "settings"});
    // The three flags of a state are, in order: users loaded, at least one user exists, someone is
    // signed in. The modules the user may open come last. An expected nullopt means the location
    // stands.
    struct Case {
        const char* location;
        RouteState state;
        std::optional<QString> expected;
    };
    // Home is /pos when that module is allowed. It is not simply the first module given: jobs,
    // tables, settings leads to /tables. The /posters row guards against matching by prefix, since
    // it begins with /pos but is not that screen.
    const Case cases[] = {
        {"/login", {false, false, false, shop}, std::nullopt},  // users not loaded: stay
        {"/", {true, false, false, shop}, QStringLiteral("/setup")},
        {"/setup", {true, false, false, shop}, std::nullopt},
        {"/pos", {true, true, false, shop}, QStringLiteral("/login")},
        {"/login", {true, true, false, shop}, std::nullopt},
        {"/login", {true, true, true, shop}, QStringLiteral("/pos")},
        {"/setup", {true, true, true, shop}, QStringLiteral("/pos")},
        {"/customers", {true, true, true, shop}, std::nullopt},
        {"/reports", {true, true, true, shop}, QStringLiteral("/pos")},  // no right: home
        {"/posters", {true, true, true, shop}, QStringLiteral("/pos")},
        {"/", {true, true, true, noSell}, QStringLiteral("/products")},
        {"/", {true, true, true, mods({"jobs", "tables", "settings"})}, QStringLiteral("/tables")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(redirectFor(QString::fromLatin1(c.location), c.state), c.expected);
    }
}

TEST_F(FrameTest, RouterFollowsUsersAndSession) {
    Router router(scope.get());
    // The only explicit refresh in this test; every later change of location must come from the
    // router following the scope or from go().
    router.refresh();
    EXPECT_EQ(router.location(), QStringLiteral("/setup"));  // no users yet

    const db::User cashier = addUser(QStringLiteral("Sara"), QStringLiteral("cashier"));
    EXPECT_EQ(router.location(), QStringLiteral("/login"));
    router.go(QStringLiteral("/pos"));
    EXPECT_EQ(router.location(), QStringLiteral("/login"));

    scope->signIn(cashier);
    EXPECT_EQ(router.location(), QStringLiteral("/pos"));
    // The query does not hide the screen asked for: the path before the question mark decides, and
    // the cashier ends up at home.
    router.go(QStringLiteral("/reports?x=1"));  // a cashier may not see reports
    EXPECT_EQ(router.location(), QStringLiteral("/pos"));
    router.go(QStringLiteral("/customers"));
    EXPECT_EQ(router.location(), QStringLiteral("/customers"));

    scope->signOut();
    EXPECT_EQ(router.location(), QStringLiteral("/login"));
}

TEST_F(FrameTest, ScopeReadsProviderValuesFromSettings) {
    // With nothing stored yet, these are the defaults.
    EXPECT_EQ(scope->locale().value(), Lang::Ar);
    EXPECT_EQ(scope->companyName().value(), QStringLiteral("Vantrel"));
    EXPECT_EQ(scope->profile().value()->id, QStringLiteral("shop"));
    setSetting(QStringLiteral("lang"), QStringLiteral("fr"));
    // A stored empty name counts as a value and does not bring back the default, whereas an
    // unknown profile id falls back to shop.
    setSetting(QStringLiteral("company_name"), QString());
    setSetting(QStringLiteral("profile"), QStringLiteral("xyz"));
    EXPECT_EQ(scope->locale().value(), Lang::Fr);
    EXPECT_EQ(scope->companyName().value(), QString());
    EXPECT_EQ(scope->profile().value()->id, QStringLiteral("shop"));

    int permsChanges = 0;
    // Counts the change signals from here on, so a needless recomputation shows even when the
    // rights come out the same.
    QObject::connect(&scope->rolePerms(), &ObservableBase::changed, [&] { ++permsChanges; });
    setSetting(QStringLiteral("currency"), QStringLiteral("EUR"));
    EXPECT_EQ(permsChanges, 0);  // only role_perms recomputes the rights
    const db::User cashier = addUser(QStringLiteral("Sara"), QStringLiteral("cashier"));
    scope->signIn(cashier);
    EXPECT_TRUE(scope->can(Permission::sell));
    // The stored list replaces the role's default rights and is not added to them: the cashier
    // gains viewSales and loses sell, without signing in again.
    setSetting(QStringLiteral("role_perms"), QStringLiteral(R"({"cashier":["viewSales"]})"));
    EXPECT_EQ(permsChanges, 1);
    EXPECT_FALSE(scope->can(Permission::sell));
    // The role still has viewSales at this point; it is the lack of a signed-in user that denies
    // it.
    scope->signOut();
    EXPECT_FALSE(scope->can(Permission::viewSales));
}

TEST_F(FrameTest, ProductsListLeavesOutTheDeliveryItem) {
    // Three products go in and two are expected back: the one with the sku _delivery is left out,
    // and Apple comes first although it was inserted last.
    for (const auto& [name, sku] : {std::pair{"Bread", ""}, std::pair{"Delivery", "_delivery"},
                                    std::pair{"Apple", "A1"}}) {
        db::ProductsCompanion p;
        p.name = QString::fromUtf8(name);
        if (*sku) p.sku = std::optional<QString>(QString::fromUtf8(sku));
        await(db->table<db::ProductsTable>().insert(p));
    }
    auto& products = scope->products();
    ASSERT_TRUE(waitUntil([&] { return products.isLoaded() && products.value().size() == 2; }));
    EXPECT_EQ(products.value()[0].name, QStringLiteral("Apple"));
    EXPECT_EQ(&scope->products(), &products);  // created once, then shared
}
