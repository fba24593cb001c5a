/*
 * Pins the fixed table of business profiles: its order, the lookup by id, the display names, the
 * default settings and the module lists. Nearly all checks reach a profile through profileById,
 * which answers an unknown id with the shop profile instead of failing. A mistyped id in a test
 * therefore compares against shop and does not report a missing profile.
 */
#include <gtest/gtest.h>

#include "profiles/business_profiles.h"

namespace vantrel {
namespace {

// Keeps the order of the list, so one comparison finds a moved, missing or added profile.
QStringList ids() {
    QStringList out;
    for (const BusinessProfile& p : businessProfiles()) out << p.id;
    return out;
}

TEST(BusinessProfiles, SixteenInTheirListOrder) {
    EXPECT_EQ(ids(), QStringList({"shop", "wholesale", "pharmacy", "restaurant", "workshop", "clothing", "bakery",
                                  "butcher", "phones", "hardware", "cosmetics", "stationery", "carparts", "gym",
                                  "salon", "distribution"}));
}

TEST(BusinessProfiles, LookupIsExactAndFallsBackToShop) {
    struct Case {
        std::optional<QString> id;
        const char* expected;
    };
    // Beside two exact hits, the cases differ by a capital letter, an unknown word, a leading
    // space, an empty text and no value at all. The lookup neither trims nor ignores case: " shop"
    // gets shop through the fallback, not through a match.
    for (const Case& c : {Case{"restaurant", "restaurant"}, Case{"distribution", "distribution"},
                          Case{"Restaurant", "shop"}, Case{"other", "shop"}, Case{" shop", "shop"},
                          Case{"", "shop"}, Case{std::nullopt, "shop"}}) {
        EXPECT_EQ(profileById(c.id).id, QString::fromLatin1(c.expected)) << c.id.value_or("<none>").toStdString();
    }
}

TEST(BusinessProfiles, NamesByLanguageWithFrenchForOthers) {
    const BusinessProfile& p = profileById(QStringLiteral("pharmacy"));
    EXPECT_EQ(p.name("ar"), QStringLiteral("صيدلية"));
    EXPECT_EQ(p.name("fr"), QStringLiteral("Pharmacie / parapharmacie"));
    EXPECT_EQ(p.name("en"), QStringLiteral("Pharmacy"));
    // An unknown language and an empty one both get the French name, not the English one.
    EXPECT_EQ(p.name("de"), QStringLiteral("Pharmacie / parapharmacie"));
    EXPECT_EQ(p.name(""), QStringLiteral("Pharmacie / parapharmacie"));
    EXPECT_EQ(profileById(QStringLiteral("distribution")).name("en"),
              QStringLiteral("Distribution (delivering wholesaler)"));
}

TEST(BusinessProfiles, FieldsOfEachProfile) {
    struct Case {
        const char* id;
        QStringList units;
        int vat;
        bool credit;
        bool withoutStock;
    };
    // The lists are compared in order, so {"box", "pcs", "l"} for the pharmacy also fixes which
    // unit comes first.
    const QStringList dflt{"pcs", "kg", "l", "m", "box"};
    // Profiles left out of this table are not checked for these fields here. A new row needs an id
    // that exists, or it will be compared with shop.
    for (const Case& c : {
             Case{"shop", dflt, 0, true, false},
             Case{"wholesale", dflt, 1900, true, false},
             Case{"pharmacy", {"box", "pcs", "l"}, 0, true, false},
             Case{"restaurant", {"pcs", "kg", "l"}, 0, false, true},
             Case{"bakery", dflt, 0, true, true},
             Case{"butcher", {"kg", "pcs", "box"}, 0, true, false},
             Case{"hardware", {"pcs", "kg", "m", "l", "box"}, 1900, true, false},
             Case{"carparts", dflt, 1900, true, false},
             Case{"gym", dflt, 0, true, true},
             Case{"salon", dflt, 0, true, true},
             Case{"distribution", dflt, 1900, true, false},
         }) {
        const BusinessProfile& p = profileById(QString::fromLatin1(c.id));
        EXPECT_EQ(p.units, c.units) << c.id;
        EXPECT_EQ(p.defaultVat, c.vat) << c.id;
        EXPECT_EQ(p.creditSales, c.credit) << c.id;
        EXPECT_EQ(p.allowWithoutStock, c.withoutStock) << c.id;
    }
}

TEST(BusinessProfiles, ModuleListsAreTheSharedListsWithTheirVariations) {
    // The base list; the other expectations are either built from it or written out in full where
    // too much differs.
    const QStringList a{"dashboard", "pos",      "cash",    "products", "stock",    "customers", "sales",
                        "suppliers", "purchases", "expenses", "money",    "reports", "activity",  "settings"};
    // Takes the list by value, so a stays as it is. With "stock" at index 4, "expiry" goes to
    // index 5, before "customers". A name that is not in the list gives -1 + 1 = 0 and would put
    // the new module at the front, so after must be present.
    auto with = [](QStringList list, const char* after, const char* id) {
        list.insert(list.indexOf(QLatin1String(after)) + 1, QString::fromLatin1(id));
        return list;
    };
    QStringList b = a;
    // Moves "sales" from index 6 to 1, right behind "dashboard". The removal has to come first,
    // since removeAll after the insert would take out both.
    b.removeAll("sales");
    b.insert(1, "sales");
    EXPECT_EQ(profileById("shop").modules, a);
    EXPECT_EQ(profileById("clothing").modules, a);
    EXPECT_EQ(profileById("wholesale").modules, b);
    EXPECT_EQ(profileById("distribution").modules, b);
    EXPECT_EQ(profileById("pharmacy").modules, with(a, "stock", "expiry"));
    EXPECT_EQ(profileById("cosmetics").modules, with(a, "stock", "expiry"));
    EXPECT_EQ(profileById("workshop").modules, with(a, "dashboard", "jobs"));
    EXPECT_EQ(profileById("phones").modules, with(a, "cash", "jobs"));
    // Here "customers" is absent, and "tables" and "kitchen" come before "pos".
    EXPECT_EQ(profileById("restaurant").modules,
              QStringList({"dashboard", "tables", "kitchen", "pos", "cash", "products", "stock", "sales", "suppliers",
                           "purchases", "expenses", "money", "reports", "activity", "settings"}));
    EXPECT_EQ(profileById("salon").modules,
              QStringList({"dashboard", "pos", "cash", "customers", "products", "stock", "sales", "suppliers",
                           "purchases", "expenses", "money", "reports", "activity", "settings"}));
    EXPECT_EQ(profileById("gym").modules, QStringList({"dashboard", "pos", "cash", "customers", "products", "sales",
                                                       "expenses", "money", "reports", "activity", "settings"}));
    // Covers the profiles not named above as well. removeDuplicates changes its list and returns
    // how many items it took out, so it works on a copy and 0 means no repeats.
    for (const BusinessProfile& p : businessProfiles()) {
        EXPECT_TRUE(p.modules.contains("settings")) << p.id.toStdString();
        EXPECT_EQ(QStringList(p.modules).removeDuplicates(), 0) << p.id.toStdString();
    }
}

}  // namespace
}  // namespace vantrel
