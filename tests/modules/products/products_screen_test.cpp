#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSemaphore>
#include <gtest/gtest.h>

#include "app/theme/apply_theme.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/money_field.h"
#include "core/money/money_text.h"
#include "modules/products/product_import_dialog.h"
#include "modules/products/product_list_model.h"
#include "modules/products/product_row_delegate.h"
#include "modules/products/products_fixture.h"
#include "modules/products/products_screen.h"
#include "l10n/pos_texts.h"
#include "support/painted_text.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class ProductsScreenTest : public CatalogueTest {
protected:
    void openScreen(int width = 1280, int height = 720) {
        screen = std::make_unique<ProductsScreen>(scope.get());
        screen->resize(width, height);
        screen->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        screen.reset();
        CatalogueTest::TearDown();
    }
    QStringList names() const {
        QStringList out;
        for (const ListedProduct* p : screen->model()->shownProducts()) out << p->name;
        return out;
    }
    QPushButton* chip(const QString& text) const {
        for (QPushButton* c : screen->chips())
            if (c->text() == text) return c;
        return nullptr;
    }
    // Clicks the row of `name`, on the adjust button or on the row itself.
    void clickRow(const QString& name, bool adjust) {
        for (int r = 0; r < screen->model()->rowCount(); ++r) {
            if (screen->model()->productAt(r).name != name) continue;
            const QRect rect = screen->listView()->visualRect(screen->model()->index(r));
            const QPoint at = adjust ? ProductRowDelegate::adjustRect(rect, screen->listView()->layoutDirection()).center()
                                     : rect.center();
            QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }

    std::unique_ptr<ProductsScreen> screen;
};

// The search lowers the text and matches names in lower case, and barcodes as stored; a chosen
// category narrows the search; the pills follow the threshold.
TEST_F(ProductsScreenTest, SearchChipsAndStockPills) {
    const auto drinks = category("Drinks");
    productWith("Sugar Abc", 10000, std::nullopt, 5000, true, 5000);
    productWith("Cola", 15000, QStringLiteral("xabcx"), 5001, true, 5000, drinks.id);
    productWith("Upper", 2000, QStringLiteral("ABC99"), 0, false);
    ASSERT_TRUE(listed(3));
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->model()->rowCount() == 3; }));
    EXPECT_EQ(screen->titleLabel()->text(), "Products");
    EXPECT_EQ(screen->newButton()->text(), "New product");
    QStringList menu;
    for (QAction* a : screen->menu()->actions()) menu << a->objectName() + "=" + a->text();
    EXPECT_EQ(menu, (QStringList{"import=Import from Excel", "template=Download the template",
                                 "bulk=Change prices in bulk", "labels=Print barcode labels"}));

    QTest::keyClicks(screen->searchField(), "ABC");
    EXPECT_EQ(names(), (QStringList{"Cola", "Sugar Abc"}));
    ASSERT_TRUE(chip("Drinks"));
    chip("Drinks")->click();
    EXPECT_EQ(names(), QStringList{"Cola"});
    EXPECT_TRUE(chip("Drinks")->isChecked());
    EXPECT_FALSE(chip("Categories")->isChecked());
    screen->searchField()->clear();
    EXPECT_EQ(names(), QStringList{"Cola"});
    chip("Categories")->click();
    EXPECT_EQ(names(), (QStringList{"Cola", "Sugar Abc", "Upper"}));

    // Pills: at the threshold danger, above it ok, untracked none.
    ASSERT_TRUE(waitUntil([&] { return screen->delegate()->row(0).pill == QString("5,001 pcs") ||
                                       screen->delegate()->row(0).pill.has_value(); }));
    const auto cola = screen->delegate()->row(0);
    const auto sugar = screen->delegate()->row(1);
    const auto upper = screen->delegate()->row(2);
    ASSERT_TRUE(cola.pill && sugar.pill);
    EXPECT_TRUE(waitUntil([&] { return !screen->delegate()->row(0).low && screen->delegate()->row(1).low; }));
    EXPECT_EQ(*screen->delegate()->row(1).pill, qtyInText(5000) + " pcs");
    EXPECT_FALSE(upper.pill.has_value());
    EXPECT_EQ(cola.barcode, QString("xabcx"));

    QTest::keyClicks(screen->searchField(), "nothing like it");
    EXPECT_TRUE(screen->showsEmptyState());
    EXPECT_EQ(screen->emptyState()->text(), "No products yet. Add the first one.");
}

