// Printing, saving and sharing documents and slips through fake platform services, on a real store.
#include "pdf_tools.h"

#include "core/db/app_database.h"
#include "core/print/pdf_fonts.h"
#include "core/print/printer_dispatch.h"
#include "core/print/statement_pdf.h"
#include "core/services/document_service.h"
#include "support/fake_platform_services.h"
#include "support/sample_receipt.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Way = RecordedPrint::Way;

// Sends documents and slips to fake printing and file services and checks what those recorded: the
// way taken, printer, job name, colour and PDF bytes. A test adjusts settings or the fakes, builds
// a PrintContext with context() and awaits the operation, then reads printing->asked or
// files->suggested. Recorded bytes go through textOf or infoOf, which write them to disk for the
// PDF readers. The documents come from a real database in a temporary folder, which also lets one
// test hold back the store's worker.
class DispatchTest : public ::testing::Test {
protected:
    // The database must exist before the document service, which is built on it, and before the
    // sample receipt is inserted. If the folder cannot be created, the failed ASSERT stops the
    // setup.
    void SetUp() override {
        ASSERT_TRUE(storeDir.isValid());
        db = std::make_unique<db::AppDatabase>(QStringLiteral("dispatch"), storeDir.path());
        documents = std::make_shared<DocumentService>(*db, QStringLiteral("dev-1"));
        receipt = insertSampleReceipt(*db);
    }

    PrintContext context() {
        // Settings and language are passed as functions that read the members when called, so the
        // context sees their value at that moment and not at its creation.
        return {[this] { return settings; }, [this] { return language; }, documents, platform.printing(),
                platform.fileDialogs()};
    }

    // textOf and infoOf share one counter, so several outputs in a test do not overwrite each
    // other's files.
    QStringList textOf(const QByteArray& pdf) { return pdfLines(pdfs.write(QStringLiteral("out%1").arg(written++), pdf)); }
    PdfInfo infoOf(const QByteArray& pdf) { return pdfInfo(pdfs.write(QStringLiteral("out%1").arg(written++), pdf)); }

    // Members are destroyed in reverse order, so the folder has to stay declared before the
    // database, which is then closed before its files are removed.
    QTemporaryDir storeDir;
    std::unique_ptr<db::AppDatabase> db;
    std::shared_ptr<DocumentService> documents;
    FakePlatformServices platform;
    // Points to the same fake that the context hands out, so a test can prepare it and read its
    // records. It is initialised from platform and must stay declared after it.
    std::shared_ptr<FakePrintingService> printing = platform.printer;
    std::shared_ptr<FakeFileDialogs> files = platform.files;
    // An empty optional stands for settings that are not loaded yet, which differs from a loaded
    // map without entries.
    std::optional<SettingsMap> settings = SettingsMap{{QStringLiteral("company_name"), QStringLiteral("Test Shop")}};
    QString language = QStringLiteral("en");
    QObject view;
    db::Document receipt;
    PdfFolder pdfs;
    int written = 0;
};

SlipContent voucherSlip() {
    SlipContent slip;
    slip.createdAt = QDateTime(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC);
    slip.reference = QStringLiteral("BA12345");
    slip.title = QStringLiteral("Gift voucher");
    slip.rows = {{QStringLiteral("Amount"), QStringLiteral("500 DA")}};
    return slip;
}

TEST_F(DispatchTest, ARefusedReceiptPrinterFallsBackToTheDialogWithTheSameTicket) {
    // Names a printer that the fake does not have installed, so the direct attempt is recorded
    // with taken false and the dialog follows as a second record.
    settings->insert(QStringLiteral("receipt_printer"), QStringLiteral("Nope"));
    await(printDocument(context(), &view, receipt, true));

    ASSERT_EQ(printing->asked.size(), 2u);
    const RecordedPrint& direct = printing->asked[0];
    const RecordedPrint& dialog = printing->asked[1];
    EXPECT_EQ(direct.way, Way::direct);
    EXPECT_EQ(direct.printer, QStringLiteral("Nope"));
    EXPECT_FALSE(direct.taken);
    EXPECT_EQ(dialog.way, Way::dialog);
    EXPECT_EQ(dialog.jobName, QStringLiteral("TK-2025-0042"));
    // The dialog receives the very bytes that the printer refused.
    EXPECT_EQ(dialog.pdf, direct.pdf);
    EXPECT_EQ(dialog.color, PrintColor::grayscale);

    const PdfInfo info = infoOf(dialog.pdf);
    EXPECT_EQ(info.title, QStringLiteral("TK-2025-0042"));
    // The width tells the two layouts apart: 227 points for the ticket roll, 595 for the A4 page.
    EXPECT_EQ(info.pageWidth, 227);
    QString missing;
    EXPECT_TRUE(inOrder(textOf(dialog.pdf), {"Test Shop", "Sales receipt TK-2025-0042", "Ali Haddad", "Milk", "Bread",
                                             "Total 220 DA", "Thank you for your visit"},
                        &missing))
        << missing.toStdString();
}

