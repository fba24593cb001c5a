// The one product list of the open store: light records read once, shared by the till and the
// other screens.
#include <QTest>

#include "app/frame/frame_fixture.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/pos/till/till_product_model.h"

namespace vantrel::test {
namespace {

using ProductsListTest = FrameTest;

// The product row with only what the list carries (no picture, note, place, device, creation or
// deletion time, version).
db::Product listedPart(db::Product p) {
    // The parameter is a copy, so the caller's row stays whole while these fields go back to their
    // defaults. ListedProduct::toProduct() cannot fill them, and comparing it with an untouched
    // database row would fail. The picture is dropped here, but the list still tells whether there
    // is one through hasImage.
    p.createdAt = {};
    p.deletedAt = std::nullopt;
    p.deviceId = {};
    p.version = {};
    p.note = std::nullopt;
    p.location = std::nullopt;
    p.image = std::nullopt;
    return p;
}

// Four rows go in and two are expected: the deleted Cake and the row with the delivery sku must
// stay out. Bread is inserted before Apple, so a list in insertion order would fail the checks on
// first and second.
TEST_F(ProductsListTest, ListedProductsCarryTheirRowsValuesByName) {
    const QString category = await(db->table<db::CategoriesTable>().insertReturning(
                                       db::CategoriesCompanion::insert(QStringLiteral("Bakery"))))
                                 .id;
    auto products = db->table<db::ProductsTable>();
    // Bread's three prices and its cost all differ (150, 140, 130, 100), so two mixed-up columns
    // show in the comparison. Being inactive does not take it off the list.
    db::ProductsCompanion bread = db::ProductsCompanion::insert(QStringLiteral("Bread"));
    bread.barcode = std::optional<QString>(QStringLiteral("6130001"));
    bread.categoryId = std::optional<QString>(category);
    bread.unit = db::units::kg;
    bread.price = 150;
    bread.price2 = 140;
    bread.price3 = 130;
    bread.cost = 100;
    bread.taxRate = 1900;
    bread.minStock = 2000;
    bread.trackStock = false;
    bread.quick = true;
    bread.active = false;
    bread.note = std::optional<QString>(QStringLiteral("baked at dawn"));
    bread.location = std::optional<QString>(QStringLiteral("A1"));
    bread.image = std::optional<QString>(QStringLiteral("aGVsbG8="));
    const db::Product breadRow = await(products.insertReturning(bread));
    db::ProductsCompanion apple = db::ProductsCompanion::insert(QStringLiteral("Apple"));
    apple.sku = std::optional<QString>(QStringLiteral("A1"));
    const db::Product appleRow = await(products.insertReturning(apple));
    db::ProductsCompanion gone = db::ProductsCompanion::insert(QStringLiteral("Cake"));
    gone.deletedAt = std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
    await(products.insert(gone));
    db::ProductsCompanion delivery = db::ProductsCompanion::insert(QStringLiteral("Delivery"));
    delivery.sku = std::optional<QString>(db::deliveryProductSku);
    await(products.insert(delivery));

    auto& list = scope->products();
    ASSERT_TRUE(waitUntil([&] { return list.isLoaded() && list.value().size() == 2; }));
    const ListedProduct& first = list.value()[0];
    const ListedProduct& second = list.value()[1];
    EXPECT_EQ(first.name, QStringLiteral("Apple"));
    EXPECT_EQ(first.toProduct(), listedPart(appleRow));
    EXPECT_FALSE(first.hasImage);
    EXPECT_EQ(second.toProduct(), listedPart(breadRow));
    EXPECT_TRUE(second.hasImage);
    // The list keeps this time as whole seconds since the epoch, so the row's date is converted
    // before the two are compared.
    EXPECT_EQ(second.updatedAt, breadRow.updatedAt.toSecsSinceEpoch());
}

// The till shows the very rows the rest of the program holds, and follows them when they change.
TEST_F(ProductsListTest, TheTillSharesTheScopesList) {
    const QString tea = await(db->table<db::ProductsTable>().insertReturning(
                                  db::ProductsCompanion::insert(QStringLiteral("Tea"))))
                            .id;
    auto& list = scope->products();
    ASSERT_TRUE(waitUntil([&] { return list.isLoaded() && list.value().size() == 1; }));

    PosScreen till(scope.get());  // opened after another screen read the list: shown at once
    TillProductModel* model = till.productModel();
    // There is no wait before this check: the list is already loaded, so the model must have its
    // row by the time the screen is built.
    EXPECT_EQ(model->rowCount(), 1);
    // Addresses are compared, not contents: an equal copy of the rows would fail here.
    EXPECT_EQ(&model->allProducts().rows(), &list.value().rows());

    // Only the price is set, so the update writes that one column; the name read at the end is
    // still Tea.
    db::ProductsCompanion price;
    price.price = 250;
    await(db->table<db::ProductsTable>().update(price, QStringLiteral("\"id\" = ?"), {tea}));
    // The change reaches the model later, through the list. The row count is tested first so that
    // productAt(0) is not asked of an empty model.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1 && model->productAt(0).price == 250; }));
    // Checked again after the change, since a reload may put new rows in place of the old ones and
    // both sides must then hold the same new ones.
    EXPECT_EQ(&model->allProducts().rows(), &list.value().rows());
    const db::Product* whole = model->findProduct(tea);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->price, 250);
    EXPECT_EQ(whole->name, QStringLiteral("Tea"));
}

}  // namespace
}  // namespace vantrel::test
