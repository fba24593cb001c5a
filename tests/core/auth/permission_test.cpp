/*
 * Checks how a role's rights are named, labelled, defaulted, read from stored JSON and written
 * back. Reading starts from the default roles and lets the text replace them role by role, so most
 * reading tests compare the result with the defaults plus the expected change. Two helpers turn a
 * role map into plain lists, which makes the comparisons cover order as well as content. The owner
 * is the exception throughout: it holds every right whatever a map or text says, and is never
 * written. The tests share only constant lists and can run in any order.
 */
#include "core/auth/permission.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace vantrel;
using P = Permission;

namespace {

using vantrel::test::u;

// A role missing from the map and a role with no rights both come back as an empty list; a test
// that has to tell them apart asks contains as well.
std::vector<Permission> rightsOf(const RolePermissions& m, const QString& role) {
    const PermissionSet* s = m.find(role);
    return s ? s->items() : std::vector<Permission>{};
}

std::vector<QString> rolesOf(const RolePermissions& m) {
    std::vector<QString> out;
    for (const auto& e : m.entries()) out.push_back(e.first);
    return out;
}

// Lists are compared element by element, so the order here counts. Twelve of the sixteen rights
// are present; manageSettings, manageUsers, deleteRecords and restoreBackup are held back.
const std::vector<Permission> kManagerDefaults = {P::sell,          P::viewSales,     P::manageProducts,
                                                  P::manageParties, P::recordPayments, P::viewReports,
                                                  P::cancelSales,   P::giveDiscounts, P::changePrices,
                                                  P::viewCosts,     P::sellOnCredit,  P::exportData};
const std::vector<Permission> kCashierDefaults = {P::sell, P::manageParties, P::recordPayments, P::sellOnCredit};

}  // namespace

TEST(Permission, StoredNamesInOrder) {
    const char* names[] = {"sell",          "viewSales",   "manageProducts", "manageParties",
                           "recordPayments", "viewReports", "manageSettings", "manageUsers",
                           "cancelSales",   "giveDiscounts", "changePrices", "viewCosts",
                           "sellOnCredit",  "deleteRecords", "exportData",   "restoreBackup"};
    // This has to stop the test on a mismatch, because the loop below indexes both lists up to 15.
    ASSERT_EQ(allPermissions().size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        // The names are what a stored role text contains, and reading drops names it does not
        // know, so a renamed permission would silently vanish from roles saved earlier.
        EXPECT_EQ(permissionName(allPermissions()[i]), QLatin1String(names[i]));
        EXPECT_EQ(permissionFromName(QLatin1String(names[i])), allPermissions()[i]);
    }
    // Case counts: "Sell" is not taken for "sell".
    EXPECT_FALSE(permissionFromName(QStringLiteral("Sell")).has_value());
    EXPECT_FALSE(permissionFromName(QString()).has_value());
}

TEST(Permission, LabelsByLanguage) {
    EXPECT_EQ(permissionLabel(QStringLiteral("en"), P::sell), u("Use the checkout"));
    EXPECT_EQ(permissionLabel(QStringLiteral("fr"), P::changePrices), u("Modifier les prix à la caisse"));
    EXPECT_EQ(permissionLabel(QStringLiteral("ar"), P::sellOnCredit), u("البيع بالكريدي"));
    // Arabic is the fallback of every language choice.
    EXPECT_EQ(permissionLabel(QStringLiteral("de"), P::restoreBackup), u("استرجاع نسخة احتياطية"));
    // The ellipsis is the single character U+2026.
    EXPECT_EQ(permissionLabel(QStringLiteral("en"), P::deleteRecords), u("Delete products, customers") + QChar(0x2026));
    EXPECT_EQ(permissionLabel(QStringLiteral("fr"), P::deleteRecords), u("Supprimer produits, clients") + QChar(0x2026));
    EXPECT_EQ(permissionLabel(QStringLiteral("ar"), P::deleteRecords), u("حذف المنتجات والزبائن") + QChar(0x2026));
}

TEST(RolePerms, DefaultsAndCan) {
    const RolePermissions d = defaultRolePermissions();
    EXPECT_EQ(rolesOf(d), (std::vector<QString>{"owner", "manager", "cashier"}));
    EXPECT_EQ(rightsOf(d, "owner").size(), 16u);
    EXPECT_EQ(rightsOf(d, "manager"), kManagerDefaults);
    EXPECT_EQ(rightsOf(d, "cashier"), kCashierDefaults);

    // Without a map, can answers from the defaults. A role that is not among them, such as one
    // deleted while a user still has it, gets nothing.
    for (Permission p : allPermissions()) {
        EXPECT_TRUE(can("owner", p));
        EXPECT_FALSE(can("deleted_role", p));
    }
    EXPECT_FALSE(can("manager", P::manageSettings));
    EXPECT_FALSE(can("manager", P::restoreBackup));
    EXPECT_TRUE(can("manager", P::exportData));
    EXPECT_TRUE(can("cashier", P::sellOnCredit));
    EXPECT_FALSE(can("cashier", P::viewSales));
}

TEST(RolePerms, OwnerHoldsEveryRightWhateverTheSetting) {
    // The text tries to empty both roles, but only the manager's entry has an effect.
    const RolePermissions m = rolePermissionsFrom(QStringLiteral(R"({"owner":[],"manager":[]})"));
    for (Permission p : allPermissions()) EXPECT_TRUE(can("owner", p, m));
    EXPECT_EQ(rightsOf(m, "owner").size(), 16u);  // the "owner" entry was ignored
    // A map without entries shows that can itself never falls back to the defaults: the manager
    // loses even sell, while the owner needs no entry at all.
    RolePermissions empty;
    EXPECT_TRUE(can("owner", P::restoreBackup, empty));
    EXPECT_FALSE(can("manager", P::sell, empty));
}

