#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "modules/products/labels_dialog.h"
#include "modules/products/product_import_dialog.h"
#include "modules/products/products_fixture.h"
#include "support/small_file_system.h"
#include "support/test_support.h"
#include "support/ui_setup.h"
#include "test_paths.h"

namespace vantrel::test {
namespace {

class LabelsImportTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(1280, 720);
        host->show();
    }
    void TearDown() override {
        CatalogueTest::TearDown();
        host.reset();
    }
    LabelsDialog* openLabels(const std::vector<ListedProduct>& products) {
        showLabelsDialog(host.get(), scope.get(), products);
        LabelsDialog* d = nullptr;
        waitUntil([&] { return (d = dialogNamed<LabelsDialog>("labelsDialog")) != nullptr; });
        return d;
    }
    std::vector<ListedProduct> listedNamed(const QStringList& names) {
        std::vector<ListedProduct> out;
        for (const ListedProduct& p : scope->products().value())
            if (names.contains(p.name)) out.push_back(p);
        return out;
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = files_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // What importing `csv` from the products' menu says: its notice and "Rows not imported", which
    // is then closed. Empty texts when the dialogs did not show.
    struct ImportSaid {
        QString toast;
        QString rows;
    };
    ImportSaid importSkipping(const QByteArray& csv) {
        files->openAnswer = writeFile(QStringLiteral("list.csv"), csv);
        importProductsFromFile(host.get(), scope.get());
        ImportDialog* d = nullptr;
        if (!waitUntil([&] { return (d = dialogNamed<ImportDialog>("importDialog")) != nullptr; })) return {};
        d->importButton()->click();
        QDialog* said = nullptr;
        if (!waitUntil([&] { return (said = dialogNamed<QDialog>("importSkippedDialog")) != nullptr; })) return {};
        auto* text = said->findChild<QLabel*>("importSkippedRows");
        const ImportSaid out{toastText(), text ? text->text() : QString()};
        QTest::mouseClick(said->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([] { return dialogNamed<QDialog>("importSkippedDialog") == nullptr; }));
        return out;
    }
    // The codes zbarimg reads on the PDF's first page, rendered at 300 dpi.
    QStringList decode(const QByteArray& pdf) {
        const QString path = writeFile(QStringLiteral("labels.pdf"), pdf);
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                  QStringLiteral("-png"), path, files_.filePath(QStringLiteral("page"))});
        render.waitForFinished(::vantrel::test::kToolMs);
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), files_.filePath(QStringLiteral("page-1.png"))});
        zbar.waitForFinished(::vantrel::test::kToolMs);
        QStringList codes = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        codes.sort();
        return codes;
    }

    QTemporaryDir files_;
    std::unique_ptr<QWidget> host;
};

TEST_F(LabelsImportTest, AssigningCodesFollowsTheLiveListAndThePrintDecodes) {
    productWith("Apple", 12000, std::nullopt);
    productWith("Banana", 9000, std::nullopt);
    ASSERT_TRUE(listed(2));
    LabelsDialog* d = openLabels(listedNamed({"Apple", "Banana"}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->countLabel()->text(), "no items");
    EXPECT_EQ(d->assignButton()->text(), "Give a barcode to products that have none (2)");
    EXPECT_FALSE(d->printButton()->isEnabled());
    EXPECT_FALSE(d->minusButton()->isEnabled());
    d->assignButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "2 barcodes created"; }));
    ASSERT_TRUE(waitUntil([&] { return d->countLabel()->text() == "2 items"; }));
    EXPECT_FALSE(d->assignButton()->isVisible());
    EXPECT_TRUE(d->printButton()->isEnabled());
    EXPECT_EQ(sqlite("SELECT group_concat(barcode) FROM (SELECT barcode FROM products ORDER BY barcode)"),
              "2000000000015,2000000000022");

    d->plusButton()->click();
    d->plusButton()->click();
    EXPECT_EQ(d->copiesLabel()->text(), "3");
    d->minusButton()->click();
    d->minusButton()->click();
    EXPECT_FALSE(d->minusButton()->isEnabled());
    d->printButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !printing->printed().empty(); }));
    EXPECT_EQ(printing->printed()[0].jobName, "labels");
    EXPECT_TRUE(d->isVisible());  // stays open to print again
    EXPECT_EQ(decode(printing->printed()[0].pdf), (QStringList{"EAN-13:2000000000015", "EAN-13:2000000000022"}));

    // A failing print dialog says so, and the dialog can print again.
    printing->failDialog = true;
    d->printButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Printing failed"; }));
    EXPECT_TRUE(d->printButton()->isEnabled());
}

