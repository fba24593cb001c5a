// Every door that writes a file the user chose, or a file the program hands on, on a real full disk
// (a small file system filled up): each says the file was not written and why, in the user's
// language, as the backups and the spreadsheet export do, and leaves nothing half-written there.
// The doors: a sale's PDF from the payment dialog, a document's "Save as PDF" (A4 and ticket),
// anything printed through the print dialog to a file (a document's page, a statement, labels,
// the register's closing report, a deposit slip, a kitchen ticket, a delivery slip), a shared
// document, the reports' workbook and the import template.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/printing/qt_printing_service.h"
#include "app/sales/payment_dialog.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/services/cash_service.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/cash/cash_screen.h"
#include "modules/documents/print_button.h"
#include "modules/documents/share_button.h"
#include "modules/parties/party_sheet.h"
#include "modules/products/labels_dialog.h"
#include "modules/products/product_import_dialog.h"
#include "modules/reports/report_export.h"
#include "modules/restaurant/delivery_form.h"
#include "modules/restaurant/kitchen_ticket.h"
#include "modules/workshop/deposit_slip.h"
#include "support/fake_platform_services.h"
#include "support/sample_receipt.h"
#include "support/small_file_system.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

// The fakes, but the program's own printing: its print dialog writes a page "printed" to a file,
// its share writes the file it hands on.
class PlatformPrintingForReal : public FakePlatformServices {
public:
    std::shared_ptr<PrintingService> printing() override { return real; }
    std::shared_ptr<QtPrintingService> real = std::make_shared<QtPrintingService>(
        [] { return QApplication::activeWindow(); }, [](const QUrl&) { return true; });
};

// Public: each door of the table below is handed the fixture.
class FileNotWrittenTest : public ::testing::Test {
public:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("doors"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        db::UsersCompanion owner;
        owner.role = QStringLiteral("owner");
        scope->signIn(await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(QStringLiteral("Amina"), QStringLiteral("x"), owner))));
        receipt = insertSampleReceipt(*db);
        db::ProductsCompanion milk = db::ProductsCompanion::insert(QStringLiteral("Milk"));
        milk.price = 12000;
        milk.barcode = QStringLiteral("6130000000017");
        const QString id = await(scope->shopService().saveProduct(milk, 50000));
        this->milk = *await(db->run([id](db::Session& s) { return s.products().byId(id); }));
        karim = await(db->table<db::PartiesTable>().insertReturning(
            db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Karim"))));
        ASSERT_TRUE(waitUntil([&] { return scope->products().value().size() == 1; }));
        window.resize(1100, 720);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QApplication::processEvents();
        }
        if (Toast* t = Toast::current()) t->dismiss();
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        if (tmpWasSet) qputenv("TMPDIR", tmp);
        else qunsetenv("TMPDIR");
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    // The print dialog, as a user prints to a file there: "Print to File (PDF)", the file's path, Print.
    static void printToFile(const QString& path) {
        QPrintDialog* dialog = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) dialog = d;
            return dialog != nullptr;
        });
        ASSERT_NE(dialog, nullptr) << "no print dialog";
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && file);
        printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)", whatever printers are here
        file->setText(path);
        dialog->accept();
    }

    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }

    // The receipt's Print button, as a document's view shows it.
    PrintButton* printButton() {
        auto* print = new PrintButton(scope->printContext(), receipt, &window);
        print->show();
        return print;
    }

    QTemporaryDir dir;
    PlatformPrintingForReal platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    db::Document receipt;
    db::Product milk;
    db::Party karim;
    QWidget window;
    const bool tmpWasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmp = qgetenv("TMPDIR");
};

// One way to a file, given the path on the full disk the user picks (or the folder the file goes to).
struct Door {
    const char* name;
    std::function<void(FileNotWrittenTest&, const QString& path)> use;
};

