#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/users/approval_dialog.h"
#include "app/widgets/money_field.h"
#include "core/auth/permission.h"
#include "core/money/money_text.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_product_model.h"
#include "modules/pos/till/till_fixture.h"
#include "modules/products/products_fixture.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class ProductFormTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // The form as one who may manage products sees it; a test of another role signs in again.
        signInAs("owner");
        host = std::make_unique<QWidget>();
        host->resize(1280, 720);
        host->show();
    }
    void TearDown() override {
        CatalogueTest::TearDown();
        host.reset();
    }
    ProductForm* open(std::optional<db::Product> p = std::nullopt, std::optional<QString> code = std::nullopt) {
        showProductForm(host.get(), scope.get(), std::move(p), std::move(code));
        ProductForm* f = nullptr;
        waitUntil([&] { return (f = openForm()) != nullptr; });
        QApplication::processEvents();
        return f;
    }
    bool formClosed() {
        return waitUntil([&] { return openForm() == nullptr; });
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(ProductFormTest, SizesAndColoursMakeOneProductEachWithoutBarcodes) {
    signInAs("owner");
    ProductForm* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title(), "New product");
    EXPECT_TRUE(waitUntil([&] { return f->nameField()->hasFocus(); }));
    f->nameField()->setText("T-shirt");
    f->barcodeField()->setText("6130000000011");  // not used by variants
    f->priceField()->setText("1500");
    f->openingField()->setText("3");
    f->variantsToggle()->setChecked(true);
    f->sizesField()->setText("S, M");
    f->coloursField()->setText("black; white");
    f->saveButton()->click();
    ASSERT_TRUE(formClosed());
    ASSERT_TRUE(waitUntil([&] { return toastText() == "4 products created (one per size and colour)"; }));
    EXPECT_EQ(sqlite("SELECT group_concat(name, '|') FROM (SELECT name FROM products ORDER BY rowid)"),
              QString::fromUtf8("T-shirt — S — black|T-shirt — S — white|T-shirt — M — black|T-shirt — M — white"));
    EXPECT_EQ(sqlite("SELECT count(*) FROM products WHERE barcode IS NULL"), "4");
    EXPECT_EQ(sqlite("SELECT group_concat(qty) FROM stock_movements WHERE kind = 'opening'"), "3000,3000,3000,3000");
}

// Another product's code, as the barcode or among the other barcodes, is refused with nothing
// saved; "Open that product" opens the holder.
// Over a 1280 × 720 window the form opens at its full width and the height its fields want (within
// the window), and "Cancel" closes it without saving.
TEST_F(ProductFormTest, TheDialogOpensTallWithCancelBesideSave) {
    ProductForm* f = open();
    ASSERT_TRUE(f);
    QWidget* dialog = f->window();
    EXPECT_EQ(dialog->width(), 560);
    EXPECT_GE(dialog->height(), 600);
    EXPECT_LE(dialog->height(), 720 - 48);
    auto* cancel = f->findChild<QPushButton*>(QStringLiteral("productCancel"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_TRUE(cancel->isVisible());
    f->findChild<QLineEdit*>(QStringLiteral("productName"))->setText(QStringLiteral("Not kept"));
    cancel->click();
    EXPECT_TRUE(formClosed());
    EXPECT_EQ(sqlite("SELECT count(*) FROM products WHERE name = 'Not kept'"), "0");
}

TEST_F(ProductFormTest, ACodeOfAnotherProductSavesNothing) {
    signInAs("owner");
    const db::Product holder = productWith("Holder", 1000, QStringLiteral("111111"));
    await(scope->shopService().setExtraBarcodes(holder.id, {QStringLiteral("222222")}));
    const db::Product mine = productWith("Mine", 500, std::nullopt);
    struct Case {
        bool editMine;
        const char* barcode;
        const char* extra;
    } cases[] = {{false, "222222", ""}, {false, "", "333333, 111111"}, {true, "", "222222"}};
    for (const Case& c : cases) {
        ProductForm* f = open(c.editMine ? std::optional(mine) : std::nullopt);
        ASSERT_TRUE(f);
        if (c.editMine) { ASSERT_TRUE(waitUntil([&] { return f->extrasLoaded(); })); }
        if (!c.editMine) {
            f->nameField()->setText("New one");
            f->priceField()->setText("10");
        }
        f->barcodeField()->setText(c.barcode);
        f->extraField()->setText(c.extra);
        f->saveButton()->click();
        QDialog* warn = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (warn = dialogNamed("barcodeTakenDialog")) != nullptr; })) << c.barcode << c.extra;
        EXPECT_EQ(warn->findChild<QLabel*>("otherProductName")->text(), "Holder");
        warn->reject();
        QApplication::processEvents();
        EXPECT_EQ(openForm(), f);  // still open, as typed
        EXPECT_EQ(f->barcodeField()->text(), c.barcode);
        closeAllDialogs();
        ASSERT_TRUE(formClosed());
    }
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "2");
    EXPECT_EQ(sqlite("SELECT count(*) FROM product_barcodes WHERE deleted_at IS NULL"), "1");

    ProductForm* f = open();
    f->nameField()->setText("New one");
    f->priceField()->setText("10");
    f->barcodeField()->setText("111111");
    f->saveButton()->click();
    QDialog* warn = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (warn = dialogNamed("barcodeTakenDialog")) != nullptr; }));
    warn->findChild<QPushButton*>("openOtherProduct")->click();
    ASSERT_TRUE(waitUntil([&] { return openForm() && openForm()->nameField()->text() == "Holder"; }));
    EXPECT_TRUE(openForm()->editing());
}