TEST_F(DispatchTest, EachOutputGoesToItsPrinterDirectly) {
    settings->insert(QStringLiteral("receipt_printer"), QStringLiteral("TM-T20"));
    settings->insert(QStringLiteral("a4_printer"), QStringLiteral("Laser"));
    // Both printers are installed, so the fake takes each job directly and no dialog record
    // appears between the expected ones.
    printing->installed = {{QStringLiteral("TM-T20"), QStringLiteral("Epson")}, {QStringLiteral("Laser"), QStringLiteral("HP")}};

    // The last argument chooses the ticket, printed in greyscale by receipt_printer, or with false
    // the A4 page, printed in colour by a4_printer. sendToPrinter below follows the same flag.
    await(printDocument(context(), &view, receipt, true));
    await(printDocument(context(), &view, receipt, false));
    await(printSlip(context(), &view, voucherSlip()));
    // An empty party and no entries are enough, since this test is about where the statement goes.
    const QByteArray statement = buildStatement(*settings, pdfFonts(), L(Lang::En), QStringLiteral("en"), db::Party{}, {},
                                                [] { return QDateTime::currentDateTimeUtc(); });
    await(sendToPrinter(context(), QStringLiteral("Statement of account Ali"), statement, false));

    const struct {
        const char* printer;
        const char* job;
        PrintColor color;
        int width;
    } expected[] = {{"TM-T20", "TK-2025-0042", PrintColor::grayscale, 227},
                    {"Laser", "TK-2025-0042", PrintColor::color, 595},
                    {"TM-T20", "BA12345", PrintColor::grayscale, 227},
                    {"Laser", "Statement of account Ali", PrintColor::color, 595}};
    // The loop uses one index for both lists, so their sizes must match before it starts.
    ASSERT_EQ(printing->asked.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const RecordedPrint& r = printing->asked[i];
        EXPECT_EQ(r.way, Way::direct) << i;
        EXPECT_TRUE(r.taken) << i;
        EXPECT_EQ(r.printer, QString::fromUtf8(expected[i].printer)) << i;
        EXPECT_EQ(r.jobName, QString::fromUtf8(expected[i].job)) << i;
        EXPECT_EQ(r.color, expected[i].color) << i;
        EXPECT_EQ(infoOf(r.pdf).pageWidth, expected[i].width) << i;
    }
    EXPECT_TRUE(textOf(printing->asked[3].pdf).join('\n').contains(QStringLiteral("Statement of account")));
}

TEST_F(DispatchTest, WithoutAChosenPrinterEveryTicketAndSlipOpensTheDialog) {
    // An empty name counts as no choice. Unlike the unknown printer above, it causes no direct
    // attempt, so two jobs leave two records and not four.
    settings->insert(QStringLiteral("receipt_printer"), QString());
    await(printDocument(context(), &view, receipt, true));
    // The false argument leaves the company off the slip.
    await(printSlip(context(), &view, voucherSlip(), false));
    ASSERT_EQ(printing->asked.size(), 2u);
    EXPECT_EQ(printing->asked[0].way, Way::dialog);
    EXPECT_EQ(printing->asked[1].way, Way::dialog);
    EXPECT_EQ(printing->asked[1].jobName, QStringLiteral("BA12345"));
    // Without the company, the slip begins with its title.
    const QStringList slip = textOf(printing->asked[1].pdf);
    EXPECT_FALSE(slip.join('\n').contains(QStringLiteral("Test Shop")));
    EXPECT_TRUE(slip.first().startsWith(QStringLiteral("Gift voucher"))) << slip.join('\n').toStdString();
}

