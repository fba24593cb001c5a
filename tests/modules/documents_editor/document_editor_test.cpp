// The document editor on a real store: the totals it previews against what the save stores (read
// back with the sqlite3 tool), the refusals and fields of each kind, the product picker, the party
// drop-down, a failed save, the 900-pixel layout in both directions and the lists' add buttons.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/router/module_table.h"
#include "app/scope/app_scope.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/module/vantrel_module.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "modules/documents/documents_screen.h"
#include "modules/documents/editor/document_editor.h"
#include "modules/documents/editor/editor_row.h"
#include "modules/documents/editor/picker_model.h"
#include "modules/documents/editor/product_picker.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"
#include "support/typing.h"

namespace vantrel {
namespace {

using namespace vantrel::test;
namespace k = db::documentKinds;

// An amount as the screen writes it: "107,10" → "107,10 DA" with the no-break space.
QString da(const char* amount) { return QString::fromUtf8(amount) + QChar(0x00A0) + QStringLiteral("DA"); }

using Totals = std::vector<std::pair<QString, QString>>;

class DocumentEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("editor"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded(); }));
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
    }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        window.reset();
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    void setSetting(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(key) == value; }));
    }

    db::Product product(const QString& name, int64_t price, int64_t taxRate = 0, std::optional<QString> barcode = {},
                        int64_t price3 = 0, int64_t cost = 0) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        p.price3 = price3;
        p.cost = cost;
        p.taxRate = taxRate;
        if (barcode) p.barcode = *barcode;
        const QString id = await(scope->shopService().saveProduct(p, 100000));
        EXPECT_TRUE(waitUntil([&] {
            for (const ListedProduct& l : scope->products().value())
                if (l.id == id) return true;
            return false;
        }));
        return await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    }

    db::Party party(const QString& kind, const QString& name, int64_t priceLevel = 1) {
        db::PartiesCompanion c = db::PartiesCompanion::insert(kind, name);
        c.priceLevel = priceLevel;
        const db::Party made = await(db->table<db::PartiesTable>().insertReturning(c));
        EXPECT_TRUE(waitUntil([&] {
            for (const db::Party& p : scope->parties(kind).value())
                if (p.id == made.id) return true;
            return false;
        }));
        return made;
    }

    DocumentEditor* open(const QString& kind, std::optional<QString> partyId = {}, std::vector<DocLine> lines = {}) {
        result = openDocumentEditor(window.get(), scope.get(), kind, std::move(partyId), std::move(lines));
        editor = window->findChild<DocumentEditor*>();
        EXPECT_TRUE(editor);
        QApplication::processEvents();
        return editor;
    }

    // Picks a product in the picker sheet as a user does: types into its search and taps the row.
    void pick(const QString& search, int expectedRows = 1) {
        editor->addProductButton()->click();
        ProductPicker* picker = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (picker = window->findChild<ProductPicker*>()) != nullptr; }));
        EXPECT_EQ(picker->window()->focusWidget(), picker->searchField());
        bool ascii = true;
        for (QChar ch : search) ascii = ascii && ch.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(picker->searchField(), search);
        } else {  // the key simulation knows no Arabic keyboard
            picker->searchField()->setText(search);
        }
        ASSERT_EQ(picker->model()->rowCount(), expectedRows);
        if (expectedRows == 0) {
            qobject_cast<QDialog*>(picker->parentWidget())->reject();
        } else {
            QListView* list = picker->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(picker->model()->index(0)).center());
        }
        ASSERT_TRUE(waitUntil([&] { return window->findChild<ProductPicker*>() == nullptr; }));
        QApplication::processEvents();
    }

    // Leaves the page with its back button.
    void closePage() {
        auto* back = window->findChild<QToolButton*>(QStringLiteral("pageBack"));
        ASSERT_TRUE(back);
        back->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(waitUntil([&] { return editor.isNull(); }));
    }

    static void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }

    static void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }

    // Save is as wide as the cards above it and what is left to pay ends where the total's amount
    // ends, at the trailing side of the language, whichever column holds the cards.
    void expectFooterAligned(Lang lang) {
        QApplication::processEvents();
        const auto span = [&](QWidget* w) { return QRect(w->mapTo(editor.data(), QPoint(0, 0)), w->size()); };
        const QRect cards = span(editor->paymentSection());
        const QRect save = span(editor->saveButton());
        EXPECT_EQ(save.left(), cards.left()) << int(lang) << " wide " << editor->isWide();
        EXPECT_EQ(save.right(), cards.right()) << int(lang) << " wide " << editor->isWide();
        const QRect remaining = span(editor->remainingRow()->findChild<MoneyText*>());
        const QRect total = span(editor->findChild<QWidget*>(QStringLiteral("editorTotals"))->findChildren<MoneyText*>().last());
        if (isRightToLeft(lang)) {
            EXPECT_EQ(remaining.left(), total.left()) << "wide " << editor->isWide();
        } else {
            EXPECT_EQ(remaining.right(), total.right()) << "wide " << editor->isWide();
        }
    }

    QString sqlite(const QString& sql) { return sqliteTool(db->filePath(), sql); }

    std::optional<db::Document> saved() {
        EXPECT_TRUE(waitUntil([&] { return result.isFinished(); }));
        return result.isFinished() ? result.result() : std::nullopt;
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<QWidget> window;
    QPointer<DocumentEditor> editor;
    QFuture<std::optional<db::Document>> result;
};