TEST_F(ProductFormTest, EditKeepsAFractionalRateTheHiddenCostAndAnUnofferedUnit) {
    setSetting("profile", "restaurant");  // offers no "m"
    // A stock keeper manages the products without the right to see costs.
    setSetting("role_perms", encodeRolePermissions([] {
                   RolePermissions rights = defaultRolePermissions();
                   rights.set(QStringLiteral("keeper"), PermissionSet{Permission::sell, Permission::manageProducts});
                   return rights;
               }()));
    signInAs("keeper");
    db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Cable"));
    p.price = 25000;
    p.cost = 18000;
    p.taxRate = 950;
    p.unit = QStringLiteral("m");
    const QString id = await(scope->shopService().saveProduct(p));
    const db::Product stored = await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    ProductForm* f = open(stored);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title(), "Edit product");
    EXPECT_EQ(f->rateField()->text(), "9,5");
    EXPECT_FALSE(f->costField()->isVisible());
    EXPECT_EQ(f->unitBox()->currentData().toString(), "pcs");  // the profile's first unit
    ASSERT_TRUE(waitUntil([&] { return f->extrasLoaded(); }));
    f->saveButton()->click();
    ASSERT_TRUE(formClosed());
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Saved"; }));
    EXPECT_EQ(sqlite("SELECT tax_rate || '|' || cost || '|' || unit FROM products"), "950|18000|m");
    EXPECT_EQ(sqlite("SELECT count(*) FROM price_history"), "0");
    EXPECT_EQ(rateText(1900), "19");
}

// The rate field's text in basis points, read on its digits; none for what is no number, never 0.
TEST(ProductRate, TheFieldsTextInBasisPoints) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"19", 1900},          {"9,5", 950},         {"9.5", 950},          {"12,34", 1234},
        {"0,125", 13},         {" 19 % ", 1900},     {"7,5%", 750},         {"0", 0},
        {",5", 50},            {"5,", 500},          {"-5", std::nullopt},  {"+5", 500},
        {"1.005", 101},        {"000019", 1900},     {"999999999999", std::nullopt}, {"100", 10000},
        {"12a4", std::nullopt}, {"x", std::nullopt}, {"", std::nullopt},     {"%", std::nullopt},
        {"1,2,3", std::nullopt}, {"1e3", std::nullopt}, {"inf", std::nullopt}, {"-", std::nullopt},
        {"1000000000000", std::nullopt},
    };
    for (const auto& [text, bp] : cases) EXPECT_EQ(parseRate(QString::fromUtf8(text)), bp) << text;
    for (int64_t bp : {0, 5, 950, 1900, 1234, 10000}) EXPECT_EQ(parseRate(rateText(bp)), bp) << bp;
}

// Fault: a rate that was no number ("12a4") was saved as 0 with "Saved", and one below 0 reached the
// store's refusal as a toast. Either is now said under the rate field, the form stays open and the
// product keeps its rate; a readable rate, "%" and all, is saved.
TEST_F(ProductFormTest, AnUnreadableNegativeOrTooLargeRateIsSaidAtTheFieldAndNothingIsSaved) {
    db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Biscuits"));
    p.price = 5000;
    p.taxRate = 1900;
    const QString id = await(scope->shopService().saveProduct(p));
    const db::Product biscuits = await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    const struct {
        const char* typed;
        const char* error;
    } refused[] = {
        {"12a4", "Enter a valid number"},
        {"abc", "Enter a valid number"},
        {"19 %%", "Enter a valid number"},
        {"1e3", "Enter a valid number"},
        {"%5", "Enter a valid number"},
        {"-5", "The rate cannot be negative."},
        // Fault: saved, and the next till sale of the product recorded a subtotal of 0 and all
        // of its 300 DA as tax.
        {"999999999999", "The rate cannot be above \u2066100\u00A0%\u2069."},
        {"100,5", "The rate cannot be above \u2066100\u00A0%\u2069."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        ProductForm* f = open(biscuits);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->rateField()->text(), "19");
        f->rateField()->clear();
        QTest::keyClicks(f->rateField(), QString::fromLatin1(c.typed));
        f->saveButton()->click();
        QTest::qWait(100);
        ASSERT_EQ(openForm(), f);
        EXPECT_TRUE(f->rateError()->isVisible());
        EXPECT_EQ(f->rateError()->text(), QString::fromUtf8(c.error));
        EXPECT_EQ(f->window()->focusWidget(), f->rateField());
        EXPECT_NE(toastText(), "Saved");
        EXPECT_EQ(sqlite("SELECT tax_rate FROM products"), "1900");
        EXPECT_EQ(sqlite("SELECT count(*) FROM audit_log WHERE action = 'update'"), "0");
        // The next key takes the words away.
        QTest::keyClick(f->rateField(), Qt::Key_1);
        EXPECT_FALSE(f->rateError()->isVisible());
        closeAllDialogs();
        ASSERT_TRUE(formClosed());
    }
    // Said in the view's language.
    const struct {
        Lang lang;
        const char* typed;
        const char* words;
    } languages[] = {
        {Lang::Fr, "12a4", "Entrez un nombre valide"},
        {Lang::Fr, "-1", "Le taux ne peut pas être négatif."},
        {Lang::Fr, "999999999999", "Le taux ne peut pas dépasser \u2066100\u00A0%\u2069."},
        {Lang::Ar, "-5", "لا يمكن أن تكون النسبة سالبة."},
        {Lang::Ar, "999999999999", "لا يمكن أن تتجاوز النسبة \u2066100\u00A0%\u2069."},
    };
    ProductForm* f = nullptr;
    for (const auto& c : languages) {
        SCOPED_TRACE(c.typed);
        useLook(c.lang);
        f = open(biscuits);
        f->rateField()->setText(QString::fromLatin1(c.typed));
        f->saveButton()->click();
        EXPECT_EQ(f->rateError()->text(), QString::fromUtf8(c.words));
        closeAllDialogs();
        ASSERT_TRUE(formClosed());
    }
    useLook(Lang::En);
    f = open(biscuits);
    f->rateField()->setText("12,5 %");
    f->saveButton()->click();
    ASSERT_TRUE(formClosed());
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Saved"; }));
    EXPECT_EQ(sqlite("SELECT tax_rate FROM products"), "1250");
}