TEST_F(DispatchTest, SettingsNotLoadedYetPrintWithoutCompanyThroughTheDialog) {
    // The context now returns no settings, so there is neither a printer name nor a company name;
    // the job goes to the dialog and the author falls back to Vantrel.
    settings.reset();
    await(printDocument(context(), &view, receipt, false));
    ASSERT_EQ(printing->asked.size(), 1u);
    EXPECT_EQ(printing->asked[0].way, Way::dialog);
    const QByteArray pdf = printing->asked[0].pdf;
    EXPECT_EQ(infoOf(pdf).author, QStringLiteral("Vantrel"));
    const QString text = textOf(pdf).join('\n');
    EXPECT_FALSE(text.contains(QStringLiteral("Test Shop")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ali Haddad")));
}

TEST_F(DispatchTest, SavingSuggestsTheNumberWritesTheChosenFileAndCancellingWritesNothing) {
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("ticket.pdf"));

    // No answer has been set in the fake dialog, which acts as the user cancelling. The suggested
    // name is recorded all the same.
    EXPECT_FALSE(await(saveDocumentPdf(context(), &view, receipt, true)));  // cancelled
    EXPECT_EQ(files->suggested, QStringList{QStringLiteral("TK-2025-0042.pdf")});
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    files->answer = path;
    EXPECT_TRUE(await(saveDocumentPdf(context(), &view, receipt, true)));
    EXPECT_EQ(pdfInfo(path).title, QStringLiteral("TK-2025-0042"));

    // A write that fails is never reported as saved.
    files->answer = out.filePath(QStringLiteral("missing/folder/ticket.pdf"));
    // The parent folder does not exist and saving does not create it. The failure has to come out
    // through the future as an exception, because false already means cancelled.
    EXPECT_ANY_THROW(await(saveDocumentPdf(context(), &view, receipt, false)));
    EXPECT_FALSE(QFile::exists(*files->answer));
    EXPECT_TRUE(printing->asked.empty());
}

TEST_F(DispatchTest, ShareAlwaysSendsTheA4PageUnderTheNumber) {
    await(shareDocument(context(), &view, receipt));
    ASSERT_EQ(printing->asked.size(), 1u);
    EXPECT_EQ(printing->asked[0].way, Way::share);
    // Sharing hands over a file, so the name has the .pdf ending that print jobs go without.
    EXPECT_EQ(printing->asked[0].jobName, QStringLiteral("TK-2025-0042.pdf"));
    const PdfInfo info = infoOf(printing->asked[0].pdf);
    EXPECT_EQ(info.pageWidth, 595);
    // The A4 title includes the kind of document, while the ticket's title is the number alone.
    EXPECT_EQ(info.title, QStringLiteral("Sales receipt TK-2025-0042"));
}

TEST_F(DispatchTest, AViewClosedBeforeTheNextStepStopsWithoutOutputOrFailure) {
    // Allocated by hand because the test must destroy the view while operations that refer to it
    // are still pending.
    auto* gone = new QObject;
    // The store's worker waits until the view is gone, so no answer can come back before.
    QSemaphore viewGone;
    QFuture<void> held = db->run([&viewGone](db::Session&) { viewGone.acquire(); });
    QFuture<void> printed = printDocument(context(), gone, receipt, true);
    QFuture<bool> saved = saveDocumentPdf(context(), gone, receipt, true);
    QFuture<void> shared = shareDocument(context(), gone, receipt);
    QFuture<PrintData> data = printDataFor(context(), gone, receipt);
    // The order matters: the operations start while the worker is blocked, the view is deleted,
    // and only then is the worker released. Releasing earlier would let an answer arrive while the
    // view still exists.
    delete gone;
    viewGone.release();
    // The held job uses the local semaphore by reference, so it must finish before the test
    // returns.
    await(held);
    EXPECT_NO_THROW(await(printed));
    EXPECT_FALSE(await(saved));
    EXPECT_NO_THROW(await(shared));
    // Printing and sharing can simply end and saving can answer false, but there is no PrintData
    // to return without a view, so this one reports the closed view by exception.
    EXPECT_THROW(await(data), ViewClosedException);
    // A null view is treated like one that has closed.
    EXPECT_NO_THROW(await(printSlip(context(), nullptr, voucherSlip())));
    EXPECT_TRUE(printing->asked.empty());
    EXPECT_TRUE(files->suggested.isEmpty());
}

// Qt takes a plain function pointer as message handler, which cannot capture, so the target list
// is reached through this global. While it is null, captureLog drops the messages.
QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (capturedLog && QByteArray(context.category) == "vantrel.print") *capturedLog << message;
}

TEST_F(DispatchTest, AFailedDialogFailsTheOperationWithOneLogLineWithoutTheBytes) {
    // No receipt printer is set, so the ticket goes straight to the dialog, which fails.
    printing->failDialog = true;
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    EXPECT_ANY_THROW(await(printDocument(context(), &view, receipt, true)));
    // The earlier handler is put back before the pointer is cleared and before the local log goes
    // out of scope, so later messages do not reach a dead list.
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("TK-2025-0042"))) << log[0].toStdString();
    // A PDF starts with %PDF, so finding it in the message would mean that the document's bytes
    // were logged.
    EXPECT_FALSE(log[0].contains(QStringLiteral("%PDF")));
}

// Refused characters, control characters included, become dashes, and none is left at the end: the
// final \x7f in the fourth case disappears. A number made only of slashes leaves nothing usable
// and becomes "document". Spaces and Arabic letters stay as they are.
TEST(PdfFileName, ReplacesWhatFileSystemsRefuse) {
    const struct {
        QString number;
        QString name;
    } cases[] = {
        {QStringLiteral("TK-2025-0042"), QStringLiteral("TK-2025-0042.pdf")},
        {QStringLiteral("FA/2025\\0001"), QStringLiteral("FA-2025-0001.pdf")},
        {QStringLiteral("a:b*c?d\"e<f>g|h"), QStringLiteral("a-b-c-d-e-f-g-h.pdf")},
        {QStringLiteral("FA\n2025\t01\x7f"), QStringLiteral("FA-2025-01.pdf")},
        {QStringLiteral("فاتورة 7"), QStringLiteral("فاتورة 7.pdf")},
        {QStringLiteral("///"), QStringLiteral("document.pdf")},
    };
    for (const auto& c : cases) EXPECT_EQ(pdfFileName(c.number), c.name) << c.number.toStdString();
}

}  // namespace
