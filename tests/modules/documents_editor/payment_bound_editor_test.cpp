// The editor opened from the sales and purchases screens' add button, its figures typed key by key:
// a line or a whole document past what one payment settles (1 000 000 000 DA) is said where it is
// typed, Save stores nothing, and a line or a document of that much exactly is saved.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "support/amount_said.h"
#include "app/router/module_table.h"
#include "app/scope/app_scope.h"
#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/module/vantrel_module.h"
#include "modules/documents/document_list.h"
#include "modules/documents/documents_screen.h"
#include "modules/documents/editor/document_editor.h"
#include "modules/documents/editor/editor_row.h"
#include "modules/documents/editor/picker_model.h"
#include "modules/documents/editor/product_picker.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/typing.h"
#include "support/ui_setup.h"

namespace vantrel {
namespace {

using namespace vantrel::test;
namespace k = db::documentKinds;

QString lineWords(const char* amount) {
    return QStringLiteral("This line would come to %1: a line comes to at most %2, what one payment settles.")
        .arg(amountSaid(amount), amountSaid("1 000 000 000"));
}
QString totalWords(const char* amount) {
    return QStringLiteral("The total would be %1: a document comes to at most %2, what one payment settles.")
        .arg(amountSaid(amount), amountSaid("1 000 000 000"));
}

class PaymentBoundEditor : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("editor"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded(); }));
        setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
        db::ProductsCompanion tea = db::ProductsCompanion::insert(QStringLiteral("Tea box"));
        tea.price = 48000;
        const QString id = await(scope->shopService().saveProduct(tea, 1000));
        ASSERT_TRUE(waitUntil([&] {
            for (const ListedProduct& l : scope->products().value())
                if (l.id == id) return true;
            return false;
        }));
        karim = party(db::partyKinds::customer, QStringLiteral("Karim"));
        atlas = party(db::partyKinds::supplier, QStringLiteral("Atlas Wholesale"));
    }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        delete screen;
        window.reset();
        scope.reset();
        db.reset();
    }

    void setSetting(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(key) == value; }));
    }
    QString party(const QString& kind, const QString& name) {
        const db::Party made = await(db->table<db::PartiesTable>().insertReturning(db::PartiesCompanion::insert(kind, name)));
        EXPECT_TRUE(waitUntil([&] {
            for (const db::Party& p : scope->parties(kind).value())
                if (p.id == made.id) return true;
            return false;
        }));
        return made.id;
    }

    // The editor for `kind`, opened by the add button of the tab that makes it.
    DocumentEditor* openFromScreen(const char* module, const QString& kind) {
        const VantrelModule* m = findModule(QString::fromLatin1(module));
        EXPECT_TRUE(m && m->screen);
        screen = qobject_cast<DocumentsScreen*>(m->screen(scope.get(), window.get()));
        EXPECT_TRUE(screen);
        screen->resize(window->size());
        screen->show();
        for (int tab = 0; tab < screen->tabCount(); ++tab)
            if (screen->list(tab)->tab().newKind == kind) screen->setCurrentTab(tab);
        EXPECT_TRUE(screen->addButton()->isVisible());
        screen->addButton()->click();
        EXPECT_TRUE(waitUntil([&] { return window->findChild<DocumentEditor*>() != nullptr; }));
        editor = window->findChild<DocumentEditor*>();
        EXPECT_EQ(editor->kind().kind, kind);
        QApplication::processEvents();
        return editor;
    }

    // A product picked in the picker sheet, as a user does.
    void pick(const QString& search = QStringLiteral("tea")) {
        editor->addProductButton()->click();
        ProductPicker* picker = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (picker = window->findChild<ProductPicker*>()) != nullptr; }));
        QTest::keyClicks(picker->searchField(), search);
        ASSERT_EQ(picker->model()->rowCount(), 1);
        QListView* list = picker->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(picker->model()->index(0)).center());
        ASSERT_TRUE(waitUntil([&] { return window->findChild<ProductPicker*>() == nullptr; }));
    }
    void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // Key by key, as a person types, over what the field held.
    static void typeKeys(MoneyField* field, const QString& text) {
        field->edit()->setFocus();
        field->edit()->selectAll();
        keysAsPerson(field->edit(), text);
    }

    QString stored(const char* sql) { return sqliteTool(db->filePath(), QString::fromUtf8(sql)); }
    // Save pressed: the editor stays and nothing is stored.
    void expectSaveRefused() {
        const QString documents = stored("SELECT COUNT(*) FROM documents");
        const QString lines = stored("SELECT COUNT(*) FROM document_lines");
        editor->saveButton()->click();
        // Whatever Save asked of the store has been answered, and its answer shown.
        drain(*db);
        ASSERT_FALSE(editor.isNull()) << "saved";
        ASSERT_FALSE(editor->result().isFinished()) << "saved";
        EXPECT_EQ(stored("SELECT COUNT(*) FROM documents"), documents);
        EXPECT_EQ(stored("SELECT COUNT(*) FROM document_lines"), lines);
    }
    // Save pressed: a document stored with this total, and the page gone.
    void expectSaved(const QString& total) {
        QFuture<std::optional<db::Document>> result = editor->result();
        editor->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
        ASSERT_TRUE(result.result().has_value());
        EXPECT_EQ(stored("SELECT total FROM documents ORDER BY rowid DESC LIMIT 1"), total);
        EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }));
        delete screen;
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<QWidget> window;
    QPointer<DocumentsScreen> screen;
    QPointer<DocumentEditor> editor;
    QString karim, atlas;
};