TEST_F(DocumentEditorTest, ThePreviewShowsWhatTheSaveStores) {
    product(QStringLiteral("Cola"), 11900, 1900);
    const db::Party customer = party(db::partyKinds::customer, QStringLiteral("Amine"));
    open(k::invoice);
    pick(QStringLiteral("col"));
    ASSERT_EQ(editor->rows().size(), 1u);
    EXPECT_EQ(editor->shownTotals(), (Totals{{"Total excl. VAT", da("100")}, {"VAT", da("19")}, {"Total", da("119")}}));

    type(editor->discountField()->edit(), QStringLiteral("11,90"));
    EXPECT_EQ(editor->shownTotals(), (Totals{{"Total excl. VAT", da("90")},
                                             {"VAT", da("17,10")},
                                             {"Discount", da("-11,90")},
                                             {"Total", da("107,10")}}));

    type(editor->shippingField()->edit(), QStringLiteral("5"));
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    EXPECT_EQ(editor->methodBox()->currentText(), "Cash");
    EXPECT_EQ(editor->shownTotals(), (Totals{{"Total excl. VAT", da("95")},
                                             {"VAT", da("17,10")},
                                             {"Discount", da("-11,90")},
                                             {"Delivery fees", da("5")},
                                             {"Stamp duty", da("1,12")},
                                             {"Total", da("113,22")}}));

    choose(editor->methodBox(), QStringLiteral("CCP"));
    EXPECT_EQ(editor->shownTotals(), (Totals{{"Total excl. VAT", da("95")},
                                             {"VAT", da("17,10")},
                                             {"Discount", da("-11,90")},
                                             {"Delivery fees", da("5")},
                                             {"Total", da("112,10")}}));
    EXPECT_EQ(editor->remainingRow()->findChild<MoneyText*>()->text(), da("112,10"));
    type(editor->paidField()->edit(), QStringLiteral("200"));
    EXPECT_EQ(editor->remainingRow()->findChild<MoneyText*>()->text(), da("0"));
    type(editor->paidField()->edit(), QStringLiteral("12,10"));
    EXPECT_EQ(editor->remainingRow()->findChild<MoneyText*>()->text(), da("100"));

    choose(editor->partyBox(), QStringLiteral("Amine"));
    editor->saveButton()->click();
    const std::optional<db::Document> doc = saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(toastText(), "Document saved");
    EXPECT_EQ(doc->partyId, customer.id);
    EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }));  // the page closed
    EXPECT_EQ(sqlite(QStringLiteral("SELECT total || '|' || stamp || '|' || tax FROM documents WHERE number = '%1'")
                         .arg(doc->number)),
              "11210|0|1710");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT method || '|' || amount FROM payments WHERE document_id = '%1'").arg(doc->id)),
              "ccp|1210");
}

// Fault: 2 × 99 999 999 999 999,99 was taken as typed and shown as a line total the store cannot
// keep; only Save found out. A key that makes such a line is refused at once, the field keeps what
// it held and the user is told which figure is too large. A price past the till's bound for one
// unit is said under its field (and counts as nothing), so Save stores nothing; a line at that bound
// is taken.
TEST_F(DocumentEditorTest, ALineTheStoreCouldNotKeepIsRefusedAsItIsTyped) {
    open(k::quote);
    editor->addFreeButton()->click();
    EditorRow* row = editor->rows().back();
    type(row->descriptionField(), QStringLiteral("Pose"));
    type(row->priceField()->edit(), QStringLiteral("99 999 999 999 999,99"));
    EXPECT_EQ(toastText(), "");
    EXPECT_TRUE(row->priceField()->errorText().startsWith(QString::fromUtf8("Value too large for \u201cUnit price\u201d")));
    EXPECT_EQ(row->totalText()->text(), formatMoney(0));

    type(row->qtyField(), QStringLiteral("2"));
    EXPECT_EQ(row->qtyField()->text(), "1");
    ASSERT_EQ(toastText(), "Quantity too large");
    EXPECT_TRUE(Toast::current()->isError());
    Toast::current()->dismiss();

    // A quantity beyond the bound by itself is refused as well, not read as nothing.
    type(row->priceField()->edit(), QStringLiteral("1"));
    type(row->qtyField(), QStringLiteral("99999999999999999"));
    EXPECT_EQ(row->qtyField()->text(), "9999999999999");
    EXPECT_EQ(toastText(), "Quantity too large");
    if (Toast* t = Toast::current()) t->dismiss();

    // Two pieces: the price stops at the digit that would take the line past the bound.
    type(row->qtyField(), QStringLiteral("2"));
    EXPECT_EQ(row->qtyField()->text(), "2");
    EXPECT_EQ(toastText(), "");
    type(row->priceField()->edit(), QStringLiteral("99999999999999"));
    EXPECT_EQ(row->priceField()->text(), "9999999999999");
    ASSERT_EQ(toastText(), "The amount is too large.");
    Toast::current()->dismiss();

    editor->saveButton()->click();
    QTest::qWait(50);
    ASSERT_FALSE(result.isFinished()) << "saved";
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(row->priceField()->errorText().startsWith(QString::fromUtf8("Value too large for \u201cUnit price\u201d")));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents")), "0");

    type(row->priceField()->edit(), QStringLiteral("100 000 000"));
    EXPECT_EQ(row->priceField()->errorText(), "");
    EXPECT_EQ(row->totalText()->text(), formatMoney(200'000'000'00));
    editor->saveButton()->click();
    const std::optional<db::Document> doc = saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT qty || '|' || unit_price || '|' || line_total FROM document_lines "
                                    "WHERE document_id = '%1'")
                         .arg(doc->id)),
              "2000|10000000000|20000000000");
}