// Ctrl+N opens a new product's form, F1 puts the keys in the search.
TEST_F(ProductsScreenTest, KeysOpenTheFormAndFocusTheSearch) {
    openScreen();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    QTest::keyClick(screen->windowHandle(), Qt::Key_F1);
    EXPECT_TRUE(waitUntil([&] { return screen->searchField()->hasFocus(); }));
    QTest::keyClick(screen->windowHandle(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return openForm() != nullptr; }));
    EXPECT_FALSE(openForm()->editing());
}

TEST_F(ProductsScreenTest, TheAdjustButtonSetsTheCountedLevel) {
    signInAs("owner");
    productWith("Cola", 15000, std::nullopt, 12000);
    productWith("Untracked", 100, std::nullopt, 0, false);
    ASSERT_TRUE(listed(2));
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->model()->stockOf(screen->model()->productAt(0).id) == 12000; }));
    const QString id = screen->model()->productAt(0).id;
    // 12 → 12 writes nothing but still says so.
    clickRow("Cola", true);
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("adjustStockDialog")) != nullptr; }));
    auto* field = d->findChild<QLineEdit*>("countedQty");
    EXPECT_EQ(field->text(), formatQty(12000));
    d->accept();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Stock adjusted"; }));
    EXPECT_EQ(count("SELECT count(*) AS n FROM stock_movements WHERE kind = 'adjust'"), 0);
    clickRow("Cola", true);
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("adjustStockDialog")) != nullptr; }));
    d->findChild<QLineEdit*>("countedQty")->setText("0");
    d->accept();
    ASSERT_TRUE(waitUntil([&] { return count("SELECT count(*) AS n FROM stock_movements WHERE kind = 'adjust'") == 1; }));
    EXPECT_EQ(sqlite("SELECT qty FROM stock_movements WHERE kind = 'adjust'"), "-12000");
    // An untracked row opens the form instead.
    clickRow("Untracked", true);
    ASSERT_TRUE(waitUntil([&] { return openForm() != nullptr; }));
    EXPECT_EQ(openForm()->nameField()->text(), "Untracked");
}

// Fault: the count's field dropped the minus sign: "-3" showed "3" and Save set the stock to +3
// with "Stock adjusted", and a product already below 0 opened at its level without the sign, so
// Save alone turned it positive. A count takes its sign: a shop sells what it has not yet
// recorded as received.
TEST_F(ProductsScreenTest, ACountBelowZeroKeepsItsSign) {
    signInAs("owner");
    productWith("Cola", 15000, std::nullopt, 12000);
    ASSERT_TRUE(listed(1));
    openScreen();
    const auto stockIs = [&](int64_t level) {
        return waitUntil([&] { return screen->model()->stockOf(screen->model()->productAt(0).id) == level; });
    };
    ASSERT_TRUE(stockIs(12000));
    clickRow("Cola", true);
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("adjustStockDialog")) != nullptr; }));
    auto* field = d->findChild<QLineEdit*>("countedQty");
    field->selectAll();
    QTest::keyClicks(field, "-3");
    EXPECT_EQ(field->text(), "-3");
    EXPECT_EQ(d->findChild<MoneyField*>()->errorText(), "");
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Stock adjusted"; }));
    EXPECT_EQ(sqlite("SELECT qty FROM stock_movements WHERE kind = 'adjust'"), "-15000");
    ASSERT_TRUE(stockIs(-3000));
    // Opened again, the level shows with its sign, and Save alone changes nothing.
    clickRow("Cola", true);
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("adjustStockDialog")) != nullptr; }));
    EXPECT_EQ(d->findChild<QLineEdit*>("countedQty")->text(), "-3");
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialogNamed("adjustStockDialog") == nullptr; }));
    QTest::qWait(100);
    EXPECT_EQ(count("SELECT count(*) AS n FROM stock_movements WHERE kind = 'adjust'"), 1);
    EXPECT_EQ(await(scope->shopService().stockOf(screen->model()->productAt(0).id)), -3000);
}