// Fault: every quantity field dropped the minus sign, so a product made with an opening stock of
// "-2" started at +2, and "-1" as an alert threshold became 1. The opening stock is a count and
// takes its sign; the threshold takes none and says so, nothing being made.
TEST_F(ProductFormTest, TheOpeningStockTakesItsSignAndTheThresholdSaysItTakesNone) {
    ProductForm* f = open();
    ASSERT_TRUE(f);
    f->nameField()->setText("Pain");
    f->priceField()->setText("15");
    QTest::keyClicks(f->minField(), "-1");
    EXPECT_EQ(f->minField()->text(), "-1");
    auto* min = f->findChild<MoneyField*>("productMin");
    ASSERT_TRUE(min);
    EXPECT_EQ(min->errorText(), "The quantity cannot be negative.");
    f->saveButton()->click();
    QTest::qWait(100);
    ASSERT_EQ(openForm(), f);
    EXPECT_EQ(min->errorText(), "The quantity cannot be negative.");
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "0");
    f->minField()->clear();
    QTest::keyClicks(f->minField(), "1");
    QTest::keyClicks(f->openingField(), "-2");
    EXPECT_EQ(f->openingField()->text(), "-2");
    f->saveButton()->click();
    ASSERT_TRUE(formClosed());
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Saved"; }));
    EXPECT_EQ(sqlite("SELECT p.min_stock || '|' || m.qty || '|' || m.kind FROM products p "
                     "JOIN stock_movements m ON m.product_id = p.id"),
              "1000|-2000|opening");
}

TEST_F(ProductFormTest, NameRulesEnterMovesACodeAndLongNamesAreRefused) {
    signInAs("owner");
    ProductForm* f = open();
    f->saveButton()->click();
    EXPECT_EQ(f->nameError()->text(), "This field is required");
    EXPECT_EQ(f->priceField()->errorText(), "This field is required");
    f->nameField()->setText(" 6130000000011 ");
    QTest::keyClick(f->nameField(), Qt::Key_Return);
    EXPECT_EQ(f->barcodeField()->text(), "6130000000011");
    EXPECT_EQ(f->nameField()->text(), "");
    f->nameField()->setText("12345");
    QTest::keyClick(f->nameField(), Qt::Key_Return);
    EXPECT_EQ(f->nameField()->text(), "12345");
    // 118 characters fit alone, not with a variant's suffix.
    f->nameField()->setText(QString(118, QLatin1Char('a')));
    f->priceField()->setText("10");
    f->variantsToggle()->setChecked(true);
    f->sizesField()->setText("S");
    f->saveButton()->click();
    EXPECT_EQ(f->nameError()->text(), "This text is too long");
    QTest::qWait(50);
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "0");
}

// Fault: the picture button was the form's first default button, so Enter anywhere in the form
// opened "Choose a picture" and saved nothing, whatever was typed: a rate and Enter, a scanner's
// code and Enter in Barcode, a 13-digit code scanned into Name (which moved to Barcode and then
// opened the picker too). Enter now does what Save does, in a dialog and on a page: it saves, or
// says under the field why not; a code scanned into Name moves to a blank Barcode and saves
// nothing; codes scanned into Other barcodes are kept apart. No file dialog is ever asked.
TEST_F(ProductFormTest, EnterSavesTheFormAndAScanNeverOpensThePicturePicker) {
    const struct {
        Lang lang;
        int width;  // of the window: a dialog from 700, else a page
        const char* required;
        const char* above;
        const char* saved;
    } looks[] = {
        {Lang::En, 1280, "This field is required", "The rate cannot be above \u2066100\u00A0%\u2069.", "Saved"},
        {Lang::Fr, 1280, "Ce champ est obligatoire", "Le taux ne peut pas dépasser \u2066100\u00A0%\u2069.", "Enregistré"},
        {Lang::Ar, 1280, "هذا الحقل مطلوب", "لا يمكن أن تتجاوز النسبة \u2066100\u00A0%\u2069.", "تم الحفظ"},
        {Lang::Fr, 600, "Ce champ est obligatoire", "Le taux ne peut pas dépasser \u2066100\u00A0%\u2069.", "Enregistré"},
    };
    const auto scan = [](QLineEdit* field, const QString& code) {  // a scanner: the digits at once, then Enter
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
    };
    const auto typeAndEnter = [](QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::qWait(50);
    };
    int made = 0;
    for (const auto& look : looks) {
        SCOPED_TRACE(std::string(langCode(look.lang).toLatin1()) + " at " + std::to_string(look.width));
        useLook(look.lang);
        host->resize(look.width, 720);
        host->activateWindow();  // a page takes its keys in the window
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        const QString code = QStringLiteral("61300000000%1").arg(10 + made);

        // A 13-digit code scanned into Name (which has the focus) goes to Barcode; nothing is said
        // or saved, and the name is free for typing.
        ProductForm* f = open();
        ASSERT_TRUE(f);
        ASSERT_TRUE(waitUntil([&] { return f->nameField()->hasFocus(); }));
        scan(f->nameField(), code);
        QTest::qWait(50);
        ASSERT_EQ(openForm(), f);
        EXPECT_EQ(f->barcodeField()->text(), code);
        EXPECT_EQ(f->nameField()->text(), "");
        EXPECT_FALSE(f->nameError()->isVisible());
        EXPECT_EQ(f->priceField()->errorText(), "");
        EXPECT_TRUE(platform.files->opened.empty());
        // The name and Enter: Save says the price is missing.
        typeAndEnter(f->nameField(), QStringLiteral("Biscuits %1").arg(made));
        ASSERT_EQ(openForm(), f);
        EXPECT_EQ(f->priceField()->errorText(), QString::fromUtf8(look.required));
        // The price, and a rate above 100 % and Enter: said under the rate, nothing saved.
        QTest::keyClicks(f->priceField()->edit(), QStringLiteral("50"));
        typeAndEnter(f->rateField(), QStringLiteral("150"));
        ASSERT_EQ(openForm(), f);
        EXPECT_TRUE(f->rateError()->isVisible());
        EXPECT_EQ(f->rateError()->text(), QString::fromUtf8(look.above));
        EXPECT_EQ(sqlite("SELECT count(*) FROM products"), QString::number(made));
        // A rate that reads and Enter: saved, as Save does.
        typeAndEnter(f->rateField(), QStringLiteral("19"));
        ASSERT_TRUE(formClosed());
        ASSERT_TRUE(waitUntil([&] { return toastText() == QString::fromUtf8(look.saved); }));
        ++made;
        EXPECT_EQ(sqlite("SELECT name || '|' || barcode || '|' || price || '|' || tax_rate FROM products "
                         "ORDER BY rowid DESC LIMIT 1"),
                  QStringLiteral("Biscuits %1|%2|5000|1900").arg(made - 1).arg(code));

        // A code scanned into Barcode with nothing else typed: Save says what is missing.
        const QString code2 = QStringLiteral("61300000001%1").arg(10 + made);
        f = open();
        ASSERT_TRUE(f);
        f->barcodeField()->setFocus();
        scan(f->barcodeField(), code2);
        QTest::qWait(50);
        ASSERT_EQ(openForm(), f);
        EXPECT_EQ(f->nameError()->text(), QString::fromUtf8(look.required));
        EXPECT_TRUE(f->nameField()->hasFocus());
        EXPECT_EQ(f->priceField()->errorText(), QString::fromUtf8(look.required));
        EXPECT_TRUE(platform.files->opened.empty());
        // Two other codes scanned one after the other stay apart; then the name, the price and
        // Enter in the price save the product with all its codes.
        const QString extra1 = QStringLiteral("20000000001%1").arg(10 + made);
        const QString extra2 = QStringLiteral("20000000002%1").arg(10 + made);
        f->extraField()->setFocus();
        scan(f->extraField(), extra1);
        scan(f->extraField(), extra2);
        EXPECT_EQ(f->extraField()->text(), extra1 + QStringLiteral(", ") + extra2 + QStringLiteral(", "));
        ASSERT_EQ(openForm(), f);
        typeAndEnter(f->nameField(), QStringLiteral("Tea %1").arg(made));
        typeAndEnter(f->priceField()->edit(), QStringLiteral("120"));
        ASSERT_TRUE(formClosed());
        ++made;
        EXPECT_EQ(sqlite("SELECT p.name || '|' || p.barcode || '|' || group_concat(b.code, ',') FROM products p "
                         "JOIN product_barcodes b ON b.product_id = p.id WHERE p.barcode = '" + code2 + "'"),
                  QStringLiteral("Tea %1|%2|%3,%4").arg(made - 1).arg(code2, extra1, extra2));
        closeAllDialogs();
        // Any dialog Enter met was the form's own: no picker was asked for.
        EXPECT_TRUE(platform.files->opened.empty());
    }
    useLook(Lang::En);
    host->resize(1280, 720);

    // The picture button itself takes Enter when it has the focus: the user asked for it.
    ProductForm* f = open();
    f->photoButton()->setFocus();
    QTest::keyClick(f->photoButton(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return platform.files->opened.size() == 1; }));
    EXPECT_EQ(openForm(), f);
}

