/*
 * Turns a preset's texts into database rows. applyPreset() builds the two services and opens the
 * transaction, and applyPresetIn() does the work inside it: categories first, because products
 * need their new ids, then products, tables and the receipt footer. The language picks one piece
 * of each text, and the profile id decides which products are services.
 */
#include "core/services/presets.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/restaurant_service.h"
#include "core/services/shop_service.h"

namespace vantrel {

namespace {

// Arabic first, French second, English for every other code.
int pieceFor(const QString& lang) {
    if (lang == QLatin1String("ar")) return 0;
    if (lang == QLatin1String("fr")) return 1;
    return 2;
}

// Number 3 gives "طاولة 3" in Arabic and "T3" in every other language.
QString tableName(const QString& lang, int n) {
    return (lang == QLatin1String("ar") ? QStringLiteral("طاولة ") : QStringLiteral("T")) + QString::number(n);
}

}  // namespace

// The fallback differs from pieceFor(): for "de" the product names are English but the footer is
// French.
QString presetReceiptFooter(const QString& lang) {
    if (lang == QLatin1String("ar")) return QStringLiteral("شكرا على زيارتكم");
    if (lang == QLatin1String("en")) return QStringLiteral("Thank you for your visit");
    return QStringLiteral("Merci de votre visite");
}

bool presetProductIsService(const QString& profileId, const QStringList& pieces) {
    // Compared as text, so the index must be written plainly: "3" matches, "03" would not.
    const QString category = pieces.value(5);
    if (profileId == QLatin1String("restaurant") || profileId == QLatin1String("gym") ||
        profileId == QLatin1String("bakery"))
        return true;
    if (profileId == QLatin1String("salon")) return category != QLatin1String("3");
    if (profileId == QLatin1String("workshop")) return category == QLatin1String("0");
    if (profileId == QLatin1String("phones")) return category == QLatin1String("2") || category == QLatin1String("3");
    if (profileId == QLatin1String("carparts")) return category == QLatin1String("4");
    if (profileId == QLatin1String("stationery")) return category == QLatin1String("3");
    return false;
}

// The services copy nothing from a moved string: they are built before deviceId is moved into the
// lambda, which is mutable because applyPresetIn() takes them by non-const reference.
QFuture<int> applyPreset(db::AppDatabase& db, QString profileId, QString lang, QString deviceId) {
    ShopService shop(db, deviceId);
    RestaurantService restaurant(db, deviceId, systemClock(), QStringLiteral("Livraison"));
    return db.transaction([shop, restaurant, profileId = std::move(profileId), lang = std::move(lang),
                           deviceId = std::move(deviceId)](db::Session& s) mutable {
        return applyPresetIn(s, shop, restaurant, profileId, lang, deviceId);
    });
}

int applyPresetIn(db::Session& outer, ShopService& shop, RestaurantService& restaurant, const QString& profileId,
                  const QString& lang, const QString& deviceId) {
    const auto& all = presetsByProfile();
    const auto found = all.find(profileId);
    if (found == all.end()) return 0;
    const Preset& preset = found->second;
    const int piece = pieceFor(lang);

    outer.transaction([&](db::Session& s) {
        std::vector<QString> categoryIds;
        for (std::size_t i = 0; i < preset.categories.size(); ++i) {
            const QStringList names = QString::fromUtf8(preset.categories[i]).split(QLatin1Char('|'));
            db::CategoriesCompanion c = db::CategoriesCompanion::insert(names.value(piece));
            c.color = db::categoryColors::seedColor(i);
            c.deviceId = deviceId;
            // Pushed in list order, so categoryIds[i] is the row id of category i.
            categoryIds.push_back(s.categories().insertReturning(c).id);
        }

        for (const char* text : preset.products) {
            const QStringList pieces = QString::fromUtf8(text).split(QLatin1Char('|'));
            db::ProductsCompanion p = db::ProductsCompanion::insert(pieces.value(piece));
            // Whole units become hundredths: "60" is stored as 6000. A piece that is not a number
            // would give 0.
            p.price = pieces.value(3).toLongLong() * 100;
            p.unit = pieces.value(4);
            // at() throws std::out_of_range for an index past the categories instead of reading
            // beyond the list.
            p.categoryId = std::optional<QString>(categoryIds.at(pieces.value(5).toInt()));
            p.taxRate = preset.taxRate;
            p.trackStock = !presetProductIsService(profileId, pieces);
            shop.saveProductIn(s, p);
        }

        if (preset.tableCount > 0) {
            for (int n = 1; n <= preset.tableCount; ++n) restaurant.saveTableIn(s, tableName(lang, n));
        }

        const QString footerKey = QStringLiteral("receipt_footer");
        // A footer the store already has is kept.
        if (!s.setting(footerKey).has_value()) s.setSetting(footerKey, presetReceiptFooter(lang));
    });
    // Counts products only, not categories or tables: 29 for "shop".
    return int(preset.products.size());
}

}  // namespace vantrel