// Fault: 6130000000022, a barcode typed into a purchase's quantity, was stored as a purchase of
// 6 130 000 000 022 DA that put as many jars into stock; a free line priced so was kept alike. A
// line's quantity and unit price take what the till's line takes (100 000 units, 100 000 000 DA):
// beyond it the field says so under itself, Save keeps the editor open and nothing is stored, in a
// purchase and an invoice, on a product's line and a free one.
TEST_F(DocumentEditorTest, AQuantityOrPriceNoShopSellsInOneLineIsSaidAndNothingIsStored) {
    product(QStringLiteral("Jam"), 35000, 0, std::nullopt, 0, 29000);
    const db::Party atlas = party(db::partyKinds::supplier, QStringLiteral("Atlas Wholesale"));
    const db::Party karim = party(db::partyKinds::customer, QStringLiteral("Karim"));
    const QString typed = QStringLiteral("6130000000022");
    struct Case {
        const char* name;
        QString kind;
        QString party;
        bool productLine;
        bool quantity;
        const char* said;
    };
    const char* qtyWords = "Value too large for \u201cQuantity\u201d: at most\u00a0\u2066100\u00a0000\u2069.";
    const char* priceWords = "Value too large for \u201cUnit price\u201d: at most\u00a0\u2066100\u00a0000\u00a0000\u00a0DA\u2069.";
    const Case cases[] = {
        {"purchase, product line, quantity", k::purchase, atlas.id, true, true, qtyWords},
        {"purchase, product line, unit price", k::purchase, atlas.id, true, false, priceWords},
        {"purchase, free line, quantity", k::purchase, atlas.id, false, true, qtyWords},
        {"purchase, free line, unit price", k::purchase, atlas.id, false, false, priceWords},
        {"invoice, product line, quantity", k::invoice, karim.id, true, true, qtyWords},
        {"invoice, product line, unit price", k::invoice, karim.id, true, false, priceWords},
        {"invoice, free line, quantity", k::invoice, karim.id, false, true, qtyWords},
        {"invoice, free line, unit price", k::invoice, karim.id, false, false, priceWords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.kind, c.party);
        if (c.productLine) {
            pick(QStringLiteral("jam"));
        } else {
            editor->addFreeButton()->click();
            type(editor->rows().back()->descriptionField(), QStringLiteral("Pose"));
            type(editor->rows().back()->priceField()->edit(), QStringLiteral("1"));
        }
        EditorRow* row = editor->rows().back();
        if (c.productLine) type(row->priceField()->edit(), QStringLiteral("1"));
        MoneyField* field = c.quantity ? static_cast<MoneyField*>(row->quantityField()) : row->priceField();
        type(field->edit(), typed);
        EXPECT_EQ(field->text(), typed);
        EXPECT_EQ(field->errorText(), QString::fromUtf8(c.said));
        EXPECT_EQ(row->totalText()->text(), formatMoney(0));
        editor->saveButton()->click();
        QTest::qWait(50);
        ASSERT_FALSE(result.isFinished()) << "saved";
        ASSERT_FALSE(editor.isNull());
        EXPECT_EQ(field->errorText(), QString::fromUtf8(c.said));
        EXPECT_FALSE(editor->isBusy());
        EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents")), "0");
        EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM document_lines")), "0");
        EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM stock_movements WHERE kind <> 'opening'")), "0");
        closePage();
    }
}

// Fault: a line's quantity that is not a number ("," or "1,") was read as 0 and the line left out
// of the saved document without a word. Save now says it under that line's quantity, keeps the
// editor open and stores nothing; the number typed in its place is saved.
TEST_F(DocumentEditorTest, AQuantityThatIsNotANumberIsSaidAtSaveAndItsLineIsKept) {
    open(k::quote);
    editor->addFreeButton()->click();
    type(editor->rows().back()->descriptionField(), QStringLiteral("Pose"));
    type(editor->rows().back()->priceField()->edit(), QStringLiteral("100"));
    editor->addFreeButton()->click();
    EditorRow* row = editor->rows().back();
    type(row->descriptionField(), QStringLiteral("Peinture"));
    type(row->priceField()->edit(), QStringLiteral("50"));
    // A minus sign too: it was dropped as typed, and "-3" saved a line of 3.
    const struct {
        const char* typed;
        const char* error;
    } cases[] = {{",", "Enter a valid number"}, {".", "Enter a valid number"}, {"-3", "The quantity cannot be negative."}};
    for (const auto& [typed, error] : cases) {
        SCOPED_TRACE(typed);
        type(row->qtyField(), QString::fromUtf8(typed));
        editor->saveButton()->click();
        QTest::qWait(50);
        EXPECT_EQ(row->quantityField()->errorText(), QString::fromUtf8(error));
        EXPECT_FALSE(result.isFinished());
        EXPECT_FALSE(editor.isNull());
        EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents")), "0");
    }
    type(row->qtyField(), QStringLiteral("3"));
    editor->saveButton()->click();
    const std::optional<db::Document> doc = saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(qty || '|' || line_total, ';') FROM document_lines "
                                    "WHERE document_id = '%1'")
                         .arg(doc->id)),
              "1000|10000;3000|15000");
}