TEST_F(ProductFormTest, NewCategoryIsStoredAtOnceWithTheEmptyDeviceId) {
    setSetting("device_id", "pc-1");
    ProductForm* f = open();
    f->newCategoryButton()->click();
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("newCategoryDialog")) != nullptr; }));
    auto* name = d->findChild<QLineEdit*>("categoryName");
    name->setText(QString(81, QLatin1Char('c')));
    d->findChild<QPushButton*>("dialogOk")->click();
    EXPECT_EQ(d->findChild<QLabel*>("categoryNameError")->text(), "This text is too long");
    name->setText("  Drinks ");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return f->categoryBox()->currentText() == "Drinks"; }));
    EXPECT_EQ(sqlite("SELECT name || '|' || device_id || '|' FROM categories"), "Drinks||");
    f->nameField()->setText("Cola");
    f->priceField()->setText("150");
    f->extraField()->setText("333, 444;444 555");
    f->saveButton()->click();
    ASSERT_TRUE(formClosed());
    EXPECT_EQ(sqlite("SELECT p.device_id || '|' || c.name FROM products p JOIN categories c ON c.id = p.category_id"),
              "pc-1|Drinks");
    EXPECT_EQ(sqlite("SELECT group_concat(code) FROM product_barcodes"), "333,444,555");
}

TEST_F(ProductFormTest, DeleteAsksThenUndoBringsTheProductBack) {
    signInAs("owner");
    const db::Product cola = productWith("Cola", 1000, QStringLiteral("111111"));
    ProductForm* f = open(cola);
    ASSERT_TRUE(f->deleteButton());
    f->deleteButton()->click();
    QDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d != f->window()) confirm = d;
        return confirm != nullptr;
    }));
    confirm->accept();
    ASSERT_TRUE(formClosed());
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Deleted"; }));
    EXPECT_EQ(sqlite("SELECT deleted_at IS NOT NULL FROM products"), "1");
    ASSERT_TRUE(Toast::current()->actionButton());
    Toast::current()->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sqlite("SELECT deleted_at IS NULL FROM products") == "1"; }));
}