TEST_F(LabelsImportTest, ADeletedProductLeavesTheLabels) {
    signInAs("owner");
    const db::Product a = productWith("Apple", 12000, QStringLiteral("6130000000011"));
    productWith("Banana", 9000, QStringLiteral("6130000000028"));
    ASSERT_TRUE(listed(2));
    LabelsDialog* d = openLabels(listedNamed({"Apple", "Banana"}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->countLabel()->text(), "2 items");
    await(scope->shopService().deleteProduct(a.id, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return d->countLabel()->text() == "1 item"; }));
    ASSERT_EQ(d->current().size(), 1u);
    EXPECT_EQ(d->current()[0].name, "Banana");
}

// The two label formats read whole in French and Arabic ("Imprimante étiquettes 40 × 30 mm" was
// cut on both sides when the two stood side by side in the form).
TEST_F(LabelsImportTest, TheFormatButtonsReadWhole) {
    signInAs("owner");
    productWith("Apple", 12000, QStringLiteral("6130000000011"));
    ASSERT_TRUE(listed(1));
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        LabelsDialog* d = openLabels(listedNamed({"Apple"}));
        ASSERT_NE(d, nullptr);
        QCoreApplication::processEvents();
        for (QPushButton* b : {d->sheetButton(), d->rollButton(), d->printButton()}) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << int(lang) << " " << b->text().toStdString();
        }
        const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) d->window()->grab().save(QString::fromUtf8(shots) + QStringLiteral("/labels_%1.png").arg(langCode(lang)));
        d->window()->close();
        QCoreApplication::processEvents();
    }
    useLook(Lang::En);
}

TEST_F(LabelsImportTest, ACsvOf250RowsIsMappedAndImported) {
    signInAs("owner");
    QByteArray csv = "Nom;Code-barres;Prix;;Stock\n";
    for (int i = 1; i <= 250; ++i)
        csv += "Produit " + QByteArray::number(i) + ";" + QByteArray::number(6130000100000LL + i) + ";" +
               QByteArray::number(100 + i) + ";;" + (i <= 3 ? "x" : "") + "\n";
    files->openAnswer = writeFile(QStringLiteral("list.CSV"), csv);
    importProductsFromFile(host.get(), scope.get());
    ImportDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed<ImportDialog>("importDialog")) != nullptr; }));
    EXPECT_EQ(files->opened.back().extensions, (QStringList{"xlsx", "csv", "txt"}));
    EXPECT_EQ(d->rowsLabel()->text(), "250 rows found");
    EXPECT_EQ(d->fieldBox(ImportField::name)->currentText(), "Nom  (Produit 1 · Produit 2 · Produit 3)");
    // An untitled column shows its number.
    EXPECT_GE(d->fieldBox(ImportField::cost)->findText("#4"), 0);
    // The name's column given to the barcode leaves the name unmapped, and Import asks for it.
    d->choose(ImportField::barcode, 0);
    EXPECT_EQ(d->fieldBox(ImportField::name)->currentText(), "Not used");
    d->importButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Choose the column holding the product name."; }));
    EXPECT_TRUE(d->importButton()->isEnabled());
    d->choose(ImportField::name, 0);
    d->choose(ImportField::barcode, 1);
    d->importButton()->click();
    EXPECT_FALSE(d->importButton()->isEnabled());
    // The three rows whose stock reads "x" are left out with their rows, never made at a stock of 0.
    ASSERT_TRUE(waitUntil([&] { return toastText() == "247 created, 0 updated, 3 skipped"; })) << toastText().toStdString();
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "247");
    EXPECT_EQ(sqlite("SELECT count(*) FROM products WHERE name IN ('Produit 1', 'Produit 2', 'Produit 3')"), "0");
    EXPECT_EQ(sqlite("SELECT price FROM products WHERE name = 'Produit 7'"), "10700");
    QDialog* said = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (said = dialogNamed<QDialog>("importSkippedDialog")) != nullptr; }));
    EXPECT_EQ(said->findChild<QLabel*>("importSkippedRows")->text().count(QStringLiteral("cannot be read as a number")), 3);
}

// A refused import writes nothing, says why and lets the user try again.
TEST_F(LabelsImportTest, AFailedImportEnablesImportAgain) {
    files->openAnswer = writeFile(QStringLiteral("bad.csv"), "Name;VAT\nFine;19\nBroken;-19\n");
    importProductsFromFile(host.get(), scope.get());
    ImportDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed<ImportDialog>("importDialog")) != nullptr; }));
    d->importButton()->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->importButton()->isEnabled());
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "0");
}

