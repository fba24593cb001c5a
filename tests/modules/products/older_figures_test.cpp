// A price or a cost an older PC left past what a product's form takes (as its bulk change or its
// landing costs did) keeps the product usable: its form, opened from the products' list, saves other
// changes and keeps the figure, saying so under its field; the figure may come down, never go up;
// a bulk change that lowers prices runs.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/amount_said.h"
#include "app/widgets/money_field.h"
#include "modules/products/product_list_model.h"
#include "modules/products/product_row_delegate.h"
#include "modules/products/products_fixture.h"
#include "modules/products/products_screen.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class OlderFigures : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        signInAs("owner");
    }
    void TearDown() override {
        screen.reset();
        CatalogueTest::TearDown();
    }
    // A product whose price and cost an older PC set past the form's bound.
    db::Product pricedByAnOlderPc(const QString& name, int64_t price, int64_t cost) {
        const db::Product p = productWith(name, 1000, std::nullopt);
        await(db->run([&](db::Session& s) {
            return s.execute(QStringLiteral("UPDATE products SET price = ?, cost = ? WHERE id = ?"), {price, cost, p.id});
        }));
        return p;
    }
    void openScreen() {
        screen = std::make_unique<ProductsScreen>(scope.get());
        screen->resize(1280, 720);
        screen->show();
        QApplication::processEvents();
    }
    // The product's form, opened by a click on its row as the owner does.
    ProductForm* openFormOf(const QString& name) {
        EXPECT_TRUE(waitUntil([&] {
            for (int r = 0; r < screen->model()->rowCount(); ++r)
                if (screen->model()->productAt(r).name == name) return true;
            return false;
        }));
        for (int r = 0; r < screen->model()->rowCount(); ++r) {
            if (screen->model()->productAt(r).name != name) continue;
            const QRect rect = screen->listView()->visualRect(screen->model()->index(r));
            QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, rect.center());
        }
        ProductForm* form = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (form = openForm()) != nullptr; }));
        QApplication::processEvents();
        return form;
    }
    static QString noteUnder(ProductForm* form, const char* field) {
        auto* note = form->findChild<QLabel*>(QString::fromLatin1(field) + QStringLiteral("Kept"));
        return note && note->isVisibleTo(form) ? note->text() : QString();
    }
    static void typeKeys(MoneyField* field, const QString& text) {
        field->edit()->setFocus();
        field->edit()->selectAll();
        keysAsPerson(field->edit(), text);
    }
    bool formClosed() {
        return waitUntil([&] { return openForm() == nullptr; });
    }

    std::unique_ptr<ProductsScreen> screen;
};

// Fault: a product priced 105 000 000 DA by an older PC's bulk change opened with "Value too
// large…" under its price, and Save was refused even when only its name changed. The form opens
// without it, says the figure is kept from before under the price and the cost, saves the new name
// with the figures as they were; a price raised past what it held is refused, one lowered is saved.
TEST_F(OlderFigures, AProductFormKeepsAFigureAnOlderPcStoredAndSavesOtherChanges) {
    pricedByAnOlderPc(QStringLiteral("Coffee 250g"), 105'000'000'00, 104'000'000'00);
    ASSERT_TRUE(listed(1));
    openScreen();
    ProductForm* form = openFormOf(QStringLiteral("Coffee 250g"));
    ASSERT_TRUE(form);
    // Each names its field: the two stand one under the other across the line they share.
    const auto kept = [&](const char* field) {
        return QStringLiteral("“%1” kept from before: above the %2 this field takes, it can be lowered, not raised.")
            .arg(QString::fromUtf8(field), amountSaid("100 000 000"));
    };
    EXPECT_EQ(form->priceField()->errorText(), "");
    EXPECT_EQ(form->costField()->errorText(), "");
    EXPECT_EQ(noteUnder(form, "productPrice"), kept("Selling price"));
    EXPECT_EQ(noteUnder(form, "productCost"), kept("Purchase cost"));
    EXPECT_EQ(noteUnder(form, "productPrice2"), "");

    form->nameField()->setFocus();
    form->nameField()->end(false);
    keysAsPerson(form->nameField(), QStringLiteral(" bio"));
    form->saveButton()->click();
    ASSERT_TRUE(formClosed());
    EXPECT_EQ(sqlite("SELECT name || '|' || price || '|' || cost FROM products"), "Coffee 250g bio|10500000000|10400000000");

    form = openFormOf(QStringLiteral("Coffee 250g bio"));
    ASSERT_TRUE(form);
    typeKeys(form->priceField(), QStringLiteral("105000001"));
    EXPECT_EQ(form->priceField()->errorText(),
              QStringLiteral("Value too large for \u201cSelling price\u201d: at most\u00a0%1.").arg(amountSaid("105 000 000")));
    form->saveButton()->click();
    QTest::qWait(100);
    ASSERT_EQ(openForm(), form);
    EXPECT_EQ(sqlite("SELECT price FROM products"), "10500000000");

    typeKeys(form->priceField(), QStringLiteral("104500000"));
    EXPECT_EQ(form->priceField()->errorText(), "");
    EXPECT_EQ(noteUnder(form, "productPrice"), kept("Selling price"));
    form->saveButton()->click();
    ASSERT_TRUE(formClosed());
    EXPECT_EQ(sqlite("SELECT price || '|' || cost FROM products"), "10450000000|10400000000");

    // Within the bound again, the words go and the field takes its bound back.
    form = openFormOf(QStringLiteral("Coffee 250g bio"));
    ASSERT_TRUE(form);
    typeKeys(form->priceField(), QStringLiteral("95000000"));
    EXPECT_EQ(noteUnder(form, "productPrice"), "");
    form->saveButton()->click();
    ASSERT_TRUE(formClosed());
    form = openFormOf(QStringLiteral("Coffee 250g bio"));
    ASSERT_TRUE(form);
    typeKeys(form->priceField(), QStringLiteral("100000001"));
    EXPECT_EQ(form->priceField()->errorText(),
              QStringLiteral("Value too large for \u201cSelling price\u201d: at most\u00a0%1.").arg(amountSaid("100 000 000")));
}

// Fault: "Change prices in bulk" with −10 % was refused whole ("This change would price “Coffee
// 250g” at 475 200 470,45 DA…") for a product an older PC priced past the bound, though it only
// lowers prices. Now it runs: every price comes down, that one too.
TEST_F(OlderFigures, ABulkChangeThatLowersPricesRunsOverAPriceAnOlderPcStored) {
    pricedByAnOlderPc(QStringLiteral("Coffee 250g"), 528'000'522'72, 0);
    platform.advance(60);
    productWith("Honey jar", 90000, std::nullopt);
    ASSERT_TRUE(listed(2));
    openScreen();
    screen->runMenu("bulk");
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("bulkPriceDialog")) != nullptr; }));
    auto* percent = d->findChild<QLineEdit*>("bulkPercent");
    percent->setFocus();
    keysAsPerson(percent, QStringLiteral("-10"));
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialogNamed("bulkPriceDialog") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        return sqlite("SELECT group_concat(price, '|') FROM (SELECT price FROM products ORDER BY created_at)") ==
               "47520047045|81000";
    }));
    EXPECT_EQ(sqlite("SELECT count(*) FROM price_history"), "2");
}

}  // namespace
}  // namespace vantrel::test