// Every figure DocumentEditor::save reads (amountOf, the rows' EditorRow::sync) once validateForm
// passed: a line's quantity and unit price, the discount, the delivery fees, the amount paid now and
// a purchase's landing costs. "1-2" (no number) and "-5" (none of them takes a sign) are said under
// the field at Save; a value past the bound is said under the field as it is typed, or, in a line,
// refused at its key with the till's words, the line keeping what it held. Enter in a field saves
// nothing either, and no document is written; a letter never enters.
TEST_F(DocumentEditorTest, AFigureThatCannotBeReadOrKeptIsSaidAndNothingIsSaved) {
    const db::Party karim = party(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Party atlas = party(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    struct Case {
        const char* name;
        QString kind;
        QString party;
        std::function<MoneyField*()> field;
        bool quantity = false;
        bool lineFigure = false;  // refused at the key past the bound
    };
    const auto row = [&] { return editor->rows().back(); };
    const Case cases[] = {
        {"line quantity", k::invoice, karim.id, [&] { return static_cast<MoneyField*>(row()->quantityField()); }, true, true},
        {"line unit price", k::invoice, karim.id, [&] { return row()->priceField(); }, false, true},
        {"discount", k::invoice, karim.id, [&] { return editor->discountField(); }},
        {"delivery fees", k::invoice, karim.id, [&] { return editor->shippingField(); }},
        {"paid now", k::invoice, karim.id, [&] { return editor->paidField(); }},
        {"landing costs", k::purchase, atlas.id, [&] { return editor->landingField(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.kind, c.party);
        editor->addFreeButton()->click();
        type(row()->descriptionField(), QStringLiteral("Pose"));
        type(row()->priceField()->edit(), QStringLiteral("100"));
        QApplication::processEvents();
        MoneyField* field = c.field();
        ASSERT_TRUE(field->isVisible());
        type(field->edit(), QStringLiteral("12a4"));
        EXPECT_EQ(field->text(), "124");
        const std::pair<const char*, const char*> texts[] = {
            {"1-2", "Enter a valid number"},
            {"-5", c.quantity ? "The quantity cannot be negative." : "The amount cannot be negative."},
            {"99999999999999999999", "Value too large for"},
        };
        for (const auto& [typed, said] : texts) {
            SCOPED_TRACE(typed);
            if (Toast* t = Toast::current()) t->dismiss();
            type(field->edit(), QString::fromLatin1(typed));
            if (c.lineFigure && QByteArray(typed).startsWith("999")) {
                // The key that would take the line past the bound is refused there and then: the
                // field keeps the digits before it, which are past what a line takes and said so.
                EXPECT_TRUE(QString::fromLatin1(typed).startsWith(field->text()));
                EXPECT_LT(field->text().size(), 20);
                EXPECT_FALSE(field->amount().has_value());
                EXPECT_TRUE(field->errorText().startsWith(QString::fromUtf8(said))) << field->errorText().toStdString();
                EXPECT_EQ(toastText(), c.quantity ? "Quantity too large" : "The amount is too large.");
                continue;
            }
            for (const bool enter : {false, true}) {
                SCOPED_TRACE(enter ? "Enter in the field" : "Save");
                // A person's Enter, after a pause: at once, it would end a scanner's burst.
                if (enter) QTest::qWait(kPersonsPauseMs), QTest::keyClick(field->edit(), Qt::Key_Return);
                else editor->saveButton()->click();
                QTest::qWait(50);
                ASSERT_FALSE(result.isFinished());
                EXPECT_TRUE(field->errorText().startsWith(QString::fromUtf8(said))) << field->errorText().toStdString();
                EXPECT_FALSE(editor->isBusy());
                EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents")), "0");
            }
        }
        closePage();
    }
}

// Fault: Dish soap 3 × 160 = 480 less a discount of 1 000 was saved with "Document saved" as an
// invoice of −520 DA, and Karim then read "520 DA you owe". Save now says under the discount, in the
// view's language, that it is larger than the amount; the editor stays open and stores nothing,
// delivery fees or not. The error goes at the key that brings the discount within the lines, and a
// discount of the whole lines is saved.
TEST_F(DocumentEditorTest, ADiscountBeyondTheLinesIsSaidAtTheFieldAndNothingIsSaved) {
    product(QStringLiteral("Dish soap"), 16000);
    const db::Party karim = party(db::partyKinds::customer, QStringLiteral("Karim"));
    const auto refusedSave = [&](const char* discount, const char* fees, const char* said) {
        SCOPED_TRACE(std::string(discount) + " / " + fees);
        ASSERT_FALSE(editor.isNull());
        for (auto [field, text] : {std::pair{editor->discountField(), discount}, std::pair{editor->shippingField(), fees}}) {
            field->edit()->clear();
            QTest::keyClicks(field->edit(), QString::fromUtf8(text));
        }
        editor->saveButton()->click();
        EXPECT_EQ(editor->discountField()->errorText(), QString::fromUtf8(said));
        EXPECT_FALSE(editor->isBusy());
        EXPECT_FALSE(result.isFinished());
        EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents")), "0");
    };
    const std::pair<Lang, const char*> languages[] = {
        {Lang::Ar, "التخفيض أكبر من المبلغ."},
        {Lang::Fr, "La remise dépasse le montant."},
        {Lang::En, "The discount is larger than the amount."},
    };
    for (const auto& [lang, said] : languages) {
        useLook(lang);
        open(k::invoice, karim.id);
        pick(QStringLiteral("dish"));
        type(editor->rows().back()->qtyField(), QStringLiteral("3"));
        refusedSave("1000", "", said);
        if (lang != Lang::En) closePage();
    }
    // The delivery fees make no room for it: the discount comes off the goods.
    refusedSave("1 000", "600", "The discount is larger than the amount.");
    refusedSave("480,01", "", "The discount is larger than the amount.");
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->shownTotals().back(), (std::pair<QString, QString>{"Total", da("-0,01")}));
    type(editor->discountField()->edit(), QStringLiteral("480"));
    EXPECT_EQ(editor->discountField()->errorText(), "");
    type(editor->shippingField()->edit(), QStringLiteral("600"));
    editor->saveButton()->click();
    const std::optional<db::Document> doc = saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(toastText(), "Document saved");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT discount || '|' || total FROM documents WHERE id = '%1'").arg(doc->id)),
              "48000|60000");
}

TEST_F(DocumentEditorTest, EachKindAsksForWhatItsTableSays) {
    struct Case {
        QString kind;
        const char* partyLabel;
        bool sales, terms, landing, payment;
        const char* paidLabel;
        bool remaining;
        const char* refusal;  // without a party; empty: it saves
    };
    const Case cases[] = {
        {k::invoice, "Customer", true, true, false, true, "Paid now", true, "Pick the customer"},
        {k::quote, "Customer", true, false, false, false, "", false, ""},
        {k::proforma, "Customer", true, false, false, false, "", false, ""},
        {k::delivery, "Customer", true, false, false, false, "", false, "Pick the customer"},
        {k::creditNote, "Customer", false, false, false, true, "Amount refunded", false, "Pick the customer"},
        {k::purchase, "Supplier", false, false, true, true, "Paid now", true, "Pick the supplier"},
        {k::order, "Supplier", false, false, false, false, "", false, "Pick the supplier"},
        {k::purchaseReturn, "Supplier", false, false, false, true, "Paid now", true, "Pick the supplier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        open(c.kind);
        EXPECT_EQ(editor->partyLabel()->text(), c.partyLabel);
        EXPECT_EQ(!editor->salesSection()->isHidden(), c.sales);
        EXPECT_EQ(!editor->termsBox()->isHidden(), c.terms);
        EXPECT_EQ(!editor->landingSection()->isHidden(), c.landing);
        EXPECT_EQ(!editor->paymentSection()->isHidden(), c.payment);
        if (c.payment) {
            EXPECT_EQ(editor->paidField()->findChild<QLabel*>()->text(), c.paidLabel);
        }
        EXPECT_EQ(!editor->remainingRow()->isHidden(), c.remaining);

        // Nothing to save yet, then a free line left without description: still nothing.
        editor->saveButton()->click();
        EXPECT_EQ(toastText(), "Add at least one item");
        editor->addFreeButton()->click();
        type(editor->rows().back()->priceField()->edit(), QStringLiteral("10"));
        if (Toast* t = Toast::current()) t->dismiss();
        editor->saveButton()->click();
        EXPECT_EQ(toastText(), "Add at least one item");
        if (Toast* t = Toast::current()) t->dismiss();

        type(editor->rows().back()->descriptionField(), QStringLiteral("Service"));
        editor->saveButton()->click();
        if (*c.refusal) {
            EXPECT_EQ(toastText(), c.refusal);
            EXPECT_TRUE(editor->saveButton()->isEnabled());
            EXPECT_FALSE(result.isFinished());
            closePage();
            ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
            EXPECT_EQ(result.result(), std::nullopt);  // left without saving
        } else {
            const std::optional<db::Document> doc = saved();
            ASSERT_TRUE(doc);
            EXPECT_EQ(doc->kind, c.kind);
            EXPECT_EQ(doc->partyId, std::nullopt);
            EXPECT_EQ(doc->total, 1000);
        }
        if (Toast* t = Toast::current()) t->dismiss();
        ASSERT_TRUE(waitUntil([&] { return editor.isNull(); }));
    }
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(kind) FROM (SELECT kind FROM documents ORDER BY kind)")),
              "proforma,quote");
}

TEST_F(DocumentEditorTest, ThePickerFiltersAndTheSameProductAddsOnePiece) {
    product(QStringLiteral("Cola 33cl"), 15000, 0, QStringLiteral("6130001"));
    product(QStringLiteral("Lait"), 9000, 0, QStringLiteral("6130002"));
    db::ProductsCompanion hidden = db::ProductsCompanion::insert(QStringLiteral("Cola old"));
    hidden.active = false;
    await(scope->shopService().saveProduct(hidden));
    open(k::quote);
    pick(QStringLiteral("COLA"));  // name, any case; the inactive one is not offered
    pick(QStringLiteral("6130001"));  // barcode
    ASSERT_EQ(editor->rows().size(), 1u);
    EditorRow* row = editor->rows().front();
    EXPECT_EQ(row->qtyField()->text(), "2");
    EXPECT_FALSE(row->descriptionField());  // a product's name is not typed over
    EXPECT_EQ(row->productLabel()->text(), "Cola 33cl");
    type(row->qtyField(), QStringLiteral("1,5"));
    pick(QStringLiteral("cola"));
    EXPECT_EQ(row->qtyField()->text(), "2,5");
    EXPECT_EQ(row->totalText()->text(), da("375"));
    // A quantity that reads as none is kept as typed, with its words, when the product is picked
    // again: it used to count as 0 and become "1" without a word.
    for (const QString typed : {QStringLiteral("2-"), QStringLiteral("1-2")}) {
        type(row->qtyField(), typed);
        pick(QStringLiteral("cola"));
        EXPECT_EQ(row->qtyField()->text(), typed);
        EXPECT_EQ(row->quantityField()->errorText(), QStringLiteral("Enter a valid number"));
    }
    type(row->qtyField(), QStringLiteral("1,5"));
    pick(QStringLiteral("cola"));
    EXPECT_EQ(row->qtyField()->text(), "2,5");
    pick(QStringLiteral("zzz"), 0);  // closed without a choice: nothing added
    pick(QStringLiteral("lait"));
    ASSERT_EQ(editor->rows().size(), 2u);
    editor->rows().front()->deleteButton()->click();
    ASSERT_EQ(editor->rows().size(), 1u);
    EXPECT_EQ(editor->shownTotals().back(), (std::pair<QString, QString>{"Total", da("90")}));

    // The sheet stands at the bottom of the window, 85 % of its height.
    editor->addProductButton()->click();
    ProductPicker* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = window->findChild<ProductPicker*>()) != nullptr; }));
    auto* sheet = qobject_cast<QDialog*>(picker->parentWidget());
    EXPECT_EQ(sheet->height(), 612);
    // (the offscreen platform's window frames move it by a few pixels)
    EXPECT_NEAR(sheet->mapToGlobal(QPoint(0, sheet->height())).y(), window->mapToGlobal(QPoint(0, 720)).y(), 4);
    // At most 640 wide, centred, its rows as wide as the list: no sideways scrolling.
    EXPECT_EQ(sheet->width(), 640);
    EXPECT_NEAR(sheet->mapToGlobal(QPoint(sheet->width() / 2, 0)).x(), window->mapToGlobal(QPoint(640, 0)).x(), 4);
    auto* list = picker->findChild<QListView*>(QStringLiteral("pickerList"));
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() > 0 && list->isVisible(); }));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_LE(list->visualRect(list->model()->index(0, 0)).right(), list->viewport()->width());
    sheet->reject();
}