// Fault: a PDF saved from the payment dialog or the document's Print menu, or anything printed to
// a file, on a full disk said "Printing failed" (as if it were printing) without the cause.
TEST_F(FileNotWrittenTest, EveryDoorToAFileSaysItWasNotWrittenAndWhy) {
    SmallFileSystem disk(16);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    disk.fill();
    using T = FileNotWrittenTest;
    const std::vector<Door> doors = {
        {"the payment dialog's PDF after a sale",
         [](T& t, const QString& path) {
             PayDialog sale;
             sale.lines.push_back(CartLine{t.milk, 1000, t.milk.price, 0});
             sale.approver = &PosCart::of(t.scope.get()).discountApprover();
             auto* pay = new PaymentDialog(t.scope.get(), std::move(sale), &t.window);
             pay->show();
             pay->receivedField()->edit()->setFocus();
             QTest::keyClicks(pay->receivedField()->edit(), QStringLiteral("120"));
             QTest::keyClick(pay->receivedField()->edit(), Qt::Key_Return);
             ASSERT_TRUE(waitUntil([&] { return pay->recorded().has_value() && !pay->isBusy(); }));
             t.platform.files->answer = path;
             QTest::mouseClick(pay->savePdfButton(), Qt::LeftButton);
         }},
        {"Print ▸ Save as PDF · A4",
         [](T& t, const QString& path) {
             t.platform.files->answer = path;
             t.printButton()->saveA4Action()->trigger();
         }},
        {"Print ▸ Save as PDF · 80 mm ticket",
         [](T& t, const QString& path) {
             t.platform.files->answer = path;
             t.printButton()->saveTicketAction()->trigger();
         }},
        {"Print ▸ A4 page, printed to a file",
         [](T& t, const QString& path) {
             t.printButton()->printA4Action()->trigger();
             printToFile(path);
         }},
        {"Share",
         [](T& t, const QString& path) {
             qputenv("TMPDIR", QFileInfo(path).absolutePath().toUtf8());  // where the shared file is written
             auto* share = new ShareButton(t.scope->printContext(), t.receipt, &t.platform, &t.window);
             share->show();
             QTest::mouseClick(share, Qt::LeftButton);
         }},
        {"a customer's statement",
         [](T& t, const QString& path) {
             auto* sheet = new PartySheet(t.scope.get(), t.karim, &t.window);
             sheet->show();
             ASSERT_TRUE(waitUntil([&] { return sheet->statementButton()->isEnabled(); }));
             QTest::mouseClick(sheet->statementButton(), Qt::LeftButton);
             printToFile(path);
         }},
        {"labels",
         [](T& t, const QString& path) {
             (void)showLabelsDialog(&t.window, t.scope.get(), {t.scope->products().value().begin(), t.scope->products().value().end()});
             LabelsDialog* labels = nullptr;
             ASSERT_TRUE(waitUntil([&] { return (labels = t.window.findChild<LabelsDialog*>()) && labels->isVisible(); }));
             ASSERT_TRUE(waitUntil([&] { return labels->printButton()->isEnabled(); }));
             QTest::mouseClick(labels->printButton(), Qt::LeftButton);
             printToFile(path);
         }},
        {"the register's closing report",
         [](T& t, const QString& path) {
             await(CashService(*t.db, QString()).open(50000, std::nullopt));
             auto* cash = new CashScreen(t.scope.get(), &t.window);
             cash->show();
             ASSERT_TRUE(waitUntil([&] { return cash->closeButton()->isVisible() && cash->closeButton()->isEnabled(); }));
             QTest::mouseClick(cash->closeButton(), Qt::LeftButton);
             CloseRegisterDialog* close = nullptr;
             ASSERT_TRUE(waitUntil([&] { return (close = cash->closeDialog()) && close->isVisible(); }));
             close->countedField()->edit()->setFocus();
             QTest::keyClicks(close->countedField()->edit(), QStringLiteral("500"));
             QTest::mouseClick(close->closeButton(), Qt::LeftButton);
             printToFile(path);
         }},
        {"a repair's deposit slip",
         [](T& t, const QString& path) {
             db::Job job;
             job.number = QStringLiteral("RP-2025-0001");
             job.device = QStringLiteral("Phone");
             job.issue = QStringLiteral("Broken screen");
             job.deposit = 200000;
             (void)printDepositSlip(&t.window, t.scope.get(), job, t.karim);
             printToFile(path);
         }},
        {"a kitchen ticket",
         [](T& t, const QString& path) {
             db::OrderItem couscous;
             couscous.label = QStringLiteral("Couscous");
             couscous.qty = 2000;
             couscous.unitPrice = 90000;
             (void)printKitchenTicket(&t.window, t.scope.get(), QStringLiteral("Table 4"), {couscous});
             printToFile(path);
         }},
        {"a delivery slip",
         [](T& t, const QString& path) {
             OpenOrder order;
             order.order.customerName = QStringLiteral("Karim");
             db::OrderItem pizza;
             pizza.label = QStringLiteral("Pizza");
             pizza.qty = 1000;
             pizza.unitPrice = 80000;
             order.items = {pizza};
             (void)printDeliverySlip(&t.window, t.scope.get(), order);
             printToFile(path);
         }},
        {"the reports' workbook",
         [](T& t, const QString& path) {
             t.platform.files->answer = path;
             (void)exportReport(&t.window, t.scope.get(), PeriodReport{}, Period::today, nullptr);
         }},
        {"the import template",
         [](T& t, const QString& path) {
             t.platform.files->answer = path;
             (void)saveImportTemplate(&t.window, t.scope.get());
         }},
    };
    const struct {
        Lang lang;
        const char* said;
    } languages[] = {
        {Lang::Ar, "تعذرت كتابة الملف: القرص ممتلئ. لم يُحفظ شيء."},
        {Lang::Fr, "Le fichier n'a pas pu être écrit : le disque est plein. Rien n'a été enregistré."},
        {Lang::En, "The file could not be written: the disk is full. Nothing was saved."},
    };
    for (const auto& language : languages) {
        useLook(language.lang);
        for (const Door& door : doors) {
            SCOPED_TRACE(std::string(door.name) + " in " + langCode(language.lang).toStdString());
            if (Toast* t = Toast::current()) t->dismiss();
            door.use(*this, disk.filePath(QStringLiteral("saved.pdf")));
            ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
            EXPECT_EQ(toastText().toStdString(), language.said);
            if (const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty()) {
                QDir().mkpath(shots);
                QString name = QString::fromUtf8(door.name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
                Toast::current()->window()->grab().save(
                    QDir(shots).filePath(QStringLiteral("file-not-written-%1-%2.png").arg(name, langCode(language.lang))));
            }
            // Nothing half-written, and no folder made for it left behind.
            EXPECT_EQ(QDir(QFileInfo(disk.filePath(QStringLiteral("filler"))).absolutePath())
                          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                      QStringList{QStringLiteral("filler")});
            if (tmpWasSet) qputenv("TMPDIR", tmp);
            else qunsetenv("TMPDIR");
            while (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
                QApplication::processEvents();
            }
            qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        }
    }
}

}  // namespace
}  // namespace vantrel::test