TEST_F(ProductFormTest, LossAndHistoryDialogs) {
    signInAs("owner");
    db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Flour"));
    p.price = 10000;
    p.unit = QStringLiteral("kg");
    const QString id = await(scope->shopService().saveProduct(p, 5000));
    const db::Product flour = await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    ProductForm* f = open(flour);
    f->historyButton()->click();
    QDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("priceHistoryDialog")) != nullptr; }));
    EXPECT_EQ(d->findChild<QLabel*>("historyEmpty")->text(), "No data for this period.");
    d->accept();
    f->lossButton()->click();
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("lossDialog")) != nullptr; }));
    // Fault: the field dropped the minus sign, so "-1" recorded a loss of 1 kg; blank or 0 closed
    // the dialog without a word. Each is said under the field and the dialog stays open.
    auto* lossQty = d->findChild<QLineEdit*>("lossQty");
    auto* lossField = d->findChild<MoneyField*>();
    ASSERT_TRUE(lossQty && lossField);
    const struct {
        const char* typed;
        const char* error;
    } refused[] = {
        {"-1", "The quantity cannot be negative."},
        {"0", "The quantity must be above zero."},
        {"", "The quantity must be above zero."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        lossQty->clear();
        QTest::keyClicks(lossQty, QString::fromLatin1(c.typed));
        EXPECT_EQ(lossQty->text(), QString::fromLatin1(c.typed));
        QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
        QTest::qWait(50);
        ASSERT_EQ(dialogNamed("lossDialog"), d);
        EXPECT_EQ(lossField->errorText(), QString::fromUtf8(c.error));
        EXPECT_EQ(sqlite("SELECT count(*) FROM stock_movements WHERE kind = 'loss'"), "0");
    }
    lossQty->setText("1,5");
    QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Saved"; }));
    EXPECT_EQ(sqlite("SELECT qty || '|' || note || '|' || device_id || '|' FROM stock_movements WHERE kind = 'loss'"),
              QString::fromUtf8("-1500|—||"));
    // The price changed once: the history lists it.
    db::ProductsCompanion change;
    change.id = id;
    change.price = 12000;
    await(scope->shopService().saveProduct(change));
    f->historyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("priceHistoryDialog")) != nullptr; }));
    auto* prices = d->findChild<QLabel*>("historyPrices");
    ASSERT_TRUE(prices);
    EXPECT_EQ(prices->text(), isolate(formatMoney(10000)) + " → " + isolate(formatMoney(12000)));
}

// Suppliers' latest prices, cheapest first, and cost changes: only for users who may see costs.
TEST_F(ProductFormTest, HistoryShowsSuppliersCheapestFirstOnlyWithCosts) {
    const db::Product oil = productWith("Oil", 30000, std::nullopt);
    db::ProductsCompanion costOnly;
    costOnly.id = oil.id;
    costOnly.cost = 9000;
    await(scope->shopService().saveProduct(costOnly));
    for (const auto& [name, price] : {std::pair{"Alpha", int64_t{12000}}, std::pair{"Beta", int64_t{9500}}}) {
        const db::Party supplier = await(db->table<db::PartiesTable>().insertReturning(
            db::PartiesCompanion::insert(db::partyKinds::supplier, QString::fromUtf8(name))));
        db::DocumentsCompanion d = db::DocumentsCompanion::insert(db::documentKinds::purchase,
                                                                  QStringLiteral("AC-%1").arg(QString::fromUtf8(name)));
        d.partyId = supplier.id;
        const db::Document doc = await(db->table<db::DocumentsTable>().insertReturning(d));
        db::DocumentLinesCompanion rest;
        rest.productId = oil.id;
        await(db->table<db::DocumentLinesTable>().insertReturning(
            db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Oil"), 1000, price, price, rest)));
    }
    ASSERT_TRUE(waitUntil([&] { return scope->parties(db::partyKinds::supplier).value().size() == 2; }));
    struct Case {
        const char* role;
        bool costs;
    } cases[] = {{"owner", true}, {"cashier", false}};
    for (const Case& c : cases) {
        signInAs(c.role);
        ProductForm* f = open(oil);
        f->historyButton()->click();
        QDialog* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed("priceHistoryDialog")) != nullptr; }));
        QStringList suppliers;
        for (QLabel* l : d->findChildren<QLabel*>("supplierName")) suppliers << l->text();
        const QString line = d->findChild<QLabel*>("historyLine")->text();
        if (c.costs) {
            EXPECT_EQ(suppliers, (QStringList{"Beta", "Alpha"}));
            EXPECT_TRUE(line.contains("Purchase cost: " + isolate(formatMoney(0)) + " → " + isolate(formatMoney(9000))))
                << line.toStdString();
        } else {
            EXPECT_TRUE(suppliers.isEmpty());
            EXPECT_FALSE(line.contains("Purchase cost"));
        }
        EXPECT_EQ(d->findChild<QLabel*>("historyPrices")->text(),
                  isolate(formatMoney(30000)) + " → " + isolate(formatMoney(30000)));
        closeAllDialogs();
        ASSERT_TRUE(formClosed());
    }
}

// Fault: the product form open while its product was replaced underneath (a restore, another PC's
// change applied by replication) wrote what it had read over the new row and codes. Save now writes
// nothing, the form shows what the store holds and says so; the next Save writes over what it shows.
TEST_F(ProductFormTest, ASaveOverAProductReplacedMeanwhileWritesNothingAndShowsTheStoredValues) {
    struct Case {
        const char* what;
        std::function<void(db::Session&, const db::Product&)> replace;  // as a replication apply would
        QString stored;      // name|price|location|codes, in the store after the refused Save
        QString shownName;
        int64_t shownPrice;
        QString shownExtra;
    };
    const std::vector<Case> cases = {
        {"the row",
         [](db::Session& s, const db::Product& p) {
             db::ProductsCompanion other;
             other.name = QStringLiteral("Cola 1L");
             other.price = 15000;
             other.updatedAt = p.updatedAt.addSecs(600);
             s.products().update(other, QStringLiteral("\"id\" = ?"), {p.id});
         },
         "Cola 1L|15000|NULL|111", "Cola 1L", 15000, "111"},
        {"its other codes",
         [](db::Session& s, const db::Product& p) {
             db::ProductBarcodesCompanion code = db::ProductBarcodesCompanion::insert(p.id, QStringLiteral("222"));
             code.deviceId = QStringLiteral("other-pc");
             s.productBarcodes().insert(code);
         },
         "Cola|12000|NULL|111,222", "Cola", 12000, "111, 222"},
    };
    const QString message = QStringLiteral(
        "These details changed meanwhile (a restore or another PC). The stored values are shown again: check "
        "them, then save.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        await(db->run([](db::Session& s) {
            s.execute(QStringLiteral("DELETE FROM product_barcodes"));
            s.execute(QStringLiteral("DELETE FROM products"));
        }));
        db::ProductsCompanion made = db::ProductsCompanion::insert(QStringLiteral("Cola"));
        made.price = 12000;
        const QString id = await(scope->shopService().saveProduct(made));
        await(scope->shopService().setExtraBarcodes(id, {QStringLiteral("111")}));
        const db::Product read = await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
        ProductForm* f = open(read);
        ASSERT_TRUE(f);
        ASSERT_TRUE(waitUntil([&] { return f->extrasLoaded(); }));
        QTest::keyClicks(f->locationField(), QStringLiteral("Shelf 3"));
        await(db->transaction([&](db::Session& s) { c.replace(s, read); }));
        f->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return toastText() == message; })) << toastText().toStdString();
        const QString codes = QStringLiteral(
            "(SELECT group_concat(code) FROM "
            "(SELECT code FROM product_barcodes WHERE deleted_at IS NULL ORDER BY code))");
        EXPECT_EQ(sqlite("SELECT name || '|' || price || '|' || ifnull(location, 'NULL') || '|' || " + codes +
                         " FROM products"),
                  c.stored);
        ASSERT_TRUE(waitUntil([&] { return f->extrasLoaded() && f->saveButton()->isEnabled(); }));
        EXPECT_EQ(openForm(), f);
        EXPECT_EQ(f->nameField()->text(), c.shownName);
        EXPECT_EQ(f->priceField()->amount(), std::optional<int64_t>(c.shownPrice));
        EXPECT_EQ(f->locationField()->text(), "");
        EXPECT_EQ(f->extraField()->text(), c.shownExtra);

        QTest::keyClicks(f->locationField(), QStringLiteral("Shelf 3"));
        f->saveButton()->click();
        ASSERT_TRUE(formClosed());
        EXPECT_EQ(sqlite("SELECT name || '|' || price || '|' || ifnull(location, 'NULL') || '|' || " + codes +
                         " FROM products"),
                  QString(c.stored).replace(QStringLiteral("NULL"), QStringLiteral("Shelf 3")));
    }
}