TEST_F(DocumentEditorTest, ProductsArePricedAtTheCustomersLevelOrAtCost) {
    product(QStringLiteral("Sucre"), 10000, 0, {}, 8000, 6000);
    product(QStringLiteral("Riz"), 20000, 0, {}, 17000, 12000);
    party(db::partyKinds::customer, QStringLiteral("Grossiste"), db::priceLevels::wholesale);
    open(k::invoice);
    pick(QStringLiteral("sucre"));  // before the customer is chosen: level 1
    choose(editor->partyBox(), QStringLiteral("Grossiste"));
    pick(QStringLiteral("riz"));
    ASSERT_EQ(editor->rows().size(), 2u);
    EXPECT_EQ(editor->rows()[0]->priceField()->text(), "100");
    EXPECT_EQ(editor->rows()[1]->priceField()->text(), "170");
    closePage();

    open(k::purchase);
    pick(QStringLiteral("riz"));
    EXPECT_EQ(editor->rows()[0]->priceField()->text(), "120");
}

// A preselected party that the drop-down does not list (not loaded, or another side's) shows no
// selection and is still saved; a save that fails keeps everything typed and lets Save be pressed
// again, and Save is disabled while a save runs.
TEST_F(DocumentEditorTest, APreselectedPartyIsKeptAndAFailedSaveLosesNothing) {
    product(QStringLiteral("Cola"), 15000);
    const db::Party supplier = party(db::partyKinds::supplier, QStringLiteral("Grossiste"));
    party(db::partyKinds::customer, QStringLiteral("Amine"));
    open(k::invoice, QStringLiteral("no-such-party"));
    EXPECT_EQ(editor->partyBox()->currentIndex(), -1);
    EXPECT_EQ(editor->partyBox()->count(), 1);
    pick(QStringLiteral("cola"));
    editor->addFreeButton()->click();
    type(editor->rows().back()->descriptionField(), QStringLiteral("Pose"));
    type(editor->rows().back()->priceField()->edit(), QStringLiteral("25"));
    editor->noteField()->setPlainText(QStringLiteral("Livrer lundi"));
    editor->saveButton()->click();
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->isBusy());
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Something went wrong. Nothing was saved."; }));
    EXPECT_TRUE(Toast::current()->isError());
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(result.isFinished());
    ASSERT_EQ(editor->rows().size(), 2u);
    EXPECT_EQ(editor->rows()[1]->descriptionField()->text(), "Pose");
    EXPECT_EQ(editor->noteField()->toPlainText(), "Livrer lundi");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT count(*) FROM documents")), "0");
    closePage();

    open(k::invoice, supplier.id);
    EXPECT_EQ(editor->partyBox()->currentIndex(), -1);
    pick(QStringLiteral("cola"));
    editor->saveButton()->click();
    const std::optional<db::Document> doc = saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->partyId, supplier.id);
    EXPECT_EQ(doc->note, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return editor.isNull(); }));

    // Listed once the live list has it: then shown as chosen.
    open(k::invoice, QStringLiteral("customer-later"));
    EXPECT_EQ(editor->partyBox()->currentIndex(), -1);
    db::PartiesCompanion later = db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Zineb"));
    later.id = QStringLiteral("customer-later");
    await(db->table<db::PartiesTable>().insertReturning(later));
    EXPECT_TRUE(waitUntil([&] { return editor->partyBox()->currentText() == "Zineb"; }));
    EXPECT_EQ(editor->party(), QStringLiteral("customer-later"));
}