// Fault: Products ▸ a row's "Adjust stock", the field selected, a scan of 6130000000024 said
// "Stock adjusted": the store held an adjust movement of 6 130 000 000 018 000 and Sugar showed
// "6 130 000 000 024 pcs". The scan now says it looks like a barcode and the dialog stays open; a
// count typed by hand beyond what a shop holds is refused too; typed by hand, a count is saved.
// The products are in before their levels when the screen opens over a busy store's worker: until
// the levels are read, a tracked product shows none and its count does not open. Fault: each
// showed "0 pcs" in red, and "Adjust stock" opened on 0, which Save would have stored as the count.
TEST_F(ProductsScreenTest, NoLevelIsShownOrCountedBeforeTheLevelsAreRead) {
    signInAs("owner");
    productWith("Sugar", 15000, std::nullopt, 6000);
    ASSERT_TRUE(listed(1));
    auto release = std::make_shared<QSemaphore>();
    const QFuture<int> held = db->run([release](db::Session&) {
        release->acquire();
        return 0;
    });
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->model()->rowCount() == 1; }));
    QTest::qWait(100);
    EXPECT_FALSE(screen->model()->stockKnown());
    clickRow("Sugar", true);
    QTest::qWait(100);
    EXPECT_EQ(dialogNamed("adjustStockDialog"), nullptr);
    release->release();
    ASSERT_TRUE(waitUntil([&] { return screen->model()->stockKnown(); }));
    EXPECT_EQ(screen->model()->stockOf(screen->model()->productAt(0).id), 6000);
    clickRow("Sugar", true);
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("adjustStockDialog")) != nullptr; }));
    EXPECT_EQ(d->findChild<QLineEdit*>("countedQty")->text(), "6");
    d->reject();
}

TEST_F(ProductsScreenTest, AScanIntoTheCountIsNeverSavedAsTheStock) {
    signInAs("owner");
    productWith("Sugar", 15000, std::nullopt, 6000);
    ASSERT_TRUE(listed(1));
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->model()->stockOf(screen->model()->productAt(0).id) == 6000; }));
    clickRow("Sugar", true);
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("adjustStockDialog")) != nullptr; }));
    auto* field = d->findChild<QLineEdit*>("countedQty");
    auto* count = d->findChild<MoneyField*>();
    field->setFocus();
    field->selectAll();
    typeAsScanner(field, "6130000000024");
    QTest::qWait(50);
    EXPECT_EQ(dialogNamed("adjustStockDialog"), d);
    EXPECT_EQ(count->errorText(), "This looks like a scanned barcode, not a quantity. Type the quantity.");
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    drain(*db);
    EXPECT_EQ(dialogNamed("adjustStockDialog"), d);
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM stock_movements WHERE kind = 'adjust'"), "0");
    field->selectAll();
    typeAsPerson(field, "2000000");
    drain(*db);
    EXPECT_EQ(dialogNamed("adjustStockDialog"), d);
    EXPECT_EQ(withoutBidiMarks(count->errorText()), "Value too large for “Actual quantity now”: at most 1 000 000.");
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM stock_movements WHERE kind = 'adjust'"), "0");
    field->selectAll();
    typeAsPerson(field, "25");
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Stock adjusted"; }));
    EXPECT_EQ(sqlite("SELECT qty FROM stock_movements WHERE kind = 'adjust'"), "19000");
}

// Fault: in Arabic a stock below 0 showed "3- قطعة", the minus on the wrong side of its digits,
// where amounts of money keep their sign before them. The count's pill now reads "-3" as money's
// sign reads, in every language.
TEST_F(ProductsScreenTest, ACountBelowZeroShowsItsSignBeforeItsDigitsInArabic) {
    productWith("Cola", 15000, std::nullopt, -3000);
    ASSERT_TRUE(listed(1));
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->model()->stockOf(screen->model()->productAt(0).id) == -3000; }));
    for (const Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        useLook(lang);
        const QModelIndex index = screen->model()->index(0);
        QStyleOptionViewItem option;
        option.initFrom(screen->listView());
        option.direction = screen->listView()->layoutDirection();
        option.font = screen->listView()->font();
        option.rect = QRect(QPoint(0, 0), QSize(900, screen->delegate()->sizeHint(option, index).height()));
        PaintedTextDevice device(option.rect.size());
        QPainter p(&device);
        screen->delegate()->paint(&p, option, index);
        p.end();
        EXPECT_EQ(option.direction == Qt::RightToLeft, lang == Lang::Ar);
        EXPECT_TRUE(device.readsLeftToRight(QStringLiteral("-"), QStringLiteral("3")));
        EXPECT_TRUE(screen->delegate()->row(0).pill->contains(unitLabel(L(lang), QStringLiteral("pcs"))));
    }
    useLook(Lang::En);
}

