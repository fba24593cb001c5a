/*
 * Checks which products a query shows, which rows repaint when stock or products change, and which
 * pictures are fetched. The filter is tested alone over a vector and then through
 * TillProductModel, which keeps products, stock levels and the query between calls. Signal spies
 * count dataChanged and modelReset, so a needless repaint fails a test just as a missed one does.
 * The picture test shows a real ProductArea over the model, since painting is what asks for
 * pictures.
 */
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_product_model.h"

namespace vantrel {
namespace {

ListedProduct product(const QString& id, const QString& name, const QString& barcode = {}, bool active = true,
                      bool track = true, bool image = false) {
    ListedProduct p;
    p.id = id;
    p.name = name;
    // An empty barcode is not assigned, so the member keeps its default.
    if (!barcode.isEmpty()) p.barcode = barcode;
    p.active = active;
    p.trackStock = track;
    p.unit = QStringLiteral("pcs");
    p.hasImage = image;
    return p;
}

ListedProducts listOf(std::vector<ListedProduct> rows) { return ListedProducts(std::move(rows)); }

QStringList shownIds(const TillProductModel& m) {
    QStringList out;
    for (const ListedProduct* p : m.shownProducts()) out << p->id;
    return out;
}

TEST(TillProductFilter, ActiveProductsByLowerCaseNameOrBarcodeAsStored) {
    // Product 3 matches "cola" by name but is inactive, so no query may return it.
    const std::vector<ListedProduct> list{product("1", "Coca Cola"), product("2", "Pepsi Cola", "613ABC"),
                                          product("3", "Cola light", {}, /*active*/ false),
                                          product("4", "Lait", "6130001")};
    struct Case {
        QString query;
        QStringList ids;
    } cases[] = {
        {"", {"1", "2", "4"}},  {"COLA", {"1", "2"}}, {"613", {"2", "4"}},
        {"abc", {}},            // the barcode is compared as stored: "613ABC" does not contain "abc"
        {"lait", {"4"}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        // The filter returns positions in the list, not products, so each one is looked up again
        // for its id.
        for (int i : filteredProducts(list, c.query)) ids << list[static_cast<size_t>(i)].id;
        EXPECT_EQ(ids, c.ids) << c.query.toStdString();
    }
}

TEST(TillProductFilter, NarrowingWhileTypingGivesTheSameRowsAsAFreshFilter) {
    TillProductModel model;
    model.setProducts(listOf({product("1", "Coca Cola"), product("2", "Pepsi Cola"), product("3", "Cornflakes"),
                              product("4", "Chocolat")}));
    // The queries grow and then shrink. "col" drops Cornflakes and the later "c" must bring it
    // back, which a model that only narrowed its previous rows would fail to do.
    for (const QString q : {"c", "co", "col", "cola", "col", "c", "", "ch"}) {
        model.setQuery(q);
        QStringList fresh;
        for (int i : filteredProducts(model.allProducts().rows(), q)) fresh << model.allProducts()[static_cast<size_t>(i)].id;
        EXPECT_EQ(shownIds(model), fresh) << q.toStdString();
    }
}

TEST(TillProductModel, OnlyChangedRowsRepaint) {
    TillProductModel model;
    model.setProducts(listOf({product("a", "A"), product("b", "B"), product("c", "C", {}, true, /*track*/ false)}));
    model.setStock({{"a", 1000}, {"b", 2000}, {"c", 5}});
    // The spies start after the first levels are set, so those signals are not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // a repeats its level and b falls from 2000 to 1000, so row 1 alone is due a signal.
    model.setStock({{"a", 1000}, {"b", 1000}, {"c", 4}});  // c draws no stock line
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    changed.clear();
    std::vector<ListedProduct> moved{product("a", "A"), product("b", "B"), product("c", "C", {}, true, false)};
    moved[2].price = 500;
    model.setProducts(listOf(moved));  // same places: one row updated, no reset
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 2);
    // Going from three products to one changes the places of the rows, so a reset is expected here
    // instead of row updates.
    model.setProducts(listOf({product("b", "B")}));
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(shownIds(model), QStringList{"b"});
}

// A level that changed while its tile was filtered out, and changed back after, still repaints.
TEST(TillProductModel, ALevelChangedWhileHiddenRepaintsWhenItChangesBack) {
    TillProductModel model;
    model.setProducts(listOf({product("a", "Apple"), product("b", "Bread")}));
    model.setStock({{"a", 1000}, {"b", 1000}});
    model.setQuery(QStringLiteral("bread"));
    model.setStock({{"a", 2000}, {"b", 1000}});  // a is hidden
    model.setQuery(QString());                   // a shows 2000 again
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Only a differs, 2000 back to 1000. Had the model skipped the hidden change, it would still
    // hold 1000 for a and see nothing to repaint.
    model.setStock({{"a", 1000}, {"b", 1000}});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
}

// Pictures come by id for the tiles that are painted, once each.
TEST(TillProductModel, FirstFrameFetchesOnlyTheVisibleTilesPictures) {
    std::vector<ListedProduct> list;
    // The names are padded to four digits, so they sort in number order, with "P 0000" first and
    // "P 1999" last.
    for (int i = 0; i < 2000; ++i) list.push_back(product(QString::number(i), QStringLiteral("P %1").arg(i, 4, 10, QLatin1Char('0')), {}, true, true, true));
    TillProductModel model;
    QStringList asked;
    // The future is ready at once, so the test waits on painting and not on a loader.
    model.setPictureFetcher([&asked](const QString& id, int side) {
        asked << id;
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::red);
        return QtFuture::makeReadyFuture(std::optional<QImage>(image));
    });
    model.setProducts(listOf(list));
    ProductArea area(&model);
    area.resize(800, 600);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QTest::qWait(50);
    const int columns = area.columns();
    // The division drops a part row; the 2 added leaves room for rows cut off by the edges of the
    // view.
    const int rows = 600 / (116 + kTileGap) + 2;
    EXPECT_GT(asked.size(), 0);
    EXPECT_LE(asked.size(), columns * rows);
    EXPECT_EQ(asked.size(), QSet<QString>(asked.begin(), asked.end()).size());  // each once
    EXPECT_EQ(model.pictureFetches(), asked.size());
    EXPECT_TRUE(asked.contains("0"));
    EXPECT_FALSE(asked.contains("1999"));
}

TEST(TileStyles, ColumnsFollowTheWidth) {
    EXPECT_EQ(tileColumns(1000, 190), 5);  // 1000 / 200 rounded up
    // One pixel more gives 1001 / 200 = 5.005, which rounds up to a sixth column.
    EXPECT_EQ(tileColumns(1001, 190), 6);
    EXPECT_EQ(tileColumns(50, 190), 1);
    EXPECT_EQ(tileStyleFromKey("photos"), TileStyle::Photos);
    // An unknown key falls back to Cards.
    EXPECT_EQ(tileStyleFromKey("bogus"), TileStyle::Cards);
}

}  // namespace
}  // namespace vantrel