TEST_F(DocumentEditorTest, PaymentTermsSetTheDueDateFromTheClock) {
    const db::Party customer = party(db::partyKinds::customer, QStringLiteral("Amine"));
    for (int days : {0, 30}) {
        SCOPED_TRACE(days);
        open(k::invoice, customer.id);
        EXPECT_EQ(editor->partyBox()->currentText(), "Amine");
        EXPECT_EQ(editor->termsBox()->currentText(), "On receipt");
        if (days) choose(editor->termsBox(), QStringLiteral("30 days"));
        editor->addFreeButton()->click();
        type(editor->rows().back()->descriptionField(), QStringLiteral("Pose"));
        type(editor->rows().back()->priceField()->edit(), QStringLiteral("25"));
        editor->saveButton()->click();
        const std::optional<db::Document> doc = saved();
        ASSERT_TRUE(doc);
        if (days) {
            EXPECT_EQ(doc->dueDate, platform.clock.addDays(30));
        } else {
            EXPECT_EQ(doc->dueDate, std::nullopt);
        }
        ASSERT_TRUE(waitUntil([&] { return editor.isNull(); }));
    }
}

TEST_F(DocumentEditorTest, ACreditNoteStartsWithItsPrefilledLines) {
    const db::Product cola = product(QStringLiteral("Cola"), 11900, 1900);
    const db::Party customer = party(db::partyKinds::customer, QStringLiteral("Amine"));
    DocLine sold = DocLine::fromProduct(cola, 1, false);
    sold.qty = 2000;
    sold.discount = 1000;
    DocLine fee;
    fee.label = QStringLiteral("Emballage");
    fee.qty = 1000;
    fee.unitPrice = 500;
    open(k::creditNote, customer.id, {sold, fee});
    ASSERT_EQ(editor->rows().size(), 2u);
    EXPECT_EQ(editor->rows()[0]->productLabel()->text(), "Cola");
    EXPECT_EQ(editor->rows()[0]->qtyField()->text(), "2");
    EXPECT_EQ(editor->rows()[0]->totalText()->text(), da("228"));  // 2 × 119 less 10
    EXPECT_EQ(editor->rows()[1]->descriptionField()->text(), "Emballage");
    EXPECT_EQ(editor->shownTotals().back(), (std::pair<QString, QString>{"Total", da("233")}));
    type(editor->paidField()->edit(), QStringLiteral("233"));
    editor->saveButton()->click();
    const std::optional<db::Document> doc = saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->kind, k::creditNote);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(label || ':' || qty || ':' || discount, ' ') FROM "
                                    "(SELECT * FROM document_lines WHERE document_id = '%1' ORDER BY position)")
                         .arg(doc->id)),
              "Cola:2000:1000 Emballage:1000:0");
}