// A price beyond what the program keeps refuses the file with the cell's place; nothing is written
// and the user can fix the file and try again.
TEST_F(LabelsImportTest, ANumberBeyondTheBoundIsRefusedWithItsPlace) {
    files->openAnswer = writeFile(QStringLiteral("big.csv"), "Nom;Prix\nFine;19\nHuge;92233720368547758,07\n");
    importProductsFromFile(host.get(), scope.get());
    ImportDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed<ImportDialog>("importDialog")) != nullptr; }));
    d->importButton()->click();
    const QString refused = QStringLiteral("Nothing was imported: row ") + isolate(QStringLiteral("3")) +
                            QStringLiteral(", column “") + isolate(QStringLiteral("Prix")) +
                            QStringLiteral("” holds an amount beyond ") + moneyInText(kMaxStoredMagnitude) + QStringLiteral(".");
    ASSERT_TRUE(waitUntil([&] { return toastText() == refused; })) << toastText().toStdString();
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->importButton()->isEnabled());
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "0");
}

// Fault: a workbook whose formulas carry no saved result (as a script writes them) created its
// products at 0 DA and said "0 skipped". The rows are left out and each is named with its reason,
// in a text the user can select, in each language.
TEST_F(LabelsImportTest, FormulasWithoutTheirValueAreSkippedWithTheirRows) {
    signInAs("owner");
    const struct {
        Lang lang;
        const char* counts;
        const char* firstReason;
    } cases[] = {
        {Lang::En, "1 created, 0 updated, 3 skipped",
         "row \u20662\u2069: the price is a formula with no value saved; open and save the file in a spreadsheet program"},
        {Lang::Fr, "0 créés, 1 mis à jour, 3 ignorés",
         "ligne \u20662\u2069\u00a0: le prix est une formule sans valeur enregistrée\u00a0; ouvrez et enregistrez le "
         "fichier dans un tableur"},
        {Lang::Ar, "أُنشئ 0، حُدّث 1، تم تجاهل 3",
         "السطر \u20662\u2069: السعر صيغة بلا قيمة محفوظة؛ افتح الملف واحفظه في برنامج جداول بيانات"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(langCode(c.lang).toStdString());
        useLook(c.lang);
        files->openAnswer = QStringLiteral(VANTREL_IMPORT_WORKBOOKS "/formulas.xlsx");
        importProductsFromFile(host.get(), scope.get());
        ImportDialog* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed<ImportDialog>("importDialog")) != nullptr; }));
        d->importButton()->click();
        QDialog* said = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (said = dialogNamed<QDialog>("importSkippedDialog")) != nullptr; }));
        auto* text = said->findChild<QLabel*>("importSkippedRows");
        ASSERT_NE(text, nullptr);
        const QStringList lines = text->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 4) << text->text().toStdString();
        EXPECT_EQ(lines[0], QString::fromUtf8(c.counts));
        EXPECT_EQ(lines[1], QString::fromUtf8(c.firstReason));
        EXPECT_TRUE(lines[2].contains(QStringLiteral("\u20664\u2069"))) << lines[2].toStdString();
        EXPECT_TRUE(lines[3].contains(QStringLiteral("\u20665\u2069"))) << lines[3].toStdString();
        EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        if (const QByteArray where = qgetenv("VANTREL_SCREENSHOT_DIR"); !where.isEmpty()) {
            QTest::qWait(200);
            said->grab().save(QString::fromUtf8(where) + QStringLiteral("/import_skipped_") + langCode(c.lang) +
                              QStringLiteral(".png"));
        }
        QTest::mouseClick(said->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return dialogNamed<QDialog>("importSkippedDialog") == nullptr; }));
    }
    useLook(Lang::En);
    // Never at 0 DA: only the row without formulas came in.
    EXPECT_EQ(sqlite("SELECT group_concat(name || '|' || price) FROM products"), "Thé|30000");
}