class TillCreatesProductTest : public TillTest {};

// The till's "Create product" opens the form with the scanned code, no field focused.
TEST_F(TillCreatesProductTest, CreateProductOpensTheFormWithTheCode) {
    signInAs("manager");
    product("Cola", 15000);
    openTill();
    scanOnTile("123456");
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->actionButton(); }));
    Toast::current()->actionButton()->click();
    ProductForm* f = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (auto* found = w->findChild<ProductForm*>()) f = found;
        return f != nullptr;
    }));
    EXPECT_EQ(f->barcodeField()->text(), "123456");
    EXPECT_EQ(f->title(), "New product");
    QTest::qWait(20);
    EXPECT_FALSE(f->nameField()->hasFocus());
    f->window()->close();
}

// Fault: a cashier, who may not manage products, got the full product form from the till's "Create
// product". The form now opens only once a manager approves on the spot; declined, none opens.
TEST_F(TillCreatesProductTest, ACashiersCreateProductWaitsForAManagersApproval) {
    db::UsersCompanion managerRole;
    managerRole.role = QStringLiteral("manager");
    await(db->table<db::UsersTable>().insertReturning(db::UsersCompanion::insert("Nadia", "x", managerRole)));
    signInAs("cashier");
    product("Cola", 15000);
    openTill();
    scanOnTile("123456");
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->actionButton(); }));
    Toast::current()->actionButton()->click();
    const auto shown = [](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                if (auto* self = qobject_cast<T*>(w)) return self;
                if (auto* found = w->findChild<T*>(); found && found->isVisible()) return found;
            }
        return static_cast<T*>(nullptr);
    };
    ApprovalDialog* approval = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (approval = shown(static_cast<ApprovalDialog*>(nullptr))) != nullptr; }));
    EXPECT_EQ(shown(static_cast<ProductForm*>(nullptr)), nullptr);
    approval->reject();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(shown(static_cast<ProductForm*>(nullptr)), nullptr);
}