TEST_F(ProductsScreenTest, BulkChangeRoundsAndWritesHistoryAndAudit) {
    signInAs("owner");
    productWith("Cola", 123456, std::nullopt);
    ASSERT_TRUE(listed(1));
    openScreen();
    screen->runMenu("bulk");
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("bulkPriceDialog")) != nullptr; }));
    d->findChild<QLineEdit*>("bulkPercent")->setText("10");
    auto* rounding = d->findChild<QComboBox*>("bulkRounding");
    rounding->setCurrentIndex(rounding->findText("10 DA"));
    d->accept();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "\u20661\u2069 price changed"; }));
    EXPECT_EQ(sqlite("SELECT price FROM products"), "136000");
    EXPECT_EQ(sqlite("SELECT count(*) FROM price_history"), "1");
    EXPECT_EQ(sqlite("SELECT old_price || '>' || new_price || '|' || device_id || '|' FROM price_history"),
              "123456>136000||");
    EXPECT_EQ(sqlite("SELECT count(*) FROM audit_log WHERE action = 'update'"), "1");

    // A percentage of 0, or Cancel, writes nothing.
    screen->runMenu("bulk");
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("bulkPriceDialog")) != nullptr; }));
    d->findChild<QLineEdit*>("bulkPercent")->setText("0");
    d->accept();
    QTest::qWait(100);
    EXPECT_EQ(sqlite("SELECT count(*) FROM price_history"), "1");
}

// Fault: a change that could not be read ("12a4", blank) closed the dialog without a word and
// changed nothing, and one no price could take was refused by a toast after it closed. Either is
// now said under the field, the dialog stays open, and the change typed next is made.
TEST_F(ProductsScreenTest, ABulkChangeThatCannotBeReadIsSaidUnderTheField) {
    signInAs("owner");
    productWith("Cola", 10000, std::nullopt);
    ASSERT_TRUE(listed(1));
    openScreen();
    screen->runMenu("bulk");
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("bulkPriceDialog")) != nullptr; }));
    auto* percent = d->findChild<QLineEdit*>("bulkPercent");
    QLabel* error = nullptr;
    const std::pair<const char*, const char*> refused[] = {
        {"12a4", "Enter a valid number"},  {"abc", "Enter a valid number"},
        {"", "Enter a valid number"},      {"1,2,3", "Enter a valid number"},
        {"1e1", "Enter a valid number"},   {"5 %%", "Enter a valid number"},
        {"99999999999", "The percentage is out of range."},
    };
    for (const auto& [typed, words] : refused) {
        percent->clear();
        QTest::keyClicks(percent, QString::fromUtf8(typed));
        QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
        QTest::qWait(50);
        ASSERT_EQ(dialogNamed("bulkPriceDialog"), d) << typed;
        error = d->findChild<QLabel*>("bulkPercentError");
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->isVisible()) << typed;
        EXPECT_EQ(error->text(), QString::fromUtf8(words)) << typed;
        EXPECT_EQ(d->focusWidget(), percent) << typed;
    }
    drain(*db);  // a write asked for by mistake would be done by now
    EXPECT_EQ(sqlite("SELECT price FROM products"), "10000");
    // The next key takes the words away; a readable change closes the dialog and is made, its
    // decimals kept.
    percent->clear();
    EXPECT_FALSE(error->isVisible());
    QTest::keyClicks(percent, "-2,5 %");
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "\u20661\u2069 price changed"; }));
    EXPECT_EQ(dialogNamed("bulkPriceDialog"), nullptr);
    EXPECT_EQ(sqlite("SELECT price FROM products"), "9750");
}