// Fault: "Bad price,12a4,100,3" made "Bad price" at 0 DA and said "1 created, 0 updated, 0
// skipped". The row is left out and "Rows not imported" names its row, its field and the cell, in
// each language.
TEST_F(LabelsImportTest, ACellThatIsNoNumberIsSkippedWithItsRow) {
    signInAs("owner");
    const struct {
        Lang lang;
        const char* counts;
        const char* reason;
    } cases[] = {
        {Lang::En, "0 created, 0 updated, 1 skipped",
         "row \u20662\u2069: the price \u201C\u206612a4\u2069\u201D cannot be read as a number"},
        {Lang::Fr, "0 créés, 0 mis à jour, 1 ignorés",
         "ligne \u20662\u2069\u00a0: impossible de lire le prix «\u00a0\u206612a4\u2069\u00a0» comme un nombre"},
        {Lang::Ar, "أُنشئ 0، حُدّث 0، تم تجاهل 1",
         "السطر \u20662\u2069: تعذرت قراءة السعر «\u206612a4\u2069» كرقم"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(langCode(c.lang).toStdString());
        useLook(c.lang);
        const ImportSaid said = importSkipping("Name,Price,Cost,Qty\nBad price,12a4,100,3\n");
        EXPECT_EQ(said.toast, QString::fromUtf8(c.counts));
        EXPECT_EQ(said.rows, QString::fromUtf8(c.counts) + QLatin1Char('\n') + QString::fromUtf8(c.reason));
    }
    useLook(Lang::En);
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "0");
    // A cell of a page of text is named by its start, on one line.
    ImportSkip longCell{7, ImportField::cost, ImportSkip::Reason::Unreadable, QString(30, u'x') + "\n" + QString(30, u'y')};
    EXPECT_EQ(importSkipText(L(Lang::En), longCell),
              "row \u20667\u2069: the cost \u201C\u2066" + QString(30, u'x') + " " + QString(8, u'y') +
                  "\u2026\u2069\u201D cannot be read as a number");
}

// A barcode pasted into the price column made a product at 6 130 000 000 022 DA, which no form
// could show or change. The row is left out and "Rows not imported" says why; the next row comes in.
TEST_F(LabelsImportTest, APriceNoFormTakesIsSkippedWithItsRow) {
    signInAs("owner");
    const ImportSaid said = importSkipping("Name,Price\nScanned,6130000000022\nHoney,250\n");
    EXPECT_EQ(said.toast, QStringLiteral("1 created, 0 updated, 1 skipped"));
    EXPECT_EQ(said.rows, QStringLiteral("1 created, 0 updated, 1 skipped\nrow \u20662\u2069: the price "
                                        "\u201C\u20666130000000022\u2069\u201D is above ") +
                             moneyInText(kMaxUnitPrice));
    EXPECT_EQ(sqlite("SELECT group_concat(name) FROM products"), "Honey");
}

// Fault: a VAT cell of "150" or "1e3" made a product taxed at 150 % or 1 000 %. The row is left out
// and "Rows not imported" names it, its field and the cell, with why, in each language.
TEST_F(LabelsImportTest, AVatThatIsNoRateIsSkippedWithItsRow) {
    signInAs("owner");
    const struct {
        Lang lang;
        const char* counts;
        const char* above;
        const char* unreadable;
    } cases[] = {
        {Lang::En, "0 created, 0 updated, 2 skipped",
         "row \u20662\u2069: the VAT \u201C\u2066150\u2069\u201D is above \u2066100\u00a0%\u2069",
         "row \u20663\u2069: the VAT \u201C\u20661e3\u2069\u201D cannot be read as a number"},
        {Lang::Fr, "0 créés, 0 mis à jour, 2 ignorés",
         "ligne \u20662\u2069\u00a0: la TVA «\u00a0\u2066150\u2069\u00a0» dépasse \u2066100\u00a0%\u2069",
         "ligne \u20663\u2069\u00a0: impossible de lire la TVA «\u00a0\u20661e3\u2069\u00a0» comme un nombre"},
        {Lang::Ar, "أُنشئ 0، حُدّث 0، تم تجاهل 2",
         "السطر \u20662\u2069: الرسم على القيمة المضافة «\u2066150\u2069» يتجاوز \u2066100\u00a0%\u2069",
         "السطر \u20663\u2069: تعذرت قراءة الرسم على القيمة المضافة «\u20661e3\u2069» كرقم"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(langCode(c.lang).toStdString());
        useLook(c.lang);
        const ImportSaid said = importSkipping("Name,Price,VAT\nOver,10,150\nThousand,10,1e3\n");
        EXPECT_EQ(said.rows, QString::fromUtf8(c.counts) + QLatin1Char('\n') + QString::fromUtf8(c.above) +
                                 QLatin1Char('\n') + QString::fromUtf8(c.unreadable))
            << said.rows.toStdString();
    }
    useLook(Lang::En);
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "0");
}