// Fault: only the selling price was checked; a purchase cost of 600 000 000 000 000 was saved as
// 0 ("Saved", and a price history of 600 → 0), and so were the other prices and the stock
// figures. Every amount and quantity field now refuses such a value under itself: the form stays
// open and the product as it was. So does each of them for "1-2" (no number) and, but the opening
// stock, which takes a sign, for "-5"; by Save and by Enter in the field. A letter never enters.
// These are every field ProductForm::save reads once validateForm passed.
TEST_F(ProductFormTest, AValuePastTheBoundInAnyFieldIsRefusedAndTheProductKept) {
    const db::Product hammer = productWith("Hammer", 100000, std::nullopt);
    await(db->transaction([id = hammer.id](db::Session& s) {
        s.execute(QStringLiteral("UPDATE products SET cost = 60000, price2 = 90000, price3 = 80000, min_stock = 2000 "
                                 "WHERE id = ?"),
                  {id});
    }));
    const db::Product stored = await(db->run([id = hammer.id](db::Session& s) { return *s.products().byId(id); }));
    // Each field's own bound: the dearest piece a shop sells, the most it holds of one product.
    const QString amountLimit = QStringLiteral("100 000 000 DA");
    const QString qtyLimit = QStringLiteral("1 000 000");
    struct Case {
        const char* field;
        const char* typed;
        const char* label;
        QString limit;
        bool newProduct;
        bool quantity;
    } cases[] = {
        {"productCost", "600000000000000", "Purchase cost", amountLimit, false, false},
        {"productPrice2", "100000000000000", "Semi-wholesale price", amountLimit, false, false},
        {"productPrice3", "100000000000000", "Wholesale price", amountLimit, false, false},
        {"productPrice", "100000000000000", "Selling price", amountLimit, false, false},
        {"productMin", "10000000000000", "Alert threshold", qtyLimit, false, true},
        {"productOpening", "10000000000000", "Opening stock", qtyLimit, true, true},
    };
    const QString row = QStringLiteral("SELECT price || '|' || cost || '|' || price2 || '|' || price3 || '|' || min_stock "
                                       "FROM products ORDER BY rowid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const QString before = sqlite(row) + sqlite("SELECT count(*) FROM price_history") +
                               sqlite("SELECT count(*) FROM stock_movements");
        ProductForm* f = open(c.newProduct ? std::nullopt : std::optional(stored));
        ASSERT_TRUE(f);
        if (c.newProduct) {
            f->nameField()->setText("Saw");
            f->priceField()->setText("900");
        }
        auto* field = f->findChild<MoneyField*>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field);
        field->edit()->clear();
        QTest::keyClicks(field->edit(), QStringLiteral("12a4"));
        EXPECT_EQ(field->text(), "124");
        const QString tooLarge =
            QStringLiteral("Value too large for “%1”: at most %2.").arg(QString::fromLatin1(c.label), c.limit);
        const std::pair<QString, QString> typed[] = {
            {QString::fromLatin1(c.typed), tooLarge},
            {QStringLiteral("99999999999999999999"), tooLarge},
            {QStringLiteral("1-2"), QStringLiteral("Enter a valid number")},
            {QStringLiteral("-5"), c.newProduct ? QString()
                                   : c.quantity ? QStringLiteral("The quantity cannot be negative.")
                                                : QStringLiteral("The amount cannot be negative.")},
        };
        for (const auto& [text, said] : typed) {
            if (said.isEmpty()) continue;  // a count below 0 is a value
            SCOPED_TRACE(text.toStdString());
            field->edit()->clear();
            QTest::keyClicks(field->edit(), text);
            for (const bool enter : {false, true}) {
                SCOPED_TRACE(enter ? "Enter in the field" : "Save");
                // A person's Enter, after a pause: at once, it would end a scanner's burst.
                if (enter) QTest::qWait(kPersonsPauseMs), QTest::keyClick(field->edit(), Qt::Key_Return);
                else f->saveButton()->click();
                QTest::qWait(100);
                ASSERT_EQ(openForm(), f);
                EXPECT_EQ(withoutBidiMarks(field->errorText()), said);
                EXPECT_EQ(sqlite(row) + sqlite("SELECT count(*) FROM price_history") +
                              sqlite("SELECT count(*) FROM stock_movements"),
                          before);
                EXPECT_NE(toastText(), "Saved");
            }
        }
        closeAllDialogs();
        ASSERT_TRUE(formClosed());
    }
    EXPECT_EQ(sqlite(row), "100000|60000|90000|80000|2000");
}

// Fault: a field the form had hidden still decided what it did. "1-2" in Opening stock and Enter
// showed "Enter a valid number"; once "Track stock" was unticked, Save and Enter did nothing and
// said nothing (the words were under the hidden field). "5" typed there and then untracked was
// saved as an opening movement of 5 of an untracked product; a threshold changed and then hidden
// was written; sizes typed and folded away still made one product per size. What the form saves
// now is what it shows: a hidden field is neither checked nor saved, and the store keeps what it
// held. Typed key by key and as a scanner does, saved by Save and by Enter.
TEST_F(ProductFormTest, AFieldTheFormHidesIsNeitherCheckedNorSaved) {
    const QString keptId = productWith("Kept", 1000, std::nullopt, 3000, true, 2000).id;
    const struct Case {
        const char* field;  // typed into, then hidden: the stock by "Track stock", the sizes by folding
        const char* typed;
        const char* words;  // under the field after Enter there, while it shows ("": not pressed)
        bool edit;          // the stored product "Kept", else a new one
        const char* stored;  // track_stock|min_stock|stock|products of that name
    } cases[] = {
        {"productOpening", "1-2", "Enter a valid number", false, "0|0|0|1"},
        {"productOpening", "5", "", false, "0|0|0|1"},
        {"productMin", "-1", "The quantity cannot be negative.", false, "0|0|0|1"},
        {"productMin", "7", "", true, "0|2000|3000|1"},
        {"productSizes", "S, M", "", false, "1|0|0|1"},
    };
    // The product of that name, or its variants should any have been made.
    const QString row = QStringLiteral(
        "SELECT max(track_stock) || '|' || max(min_stock) || '|' || ifnull((SELECT sum(qty) FROM stock_movements "
        "WHERE product_id IN (SELECT id FROM products WHERE name LIKE '%1%')), 0) || '|' || count(*) "
        "FROM products WHERE name LIKE '%1%'");
    int n = 0;
    for (const Case& c : cases) {
        for (const bool scanner : {false, true}) {
            for (const bool enter : {false, true}) {
                SCOPED_TRACE(std::string(c.field) + " " + c.typed + (scanner ? ", scanned" : ", key by key") +
                             (enter ? ", Enter" : ", Save"));
                std::optional<db::Product> edited;
                if (c.edit) {
                    edited = await(db->transaction([keptId](db::Session& s) {
                        s.execute(QStringLiteral("UPDATE products SET track_stock = 1, min_stock = 2000 WHERE id = ?"),
                                  {keptId});
                        return *s.products().byId(keptId);
                    }));
                }
                ProductForm* f = open(edited);
                ASSERT_TRUE(f);
                const QString name = c.edit ? QStringLiteral("Kept") : QStringLiteral("Case %1 item").arg(++n);
                if (!c.edit) {
                    f->nameField()->setText(name);
                    f->priceField()->setText(QStringLiteral("10"));
                }
                const bool sizes = QLatin1String(c.field) == QLatin1String("productSizes");
                if (sizes) f->variantsToggle()->click();
                auto* money = f->findChild<MoneyField*>(QString::fromLatin1(c.field));
                QLineEdit* field = money ? money->edit() : f->findChild<QLineEdit*>(QString::fromLatin1(c.field));
                ASSERT_TRUE(field && field->isVisible());
                field->clear();
                typeKeys(field, QString::fromLatin1(c.typed), scanner);
                if (*c.words) {
                    QTest::keyClick(field, Qt::Key_Return);
                    QTest::qWait(50);
                    ASSERT_EQ(openForm(), f);
                    EXPECT_EQ(money->errorText(), c.words);
                }
                // The switch hides the field, clicked with the mouse.
                QWidget* hider = sizes ? static_cast<QWidget*>(f->variantsToggle()) : f->trackBox();
                const int middle = hider->height() / 2;
                QTest::mouseClick(hider, Qt::LeftButton, {}, QPoint(middle, middle));
                ASSERT_FALSE(field->isVisible());
                // Enter where the focus is, as a user presses it: never the picture button.
                if (enter)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                else
                    QTest::mouseClick(f->saveButton(), Qt::LeftButton);
                ASSERT_TRUE(formClosed());
                EXPECT_TRUE(platform.files->opened.empty());
                EXPECT_TRUE(waitUntil([&] { return toastText() == "Saved"; }));
                EXPECT_EQ(sqlite(row.arg(name)), QString::fromLatin1(c.stored));
                closeAllDialogs();
            }
        }
    }
}

