/*
 * Holds the fixed table of business profiles and finds one by its id. Small helpers build each
 * row's module and unit lists from literals, and some module lists are another list with one id
 * inserted. The table is built on the first call of businessProfiles and not changed afterwards,
 * so the references profileById returns stay valid. Its first row doubles as the fallback.
 */
#include "profiles/business_profiles.h"

#include "l10n/profile_texts.h"

namespace vantrel {

namespace {

QStringList words(std::initializer_list<const char*> items) {
    QStringList out;
    // Each byte becomes one character, so a non-ASCII literal in a UTF-8 source would come out
    // garbled; the items passed here are plain ASCII.
    for (const char* s : items) out << QString::fromLatin1(s);
    return out;
}

// The module lists shared by several profiles, each in menu order.
QStringList modulesA() {
    return words({"dashboard", "pos", "cash", "products", "stock", "customers", "sales", "suppliers", "purchases",
                  "expenses", "money", "reports", "activity", "settings"});
}
QStringList modulesB() {  // sales right after the dashboard
    return words({"dashboard", "sales", "pos", "cash", "products", "stock", "customers", "suppliers", "purchases",
                  "expenses", "money", "reports", "activity", "settings"});
}
// Works on its own copy of the list. In modulesA "stock" is at index 4, so "expiry" goes in at 5,
// ahead of "customers". If after is not in the list, indexOf gives -1 and id lands at the very
// front.
QStringList insertedAfter(QStringList list, const char* after, const char* id) {
    list.insert(list.indexOf(QLatin1String(after)) + 1, QString::fromLatin1(id));
    return list;
}
QStringList modulesC() { return insertedAfter(modulesA(), "stock", "expiry"); }
QStringList modulesD() {  // restaurant: no customers
    return words({"dashboard", "tables", "kitchen", "pos", "cash", "products", "stock", "sales", "suppliers",
                  "purchases", "expenses", "money", "reports", "activity", "settings"});
}
// "jobs" goes in at index 1, ahead of "pos".
QStringList modulesE() { return insertedAfter(modulesA(), "dashboard", "jobs"); }
// Here "jobs" follows the till pages: "cash" is at index 2, so it lands at 3, ahead of "products".
QStringList modulesF() { return insertedAfter(modulesA(), "cash", "jobs"); }
// The same ids as modulesA, with "customers" moved ahead of "products".
QStringList modulesG() {
    return words({"dashboard", "pos", "cash", "customers", "products", "stock", "sales", "suppliers", "purchases",
                  "expenses", "money", "reports", "activity", "settings"});
}
QStringList modulesH() {  // no stock, suppliers or purchases
    return words({"dashboard", "pos", "cash", "customers", "products", "sales", "expenses", "money", "reports",
                  "activity", "settings"});
}

QStringList defaultUnits() { return words({"pcs", "kg", "l", "m", "box"}); }

// The two flags at the end are told apart by position alone: the restaurant's false, true turns
// credit off and withoutStock on.
BusinessProfile profile(const char* id, const Text& names, QStringList modules, QStringList units, int vat,
                        bool credit, bool withoutStock) {
    return {QString::fromLatin1(id), names, std::move(modules), std::move(units), vat, credit, withoutStock};
}

}  // namespace

const std::vector<BusinessProfile>& businessProfiles() {
    using namespace texts;
    static const std::vector<BusinessProfile> all{
        profile("shop", profileShop, modulesA(), defaultUnits(), 0, true, false),
        profile("wholesale", profileWholesale, modulesB(), defaultUnits(), 1900, true, false),
        profile("pharmacy", profilePharmacy, modulesC(), words({"box", "pcs", "l"}), 0, true, false),
        profile("restaurant", profileRestaurant, modulesD(), words({"pcs", "kg", "l"}), 0, false, true),
        profile("workshop", profileWorkshop, modulesE(), defaultUnits(), 0, true, false),
        profile("clothing", profileClothing, modulesA(), defaultUnits(), 0, true, false),
        profile("bakery", profileBakery, modulesA(), defaultUnits(), 0, true, true),
        profile("butcher", profileButcher, modulesA(), words({"kg", "pcs", "box"}), 0, true, false),
        profile("phones", profilePhones, modulesF(), defaultUnits(), 0, true, false),
        profile("hardware", profileHardware, modulesA(), words({"pcs", "kg", "m", "l", "box"}), 1900, true, false),
        profile("cosmetics", profileCosmetics, modulesC(), defaultUnits(), 0, true, false),
        profile("stationery", profileStationery, modulesA(), defaultUnits(), 0, true, false),
        profile("carparts", profileCarparts, modulesF(), defaultUnits(), 1900, true, false),
        profile("gym", profileGym, modulesH(), defaultUnits(), 0, true, true),
        profile("salon", profileSalon, modulesG(), defaultUnits(), 0, true, true),
        profile("distribution", profileDistribution, modulesB(), defaultUnits(), 1900, true, false),
    };
    return all;
}

const BusinessProfile& profileById(const std::optional<QString>& id) {
    const std::vector<BusinessProfile>& all = businessProfiles();
    // The front row is "shop", so another profile put first in the table would become the default.
    if (!id) return all.front();
    for (const BusinessProfile& p : all) {
        if (p.id == *id) return p;
    }
    return all.front();
}

}  // namespace vantrel