TEST(RolePerms, UnusableTextGivesTheDefaults) {
    // Absent, blank, malformed and non-object texts are treated alike, and so is a complete object
    // with something after it.
    const std::optional<QString> texts[] = {
        std::nullopt, QString(), QStringLiteral("   "), QStringLiteral("{"),       QStringLiteral("not json"),
        QStringLiteral("[1,2]"), QStringLiteral("42"),  QStringLiteral("\"x\""),  QStringLiteral("{} trailing"),
    };
    for (const auto& t : texts)
        EXPECT_EQ(rolePermissionsFrom(t), defaultRolePermissions()) << (t ? t->toStdString() : "<absent>");
}

TEST(RolePerms, EntriesReplaceDefaults) {
    {
        const RolePermissions m = rolePermissionsFrom(QStringLiteral(R"({"manager":[]})"));
        // Needed beside the next check, which would also pass if the manager had been dropped from
        // the map.
        EXPECT_TRUE(m.contains("manager"));
        EXPECT_TRUE(rightsOf(m, "manager").empty());
        for (Permission p : allPermissions()) EXPECT_FALSE(can("manager", p, m));
        // A role the text does not mention keeps its default rights.
        EXPECT_EQ(rightsOf(m, "cashier"), kCashierDefaults);
    }
    {
        // Unknown names, non-strings and repeats add nothing.
        const RolePermissions m =
            rolePermissionsFrom(QStringLiteral(R"({"cashier":["sell","flyToTheMoon",3,null,["viewSales"],"sell"]})"));
        // Of the six elements only the first counts. The viewSales inside the nested array is not
        // picked up, and the second sell is not added again.
        EXPECT_EQ(rightsOf(m, "cashier"), std::vector<Permission>{P::sell});
        EXPECT_EQ(rightsOf(m, "manager"), kManagerDefaults);
    }
    {
        // Whitespace, escapes in keys and a repeated key: the text's last word wins,
        // the role keeps its first place.
        const RolePermissions m = rolePermissionsFrom(QStringLiteral(
            " { \"st\\u006Fck\" : [ \"viewCosts\" ] ,\n \"cashier\":[\"viewSales\"], \"stock\":[\"sell\",\"viewCosts\"] } "));
        EXPECT_EQ(rolesOf(m), (std::vector<QString>{"owner", "manager", "cashier", "stock"}));
        // The second list replaces the first instead of joining it: a merge would have put
        // viewCosts in front.
        EXPECT_EQ(rightsOf(m, "stock"), (std::vector<Permission>{P::sell, P::viewCosts}));
        EXPECT_EQ(rightsOf(m, "cashier"), std::vector<Permission>{P::viewSales});
    }
}

TEST(RolePerms, ABomBeforeTheObjectDoesNotBringTheDefaultsBack) {
    // A cashier stripped of every right must not sell again because an editor saved a BOM.
    const RolePermissions m = rolePermissionsFrom(QString(QChar(0xFEFF)) + QStringLiteral(R"({"cashier":[]})"));
    // Had the mark made the text unusable, the cashier would have the four default rights here,
    // sell among them.
    EXPECT_TRUE(rightsOf(m, "cashier").empty());
    EXPECT_FALSE(can("cashier", P::sell, m));
}

TEST(RolePerms, ReadingStopsAtANonArrayValue) {
    const RolePermissions m = rolePermissionsFrom(
        QStringLiteral(R"({"stock":["manageProducts"],"broken":5,"later":["sell"],"manager":[]})"));
    // The number under "broken" ends the reading, but what came before it stays, unlike with
    // malformed text. "later" is never added, and the manager keeps the default rights because its
    // empty list comes after the break.
    RolePermissions want = defaultRolePermissions();
    want.set("stock", {P::manageProducts});
    EXPECT_EQ(m, want);
    // A nested object value before the break is skipped as a whole.
    const RolePermissions n =
        rolePermissionsFrom(QStringLiteral(R"({"a":["sell"],"b":{"c":["x]}"],"d":[]},"e":["sell"]})"));
    // Only "a" is added. The arrays "c" and "d" belong to the object under "b" and must not turn
    // into roles, and "e" comes after the break.
    EXPECT_EQ(rolesOf(n), (std::vector<QString>{"owner", "manager", "cashier", "a"}));
}

TEST(RolePerms, EncodeKeepsOrderAndNeverWritesTheOwner) {
    RolePermissions m = defaultRolePermissions();
    // Setting a role that exists leaves it in its place, so the manager is still written first.
    // Its rights are written in the order given here, not in that of allPermissions.
    m.set("manager", {P::viewSales, P::sell});
    m.set(u("caissier \"chef\" صباحي"), {P::changePrices});
    // A role without rights is still written, as an empty list. If such roles were left out, a
    // default role stripped of everything would get its default rights back on the next reading.
    m.set("empty", {});
    const QString text = encodeRolePermissions(m);
    EXPECT_EQ(text, u(R"({"manager":["viewSales","sell"],"cashier":["sell","manageParties","recordPayments",)"
                      R"("sellOnCredit"],"caissier \"chef\" صباحي":["changePrices"],"empty":[]})"));
    EXPECT_FALSE(text.contains(QStringLiteral("owner")));
    // Reading it back gives the same map.
    EXPECT_EQ(rolePermissionsFrom(text), m);
    EXPECT_EQ(encodeRolePermissions(RolePermissions{}), QStringLiteral("{}"));
}