// Fault: while the form asked "This barcode already belongs to another product", Enter pressed
// "Open that product": a second scan closed the new product being typed, without a word, and
// opened the other one. The question "Delete this product?" took Enter as its Confirm too: the
// edits typed were dropped with the product. Enter in such a question (a scan's, typed at once, or
// a person's, key by key) now goes back to the form as typed; only a click drops it.
TEST_F(ProductFormTest, AScanWhileTheFormAsksKeepsWhatWasTyped) {
    const db::Product holder = productWith("Holder", 1000, QStringLiteral("6130000000017"));
    const struct {
        const char* question;
        bool edit;  // "Holder" renamed, then Delete; else a new product with Holder's code
    } cases[] = {{"barcodeTakenDialog", false}, {"confirmDialog", true}};
    for (const auto& c : cases) {
        for (const bool scanner : {false, true}) {
            SCOPED_TRACE(std::string(c.question) + (scanner ? ", scanned" : ", key by key"));
            ProductForm* f = open(c.edit ? std::optional(holder) : std::nullopt);
            ASSERT_TRUE(f);
            const QString name = c.edit ? QStringLiteral("Holder 1 kg") : QStringLiteral("Sugar");
            typeKeys(f->nameField(), c.edit ? QStringLiteral(" 1 kg") : name, false);
            if (c.edit) {
                f->deleteButton()->click();
            } else {
                typeKeys(f->priceField()->edit(), QStringLiteral("95"), false);
                typeKeys(f->barcodeField(), QStringLiteral("6130000000017"), true);
                QTest::keyClick(f->barcodeField(), Qt::Key_Return);
            }
            QDialog* ask = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (ask = dialogNamed(c.question)) != nullptr; }));
            ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == ask; }));
            ASSERT_TRUE(scanInto(ask, QStringLiteral("6130000000024"), scanner));
            ASSERT_TRUE(waitUntil([&] { return dialogNamed(c.question) == nullptr; }));
            QTest::qWait(100);
            ASSERT_EQ(openForm(), f);
            EXPECT_EQ(f->editing(), c.edit);
            EXPECT_EQ(f->nameField()->text(), name);
            EXPECT_EQ(f->barcodeField()->text(), "6130000000017");
            EXPECT_EQ(sqlite("SELECT group_concat(name || '|' || (deleted_at IS NULL)) FROM products"), "Holder|1");
            closeAllDialogs();
            ASSERT_TRUE(formClosed());
        }
    }
}

// With VANTREL_SCREENSHOT_DIR set (a run under a window manager), in Arabic and French: the words
// under Opening stock, the form once "Track stock" hid them, the product saved; the question about
// a taken barcode and the form kept after a scan's Enter. The whole screen, frames included.
TEST_F(ProductFormTest, PicturesOfHiddenFieldsAndTheTakenBarcodeInArabicAndFrench) {
    const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "pictures only when asked";
    const auto shoot = [&](const QString& name) {
        QTest::qWait(400);
        QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
        if (picture.isNull() && QApplication::activeWindow()) picture = QApplication::activeWindow()->grab();
        picture.save(QString::fromUtf8(shots) + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    productWith("Holder", 1000, QStringLiteral("6130000000017"));
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        const QString suffix = QLatin1Char('_') + langCode(lang);
        ProductForm* f = open();
        ASSERT_TRUE(f);
        f->nameField()->setText(lang == Lang::Ar ? QStringLiteral("سكر ١ كغ") : QStringLiteral("Sucre 1 kg"));
        f->priceField()->setText(QStringLiteral("95"));
        // Scrolled to the stock, as the user who types there sees it.
        auto* scroll = f->findChild<QScrollArea*>();
        scroll->ensureWidgetVisible(f->findChild<MoneyField*>("productOpening"), 0, 120);
        typeKeys(f->openingField(), QStringLiteral("1-2"), false);
        QTest::keyClick(f->openingField(), Qt::Key_Return);
        shoot(QStringLiteral("product_hidden_1_words") + suffix);
        f->trackBox()->click();
        scroll->ensureWidgetVisible(f->trackBox(), 0, 120);
        shoot(QStringLiteral("product_hidden_2_untracked") + suffix);
        QTest::keyClick(f->nameField(), Qt::Key_Return);
        ASSERT_TRUE(formClosed());
        shoot(QStringLiteral("product_hidden_3_saved") + suffix);

        f = open();
        ASSERT_TRUE(f);
        f->nameField()->setText(lang == Lang::Ar ? QStringLiteral("شاي") : QStringLiteral("Thé vert"));
        f->priceField()->setText(QStringLiteral("120"));
        typeKeys(f->barcodeField(), QStringLiteral("6130000000017"), true);
        QTest::keyClick(f->barcodeField(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return dialogNamed("barcodeTakenDialog") != nullptr; }));
        shoot(QStringLiteral("product_barcode_1_taken") + suffix);
        ASSERT_TRUE(scanInto(dialogNamed("barcodeTakenDialog"), QStringLiteral("6130000000024"), true));
        ASSERT_TRUE(waitUntil([&] { return dialogNamed("barcodeTakenDialog") == nullptr; }));
        shoot(QStringLiteral("product_barcode_2_kept") + suffix);
        closeAllDialogs();
        ASSERT_TRUE(formClosed());
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