// Fault: Quantity "100000" and Unit price "100000000", each within its field, saved a quote, an
// invoice and a purchase order of 10 000 000 000 000 DA. The key that takes the line past what one
// payment settles says so under the field typed, Save refuses and nothing is stored; the line
// brought back to 1 000 000 000 DA is saved whole.
TEST_F(PaymentBoundEditor, ALinePastWhatAPaymentSettlesIsSaidUnderItsFieldAndNotSaved) {
    struct Case {
        const char* module;
        QString kind;
        const char* partyName;
    };
    const Case cases[] = {
        {"sales", k::quote, "Karim"}, {"sales", k::invoice, "Karim"}, {"purchases", k::order, "Atlas Wholesale"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        openFromScreen(c.module, c.kind);
        choose(editor->partyBox(), QString::fromUtf8(c.partyName));
        if (editor->methodBox()->isVisibleTo(editor)) choose(editor->methodBox(), QStringLiteral("CCP"));
        pick();
        ASSERT_EQ(editor->rows().size(), 1u);
        EditorRow* row = editor->rows().front();
        typeKeys(row->quantityField(), QStringLiteral("100000"));
        EXPECT_EQ(row->quantityField()->errorText(), "");
        typeKeys(row->priceField(), QStringLiteral("100000000"));
        EXPECT_EQ(row->priceField()->text(), "100000000");
        EXPECT_EQ(row->priceField()->errorText(), lineWords("10 000 000 000 000"));
        EXPECT_EQ(row->quantityField()->errorText(), "");
        ASSERT_NO_FATAL_FAILURE(expectSaveRefused());
        EXPECT_EQ(row->priceField()->errorText(), lineWords("10 000 000 000 000"));

        // The quantity brought down: the words go from under the price, the line is saved.
        typeKeys(row->quantityField(), QStringLiteral("10"));
        EXPECT_EQ(row->priceField()->errorText(), "");
        EXPECT_EQ(row->quantityField()->errorText(), "");
        expectSaved(QStringLiteral("100000000000"));
    }
}

// Lines each within what a line takes may add up past it: the total says so beside itself as the
// figures are typed, Save refuses and nothing is stored; at 1 000 000 000 DA exactly it is saved.
// The invoice's stamp duty counts too: paid in cash, 1 000 000 000 DA of goods come to more.
TEST_F(PaymentBoundEditor, ADocumentPastWhatAPaymentSettlesIsSaidBesideItsTotalAndNotSaved) {
    openFromScreen("purchases", k::order);
    choose(editor->partyBox(), QStringLiteral("Atlas Wholesale"));
    for (int i = 0; i < 2; ++i) {
        editor->addFreeButton()->click();
        EditorRow* row = editor->rows().back();
        QTest::keyClicks(row->descriptionField(), i == 0 ? QStringLiteral("Generator") : QStringLiteral("Press"));
        typeKeys(row->quantityField(), QStringLiteral("6"));
        typeKeys(row->priceField(), QStringLiteral("100000000"));
        EXPECT_EQ(row->priceField()->errorText(), "");
    }
    EXPECT_TRUE(editor->totalError()->isVisibleTo(editor));
    EXPECT_EQ(editor->totalError()->text(), totalWords("1 200 000 000"));
    ASSERT_NO_FATAL_FAILURE(expectSaveRefused());
    EXPECT_EQ(Toast::current() ? Toast::current()->message() : QString(), totalWords("1 200 000 000"));
    typeKeys(editor->rows().back()->quantityField(), QStringLiteral("4"));
    EXPECT_FALSE(editor->totalError()->isVisibleTo(editor));
    expectSaved(QStringLiteral("100000000000"));

    openFromScreen("sales", k::invoice);
    choose(editor->partyBox(), QStringLiteral("Karim"));
    editor->addFreeButton()->click();
    EditorRow* row = editor->rows().back();
    QTest::keyClicks(row->descriptionField(), QStringLiteral("Generator"));
    typeKeys(row->quantityField(), QStringLiteral("10"));
    typeKeys(row->priceField(), QStringLiteral("100000000"));
    EXPECT_EQ(editor->methodBox()->currentText(), "Cash");
    EXPECT_EQ(editor->totalError()->text(), totalWords("1 010 000 000"));
    ASSERT_NO_FATAL_FAILURE(expectSaveRefused());
    choose(editor->methodBox(), QStringLiteral("CCP"));
    EXPECT_FALSE(editor->totalError()->isVisibleTo(editor));
    expectSaved(QStringLiteral("100000000000"));
}

// Fault: one Generator bought at 95 000 000 DA with 10 000 000 DA of transport and customs gave it a
// cost of 105 000 000 DA, which its form then refused to save. Save now says which product the
// landing costs would give a cost no form takes, and stores nothing; at 5 000 000 DA it is saved.
TEST_F(PaymentBoundEditor, LandingCostsThatWouldGiveACostNoFormTakesAreRefusedByTheProductsName) {
    db::ProductsCompanion generator = db::ProductsCompanion::insert(QStringLiteral("Generator"));
    generator.price = 99'000'000'00;
    const QString id = await(scope->shopService().saveProduct(generator, 0));
    ASSERT_TRUE(waitUntil([&] {
        for (const ListedProduct& l : scope->products().value())
            if (l.id == id) return true;
        return false;
    }));
    openFromScreen("purchases", k::purchase);
    choose(editor->partyBox(), QStringLiteral("Atlas Wholesale"));
    pick(QStringLiteral("gen"));
    EditorRow* row = editor->rows().front();
    typeKeys(row->priceField(), QStringLiteral("95000000"));
    typeKeys(editor->landingField(), QStringLiteral("10000000"));
    ASSERT_NO_FATAL_FAILURE(expectSaveRefused());
    ASSERT_TRUE(waitUntil([] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(Toast::current()->message(),
              QStringLiteral("The landing costs would give \u201c%1\u201d a cost of %2: a cost is at most %3. Nothing was saved.")
                  .arg(isolate(QStringLiteral("Generator")), amountSaid("105 000 000"), amountSaid("100 000 000")));
    EXPECT_EQ(stored("SELECT cost FROM products WHERE name = 'Generator'"), "0");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM stock_movements WHERE kind = 'purchase'"), "0");

    typeKeys(editor->landingField(), QStringLiteral("5000000"));
    expectSaved(QStringLiteral("9500000000"));
    EXPECT_EQ(stored("SELECT cost FROM products WHERE name = 'Generator'"), "10000000000");
}

}  // namespace
}  // namespace vantrel
