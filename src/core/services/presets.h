#pragma once
// Ready-made example catalogues, one per kind of business, that a new store may start with.
// Each text holds its Arabic, French and English wording joined by "|"; a product text adds
// its price in whole currency units, its unit and its category's index:
// "قهوة|Café|Coffee|60|pcs|0".

#include <QFuture>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

class ShopService;
class RestaurantService;

struct Preset {
    std::vector<const char*> categories;
    std::vector<const char*> products;
    int tableCount = 0;  // dining tables to create
    int taxRate = 0;     // basis points, on every example product
};

// Business-profile id → its preset; "wholesale" and "distribution" share one.
const std::map<QString, Preset>& presetsByProfile();

// Whether an example product is a service, created with stock tracking off. `pieces` are the
// six pieces of its text.
bool presetProductIsService(const QString& profileId, const QStringList& pieces);

// Writes the profile's examples in one transaction: categories, products (through the shop
// service, each with its "create" audit row), a restaurant's tables, and the receipt footer of
// the language when the store has none. Every row carries `deviceId`. Returns the number of
// example products (0, writing nothing, for a profile without preset).
QFuture<int> applyPreset(db::AppDatabase& db, QString profileId, QString lang, QString deviceId);
// The same inside the caller's transaction, with services built on the same database and device id.
int applyPresetIn(db::Session& s, ShopService& shop, RestaurantService& restaurant, const QString& profileId,
                  const QString& lang, const QString& deviceId);

// The receipt footer a new store gets in `lang` (French for a code other than ar, fr, en).
QString presetReceiptFooter(const QString& lang);

}  // namespace vantrel