// Fault: 99999999 typed for a percentage changed 2 prices to 900 000 891 DA and 480 000 475,20 DA,
// prices the product form itself then refused to save. A change that would price any product
// beyond what its form takes is refused with words naming it, the dialog stays open and no price
// changes; a change that fits is made from the same dialog.
TEST_F(ProductsScreenTest, ABulkChangeNoProductFormTakesIsRefusedAndNothingChanges) {
    signInAs("owner");
    productWith("Honey jar", 90000, std::nullopt);
    platform.advance(60);
    productWith("Coffee", 48000, std::nullopt);
    ASSERT_TRUE(listed(2));
    openScreen();
    screen->runMenu("bulk");
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("bulkPriceDialog")) != nullptr; }));
    auto* percent = d->findChild<QLineEdit*>("bulkPercent");
    QTest::keyClicks(percent, "99999999");
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    QLabel* error = nullptr;
    // Either the dialog closed (the change was made) or its words came.
    ASSERT_TRUE(waitUntil([&] {
        return dialogNamed("bulkPriceDialog") != d ||
               ((error = d->findChild<QLabel*>("bulkPercentError")) && error->isVisible());
    }));
    ASSERT_EQ(dialogNamed("bulkPriceDialog"), d) << "closed";
    EXPECT_EQ(error->text(), QString::fromUtf8("This change would price \u201c\u2066Honey jar\u2069\u201d at \u2066900\u00a0000\u00a0891\u00a0DA\u2069: "
                                               "a price is at most \u2066100\u00a0000\u00a0000\u00a0DA\u2069. Nothing was changed."));
    EXPECT_EQ(toastText(), "");
    drain(*db);
    EXPECT_EQ(sqlite("SELECT group_concat(price, '|') FROM (SELECT price FROM products ORDER BY created_at)"), "90000|48000");
    EXPECT_EQ(sqlite("SELECT count(*) FROM price_history"), "0");
    EXPECT_EQ(sqlite("SELECT count(*) FROM audit_log WHERE action = 'update'"), "0");
    // Confirm again on the same change says it again and changes nothing.
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(dialogNamed("bulkPriceDialog"), d);

    // A change that fits: the words go at the first key, and the change is made.
    percent->clear();
    EXPECT_FALSE(error->isVisible());
    QTest::keyClicks(percent, "10");
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "\u20662\u2069 prices changed"; }));
    EXPECT_EQ(dialogNamed("bulkPriceDialog"), nullptr);
    EXPECT_EQ(sqlite("SELECT group_concat(price, '|') FROM (SELECT price FROM products ORDER BY created_at)"), "99000|52800");
}

TEST_F(ProductsScreenTest, LabelsOfTheListedProductsOnly) {
    productWith("Apple", 100, std::nullopt);
    productWith("Banana", 100, std::nullopt);
    productWith("Cherry", 100, QStringLiteral("6130000000011"));
    ASSERT_TRUE(listed(3));
    openScreen();
    QTest::keyClicks(screen->searchField(), "an");
    screen->runMenu("labels");
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("labelsDialog")) != nullptr; }));
    EXPECT_EQ(d->findChild<QLabel*>("labelsCount")->text(), "no items");
    EXPECT_EQ(d->findChild<QPushButton*>("labelsAssign")->text(), "Give a barcode to products that have none (1)");
}

// Screenshots of the screen, the form and the import dialog, in Arabic and French.
TEST_F(ProductsScreenTest, ScreenshotsInArabicAndFrench) {
    const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR");
    const auto drinks = category("Boissons");
    category("Épicerie");
    productWith("Sucre blanc en morceaux, boîte de 1 kg", 18000, QStringLiteral("6130000000011"), 12000, true, 2000);
    productWith("حليب كامل الدسم 1 لتر", 12000, QStringLiteral("6130000000028"), 1000, true, 5000, drinks.id);
    productWith("Service", 50000, std::nullopt, 0, false);
    ASSERT_TRUE(listed(3));
    QTemporaryDir tmp;
    const QString csvPath = tmp.filePath(QStringLiteral("produits.csv"));
    {
        QFile f(csvPath);
        f.open(QIODevice::WriteOnly);
        f.write("Désignation;Code;Prix de vente;;Quantité;Catégorie\nLait;6130000000035;120;;24;Boissons\n"
                "Sucre;;95,50;;;Épicerie\n");
    }
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        openScreen();
        ASSERT_TRUE(waitUntil([&] { return screen->model()->rowCount() == 3; }));
        // The "New product" button stands at the end side of the line.
        const QRect button = screen->newButton()->geometry();
        EXPECT_EQ(button.center().x() < screen->width() / 2, lang == Lang::Ar);
        if (!dir.isEmpty()) {
            QTest::qWait(300);
            screen->grab().save(QString::fromUtf8(dir) + QStringLiteral("/products_%1.png").arg(langCode(lang)));
        }
        screen->openRow(0);
        ASSERT_TRUE(waitUntil([&] { return openForm() != nullptr && openForm()->extrasLoaded(); }));
        if (!dir.isEmpty()) {
            QTest::qWait(300);
            openForm()->window()->grab().save(QString::fromUtf8(dir) + QStringLiteral("/product_form_%1.png").arg(langCode(lang)));
        }
        closeAllDialogs();
        files->openAnswer = csvPath;
        screen->runMenu("import");
        ImportDialog* import = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (import = dialogNamed<ImportDialog>("importDialog")) != nullptr; }));
        EXPECT_EQ(import->rowsLabel()->text(), rowsFoundText(L(lang), 2));
        if (!dir.isEmpty()) {
            QTest::qWait(300);
            import->grab().save(QString::fromUtf8(dir) + QStringLiteral("/product_import_%1.png").arg(langCode(lang)));
        }
        closeAllDialogs();
        screen.reset();
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