// Fault: a negative price refused the file with "The price cannot be negative." and no row. The
// refusal names the row and the column; nothing is written.
TEST_F(LabelsImportTest, ANegativePriceIsRefusedWithItsRow) {
    files->openAnswer = writeFile(QStringLiteral("neg.csv"), "Nom;Prix\nFine;19\nBroken;-19\n");
    importProductsFromFile(host.get(), scope.get());
    ImportDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed<ImportDialog>("importDialog")) != nullptr; }));
    d->importButton()->click();
    const QString refused = QStringLiteral("Nothing was imported: row ") + isolate(QStringLiteral("3")) +
                            QStringLiteral(", column “") + isolate(QStringLiteral("Prix")) +
                            QStringLiteral("” holds a negative number.");
    ASSERT_TRUE(waitUntil([&] { return toastText() == refused; })) << toastText().toStdString();
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->importButton()->isEnabled());
    EXPECT_EQ(sqlite("SELECT count(*) FROM products"), "0");
}

// A text file holding NUL characters is refused with what to do about it; the same list saved as
// UTF-16 with its mark opens the import with its rows.
TEST_F(LabelsImportTest, NulCharactersAreRefusedAndUtf16IsRead) {
    const QString text = QStringLiteral("Nom;Prix\r\nCafé;450\r\n");
    QByteArray withoutMark;
    for (QChar c : text) withoutMark += char(c.unicode() & 0xFF), withoutMark += char(c.unicode() >> 8);
    files->openAnswer = writeFile(QStringLiteral("unicode.csv"), withoutMark);
    importProductsFromFile(host.get(), scope.get());
    ASSERT_TRUE(waitUntil([&] {
        return toastText() == "This file holds NUL characters, so it can't be imported. Save it as CSV (UTF-8) and try again.";
    })) << toastText().toStdString();
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_EQ(dialogNamed("importDialog"), nullptr);
    Toast::current()->dismiss();

    files->openAnswer = writeFile(QStringLiteral("marked.csv"), QByteArray("\xFF\xFE", 2) + withoutMark);
    importProductsFromFile(host.get(), scope.get());
    ImportDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialogNamed<ImportDialog>("importDialog")) != nullptr; }));
    d->importButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sqlite("SELECT name || '|' || price FROM products") == "Café|45000"; }));
}

TEST_F(LabelsImportTest, UnreadableFilesAndTheTemplate) {
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"header.csv", "Name;Price\n;\n\n"}, {"fake.xlsx", "not a workbook"}};
    for (const Case& c : cases) {
        if (Toast::current()) Toast::current()->dismiss();
        files->openAnswer = writeFile(QString::fromLatin1(c.name), c.bytes);
        importProductsFromFile(host.get(), scope.get());
        ASSERT_TRUE(waitUntil([&] { return toastText() == "This file can't be read. Use an .xlsx or .csv file."; }))
            << c.name;
        EXPECT_TRUE(Toast::current()->isError());
        EXPECT_EQ(dialogNamed("importDialog"), nullptr);
    }

    files->answer = files_.filePath(QStringLiteral("saved.csv"));
    await(saveImportTemplate(host.get(), scope.get()));
    EXPECT_EQ(files->suggested.back(), "vantrel-products.csv");
    QProcess xxd;
    xxd.start(QStringLiteral("xxd"), {QStringLiteral("-p"), *files->answer});
    xxd.waitForFinished(::vantrel::test::kToolMs);
    const QString hex = QString::fromLatin1(xxd.readAllStandardOutput()).remove(QLatin1Char('\n'));
    EXPECT_TRUE(hex.startsWith("efbbbf")) << hex.left(20).toStdString();
    EXPECT_TRUE(hex.contains("3b"));    // ";"
    EXPECT_TRUE(hex.contains("0d0a"));  // CRLF
}

// An export onto a full USB stick says the disk is full, in the user's language (it said "Something
// went wrong. Nothing was saved."), and leaves nothing half-written there.
TEST_F(LabelsImportTest, ATemplateSavedOnAFullDiskSaysTheDiskIsFull) {
    SmallFileSystem disk(16);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    disk.fill();
    useLook(Lang::Fr);
    files->answer = disk.filePath(QStringLiteral("modele.csv"));
    (void)saveImportTemplate(host.get(), scope.get());
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(toastText().toStdString(), "Le fichier n'a pas pu être écrit : le disque est plein. Rien n'a été enregistré.");
    EXPECT_EQ(disk.files(), QStringList{QStringLiteral("filler")});
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
