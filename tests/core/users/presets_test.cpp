/*
 * Applies business presets to a fresh database and reads back the categories, products, tables,
 * footer and audit rows they wrote, then checks the presets' own data entry by entry. The path
 * through the database is to apply a profile in a language, await the call, whose result is the
 * number of products created, and select the rows in insertion order. Expected counts are written
 * out by hand, so adding a product to a preset means changing its numbers here too.
 */
#include "user_fixture.h"

#include "core/db/tables/categories.h"
#include "core/services/presets.h"

namespace vantrel::test {
namespace {

class PresetTest : public UserFixture {
protected:
    // Ordering by rowid gives the rows in the order they were inserted, since nothing is deleted
    // in these tests. SQL promises no order without it, and checks such as list[0] or cats[4]
    // would then prove nothing.
    std::vector<db::Product> products() {
        return sync([](db::Session& s) { return s.products().select({}, {}, QStringLiteral("rowid")); });
    }
    std::vector<db::ProductCategory> categories() {
        return sync([](db::Session& s) { return s.categories().select({}, {}, QStringLiteral("rowid")); });
    }
};

TEST_F(PresetTest, ShopInFrenchHasItsCategoriesProductsAndFooter) {
    EXPECT_EQ(await(applyPreset(*db, QStringLiteral("shop"), QStringLiteral("fr"), QStringLiteral("dev-9"))), 29);
    const auto cats = categories();
    ASSERT_EQ(cats.size(), 5u);
    EXPECT_EQ(cats[0].name, QStringLiteral("Épicerie"));
    // Colours go by position: category i takes entry i of the seed palette.
    for (std::size_t i = 0; i < cats.size(); ++i) {
        EXPECT_EQ(cats[i].color, db::categoryColors::seedPalette[i]);
        EXPECT_EQ(cats[i].deviceId, QStringLiteral("dev-9"));
    }
    const auto list = products();
    ASSERT_EQ(list.size(), 29u);
    EXPECT_EQ(list[0].name, QStringLiteral("Lait 1 L"));
    EXPECT_EQ(list[0].price, 11000);
    EXPECT_EQ(list[0].categoryId, cats[0].id);
    EXPECT_EQ(list[28].name, QStringLiteral("Chewing-gum"));
    EXPECT_EQ(list[28].categoryId, cats[4].id);
    for (const auto& p : list) {
        EXPECT_TRUE(p.trackStock);
        EXPECT_EQ(p.taxRate, 0);
        EXPECT_EQ(p.deviceId, QStringLiteral("dev-9"));
    }
    // One audit row per product, hence the same 29; categories have to be logged under another
    // entity or not at all for this to hold.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'product' AND action = 'create'")), 29);
    EXPECT_EQ(count(QStringLiteral("dining_tables")), 0);
    EXPECT_EQ(count(QStringLiteral("stock_movements")), 0);
    EXPECT_EQ(setting(QStringLiteral("receipt_footer")), QStringLiteral("Merci de votre visite"));
}

TEST_F(PresetTest, RestaurantInArabicHasUntrackedProductsAndNamedTables) {
    EXPECT_EQ(await(applyPreset(*db, QStringLiteral("restaurant"), QStringLiteral("ar"), QStringLiteral("d"))), 21);
    EXPECT_EQ(categories().size(), 6u);
    const auto list = products();
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(list[0].name, QStringLiteral("قهوة"));
    for (const auto& p : list) EXPECT_FALSE(p.trackStock) << p.name.toStdString();
    const auto tables = sync([](db::Session& s) { return s.diningTables().select({}, {}, QStringLiteral("rowid")); });
    ASSERT_EQ(tables.size(), 10u);
    // Tables are numbered from 1 while the vector starts at 0, so number 10 is tables[9].
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(tables[n - 1].name, QStringLiteral("طاولة ") + QString::number(n));
    EXPECT_EQ(setting(QStringLiteral("receipt_footer")), QStringLiteral("شكرا على زيارتكم"));
}

TEST_F(PresetTest, LanguagesAndSharedPresets) {
    // Any code other than ar and fr takes the English names; tables are "T" + n.
    EXPECT_EQ(await(applyPreset(*db, QStringLiteral("restaurant"), QStringLiteral("de"), {})), 21);
    EXPECT_EQ(products()[0].name, QStringLiteral("Coffee"));
    EXPECT_EQ(sync([](db::Session& s) { return s.diningTables().select({}, {}, QStringLiteral("rowid")); })[9].name,
              QStringLiteral("T10"));
    // The footer does not fall back to English as the names do: "de" gets the same French text as
    // "fr".
    EXPECT_EQ(setting(QStringLiteral("receipt_footer")), QStringLiteral("Merci de votre visite"));
}

TEST_F(PresetTest, EveryPresetIsWellFormed) {
    const QStringList units{QStringLiteral("pcs"), QStringLiteral("kg"), QStringLiteral("m"), QStringLiteral("box")};
    EXPECT_EQ(presetsByProfile().size(), 16u);
    // Profile id to number of categories and number of products. Sixteen ids here, sixteen presets
    // above and the lookup of every preset id below together mean that both hold the same ids.
    const std::map<QString, std::pair<int, int>> sizes{
        {"shop", {5, 29}},      {"wholesale", {3, 11}}, {"distribution", {3, 11}}, {"pharmacy", {4, 14}},
        {"restaurant", {6, 21}}, {"workshop", {3, 14}},  {"clothing", {5, 11}},     {"bakery", {4, 10}},
        {"butcher", {4, 13}},   {"phones", {4, 9}},     {"hardware", {5, 12}},     {"cosmetics", {4, 9}},
        {"stationery", {4, 9}}, {"carparts", {5, 8}},   {"gym", {4, 8}},           {"salon", {4, 9}}};
    for (const auto& [id, preset] : presetsByProfile()) {
        SCOPED_TRACE(id.toStdString());
        // Stops here for an unknown id, because sizes.at() below would throw.
        ASSERT_TRUE(sizes.count(id));
        EXPECT_EQ(int(preset.categories.size()), sizes.at(id).first);
        EXPECT_EQ(int(preset.products.size()), sizes.at(id).second);
        for (const char* c : preset.categories) EXPECT_EQ(QString::fromUtf8(c).split('|').size(), 3);
        for (const char* p : preset.products) {
            // A product line has six pieces: three names, price, unit, and the index of its
            // category within the same preset.
            const QStringList pieces = QString::fromUtf8(p).split('|');
            ASSERT_EQ(pieces.size(), 6) << p;
            bool ok = false;
            EXPECT_GT(pieces[3].toLongLong(&ok), 0);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(units.contains(pieces[4])) << p;
            // Indexes start at 0: with the 5 categories of "shop" the highest allowed is 4, the
            // one Chewing-gum has above.
            EXPECT_LT(pieces[5].toInt(), int(preset.categories.size())) << p;
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(pieces[i].trimmed().isEmpty()) << p;
        }
        // The four comparisons form one condition, as ?: binds more loosely than ||.
        const int tax = id == "wholesale" || id == "distribution" || id == "hardware" || id == "carparts" ? 1900 : 0;
        EXPECT_EQ(preset.taxRate, tax);
        EXPECT_EQ(preset.tableCount, id == "restaurant" ? 10 : 0);
    }
}

TEST_F(PresetTest, ServicesAreUntrackedByProfileAndCategory) {
    await(applyPreset(*db, QStringLiteral("salon"), QStringLiteral("en"), {}));
    for (const auto& p : products()) {
        const bool product = p.name == QStringLiteral("Hair gel") || p.name == QStringLiteral("Shampoo");
        EXPECT_EQ(p.trackStock, product) << p.name.toStdString();
    }
    // The last piece, the category index, decides together with the profile: in "workshop"
    // category 0 is a service and 1 is not. For "phones" (4 categories) and "carparts" (5) the
    // index tested is the last one.
    EXPECT_TRUE(presetProductIsService("workshop", {"", "", "", "1", "pcs", "0"}));
    EXPECT_FALSE(presetProductIsService("workshop", {"", "", "", "1", "pcs", "1"}));
    EXPECT_TRUE(presetProductIsService("phones", {"", "", "", "1", "pcs", "3"}));
    EXPECT_TRUE(presetProductIsService("carparts", {"", "", "", "1", "pcs", "4"}));
    EXPECT_FALSE(presetProductIsService("shop", {"", "", "", "1", "pcs", "0"}));
}

TEST_F(PresetTest, ExistingFooterEvenEmptyIsKeptAndUnknownProfileWritesNothing) {
    await(db->setSetting(QStringLiteral("receipt_footer"), QString()));
    await(applyPreset(*db, QStringLiteral("stationery"), QStringLiteral("en"), {}));
    // The setting must exist and be empty. Had it been missing, the optional would hold no value
    // and would not equal QString().
    EXPECT_EQ(setting(QStringLiteral("receipt_footer")), QString());
    EXPECT_EQ(categories().size(), 4u);  // "Books" although no product is in it
    EXPECT_EQ(products().size(), 9u);
    EXPECT_EQ(await(applyPreset(*db, QStringLiteral("spaceport"), QStringLiteral("en"), {})), 0);
    EXPECT_EQ(products().size(), 9u);
}

}  // namespace
}  // namespace vantrel::test