// From 900 wide the side column stands at the end side, 380 wide; below, one column with the party
// first. With VANTREL_SCREENSHOT_DIR set each layout is saved as a picture to look at.
TEST_F(DocumentEditorTest, TheSideColumnFollowsTheWidthAndTheLanguage) {
    product(QStringLiteral("Cola 33cl"), 11900, 1900, QStringLiteral("6130001"));
    product(QStringLiteral("حليب البقرة"), 9000);
    party(db::partyKinds::customer, QStringLiteral("Amine Benali"));
    struct Case {
        Lang lang;
        bool sideLeft;
        const char* save;
    } cases[] = {{Lang::Ar, true, "حفظ"}, {Lang::Fr, false, "Enregistrer"}};
    for (const Case& c : cases) {
        useLook(c.lang);
        window->setLayoutDirection(isRightToLeft(c.lang) ? Qt::RightToLeft : Qt::LeftToRight);
        window->resize(1280, 720);
        open(k::invoice);
        pick(QStringLiteral("cola"));
        pick(QStringLiteral("حليب"));
        editor->addFreeButton()->click();
        type(editor->rows().back()->descriptionField(), QStringLiteral("Livraison et pose"));
        type(editor->rows().back()->priceField()->edit(), QStringLiteral("1500"));
        type(editor->discountField()->edit(), QStringLiteral("11,90"));
        choose(editor->partyBox(), QStringLiteral("Amine Benali"));
        QApplication::processEvents();
        EXPECT_EQ(editor->saveButton()->text(), QString::fromUtf8(c.save));
        EXPECT_TRUE(editor->isWide());
        EXPECT_TRUE(editor->sideColumn()->isVisible());
        EXPECT_EQ(editor->sideColumn()->width(), kEditorSideWidth);
        const int sideX = editor->sideColumn()->mapTo(editor.data(), QPoint(0, 0)).x();
        const int linesX = editor->linesBlock()->mapTo(editor.data(), QPoint(0, 0)).x();
        EXPECT_EQ(sideX < linesX, c.sideLeft);
        EXPECT_TRUE(editor->sideColumn()->isAncestorOf(editor->partySection()));
        // At 720 px Save and what is left to pay stay in view under the side column.
        const auto inWindow = [&](QWidget* w) {
            return w->isVisible() && window->rect().contains(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
        };
        EXPECT_TRUE(inWindow(editor->saveButton()));
        EXPECT_TRUE(inWindow(editor->remainingRow()));
        expectFooterAligned(c.lang);
        const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QTest::qWait(300);
            window->grab().save(QString::fromUtf8(shots) + QStringLiteral("/editor_%1.png").arg(langCode(c.lang)));
            // The whole side column, also what scrolls below the window.
            editor->sideColumn()->findChild<QWidget*>(QStringLiteral("editorRest"))->grab().save(
                QString::fromUtf8(shots) + QStringLiteral("/editor_%1_side.png").arg(langCode(c.lang)));
            editor->addProductButton()->click();
            ProductPicker* picker = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (picker = window->findChild<ProductPicker*>()) != nullptr; }));
            QTest::qWait(300);
            picker->window()->grab().save(QString::fromUtf8(shots) + QStringLiteral("/editor_%1_picker.png").arg(langCode(c.lang)));
            qobject_cast<QDialog*>(picker->window())->reject();
            ASSERT_TRUE(waitUntil([&] { return window->findChild<ProductPicker*>() == nullptr; }));
        }
        window->resize(860, 720);
        QApplication::processEvents();
        EXPECT_FALSE(editor->isWide());
        EXPECT_FALSE(editor->sideColumn()->isVisible());
        EXPECT_FALSE(editor->sideColumn()->isAncestorOf(editor->partySection()));
        EXPECT_LT(editor->partySection()->mapTo(editor.data(), QPoint(0, 0)).y(),
                  editor->linesBlock()->mapTo(editor.data(), QPoint(0, 0)).y());
        EXPECT_LT(editor->linesBlock()->mapTo(editor.data(), QPoint(0, 0)).y(),
                  editor->saveButton()->mapTo(editor.data(), QPoint(0, 0)).y());
        EXPECT_TRUE(inWindow(editor->saveButton()));
        EXPECT_TRUE(inWindow(editor->remainingRow()));
        expectFooterAligned(c.lang);
        if (!shots.isEmpty()) {
            QTest::qWait(300);
            window->grab().save(QString::fromUtf8(shots) + QStringLiteral("/editor_%1_860.png").arg(langCode(c.lang)));
        }
        closePage();
    }
}

// What the footer shows as Save and the amount left to pay are painted for the first time: how far
// Save's sides stand from the cards' and the amount's end from the total's ("" when they line up).
class FirstPaintOfTheFooter : public QObject {
public:
    QString save, remaining;
    bool saveSeen = false, remainingSeen = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        DocumentEditor* editor = nullptr;
        for (QWidget* p = w; p != nullptr && editor == nullptr; p = p->parentWidget())
            editor = qobject_cast<DocumentEditor*>(p);
        if (editor == nullptr) return false;
        const auto span = [&](QWidget* x) { return QRect(x->mapTo(editor, QPoint(0, 0)), x->size()); };
        if (w == editor->saveButton() && !saveSeen) {
            saveSeen = true;
            const QRect cards = span(editor->paymentSection()), button = span(w);
            if (button.left() != cards.left() || button.right() != cards.right())
                save = QStringLiteral("Save %1..%2, cards %3..%4")
                           .arg(button.left()).arg(button.right()).arg(cards.left()).arg(cards.right());
        }
        auto* amount = editor->remainingRow()->findChild<MoneyText*>();
        if (w == amount && !remainingSeen) {
            remainingSeen = true;
            const QRect left = span(amount);
            QWidget* totals = editor->findChild<QWidget*>(QStringLiteral("editorTotals"));
            const QRect total = span(totals->findChildren<MoneyText*>().last());
            const bool rtl = editor->layoutDirection() == Qt::RightToLeft;
            if (rtl ? left.left() != total.left() : left.right() != total.right())
                remaining = QStringLiteral("left to pay %1..%2, total %3..%4")
                                .arg(left.left()).arg(left.right()).arg(total.left()).arg(total.right());
        }
        return false;
    }
};

// A new invoice at 1280 × 720 as it first paints, nothing scrolled or typed: Save spans the cards
// above it and what is left to pay ends under the total, in both directions.
TEST_F(DocumentEditorTest, TheFooterLinesUpWithTheCardsFromTheFirstPaint) {
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        useLook(lang);
        auto page = std::make_unique<QWidget>();
        page->setLayoutDirection(isRightToLeft(lang) ? Qt::RightToLeft : Qt::LeftToRight);
        page->resize(1280, 720);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        window.swap(page);
        FirstPaintOfTheFooter first;
        qApp->installEventFilter(&first);
        open(k::invoice);
        ASSERT_TRUE(waitUntil([&] { return first.saveSeen && first.remainingSeen; }));
        qApp->removeEventFilter(&first);
        ASSERT_TRUE(editor->isWide());
        EXPECT_EQ(first.save, QString());
        EXPECT_EQ(first.remaining, QString());
        expectFooterAligned(lang);
        closePage();
        window.swap(page);
    }
}

// The customer list as a tap opens it: a lone customer, then three, each row whole (the list laid
// over the box once came out half a row short); in Arabic the chosen name whole in the closed box.
TEST_F(DocumentEditorTest, TheCustomerListShowsEveryCustomerWhole) {
    useLook(Lang::Ar);
    window->setLayoutDirection(Qt::RightToLeft);
    const char* names[] = {"محمد الأمين بوزيد", "فاطمة الزهراء", "عبد القادر بن علي"};
    int added = 0;
    for (int wanted : {1, 3}) {
        SCOPED_TRACE(wanted);
        while (added < wanted) party(db::partyKinds::customer, QString::fromUtf8(names[added++]));
        open(k::invoice);
        QComboBox* box = editor->partyBox();
        ASSERT_TRUE(waitUntil([&] { return box->count() == wanted; }));
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QTest::qWait(50);
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible());
        for (int row = 0; row < wanted; ++row) {
            const QRect shown = list->visualRect(box->model()->index(row, 0));
            const int room = list->viewport()->height();
            EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < room)
                << "row " << row << " at " << shown.y() << "+" << shown.height() << " in " << room;
        }
        box->hidePopup();
        choose(box, QString::fromUtf8(names[0]));
        QApplication::processEvents();
        // The closed box's field is as tall as the name's letters, the dots under them included.
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        const QFontMetrics fm(box->font());
        EXPECT_GE(field.height(), fm.tightBoundingRect(box->currentText()).height());
        closePage();
    }
    useLook(Lang::En);
}

// The sales and purchases screens the program builds offer their add buttons and open the editor
// for the tab's kind, under its title.
TEST_F(DocumentEditorTest, TheListsAddButtonsOpenTheEditorForTheirTab) {
    struct Case {
        const char* module;
        int tab;
        QString kind;
        const char* title;
    } cases[] = {{"sales", 0, k::invoice, "New invoice"},
                 {"sales", 1, k::quote, "New quote"},
                 {"purchases", 2, k::purchaseReturn, "New return to supplier"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const VantrelModule* m = findModule(QString::fromLatin1(c.module));
        ASSERT_TRUE(m && m->screen);
        auto* screen = qobject_cast<DocumentsScreen*>(m->screen(scope.get(), window.get()));
        ASSERT_TRUE(screen);
        screen->resize(window->size());
        screen->show();
        screen->setCurrentTab(c.tab);
        ASSERT_TRUE(screen->addButton()->isVisible());
        screen->addButton()->click();
        ASSERT_TRUE(waitUntil([&] { return window->findChild<DocumentEditor*>() != nullptr; }));
        auto* page = window->findChild<DocumentEditor*>();
        EXPECT_EQ(page->kind().kind, c.kind);
        QWidget* host = window->findChild<QWidget*>(QStringLiteral("pageHost"));
        ASSERT_TRUE(host);
        bool titled = false;
        for (QLabel* label : host->findChildren<QLabel*>()) titled = titled || label->text() == c.title;
        EXPECT_TRUE(titled);
        editor = page;
        closePage();
        delete screen;
    }
}

}  // namespace
}  // namespace vantrel
