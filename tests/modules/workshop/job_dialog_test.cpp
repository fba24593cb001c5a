#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "core/services/overdue_invoices.h"
#include "modules/documents/editor/document_editor.h"
#include "modules/workshop/invoice_job.h"
#include "modules/workshop/job_dialog.h"
#include "modules/workshop/workshop_fixture.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class JobDialogTest : public WorkshopTest {
protected:
    void TearDown() override {
        setInvoiceEditor({});
        WorkshopTest::TearDown();
    }
    JobDialog* open(const QString& jobId) {
        auto* d = new JobDialog(scope.get(), jobId, nullptr);
        d->open();
        EXPECT_TRUE(waitUntil([&] { return d->job().has_value() && d->partsLoaded(); }));
        return d;
    }
    QString jobColumns(const QString& id, const QString& columns) {
        return sqlite("SELECT " + columns + " FROM jobs WHERE id = '" + id + "'");
    }
    // What the document editor's Save does: an invoice stored with the caller's step in one
    // transaction.
    QFuture<std::optional<db::Document>> saveInvoice(SavedStep step) {
        return db->transaction([step = std::move(step)](db::Session& s) {
            const db::Document invoice = s.table<db::DocumentsTable>().insertReturning(
                db::DocumentsCompanion::insert(QStringLiteral("invoice"), QStringLiteral("FA-1")));
            step(s, invoice);
            return std::optional<db::Document>(invoice);
        });
    }
};

TEST_F(JobDialogTest, AReadyJobTellsTheCustomerWhatIsLeftToPay) {
    const QString ali = addCustomer(QStringLiteral("Ali"), QStringLiteral("0550 12 34 56"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"));
    execute(QStringLiteral("UPDATE jobs SET estimate = 200000, deposit = 50000 WHERE id = ?"), {job.id});
    execute(QStringLiteral("INSERT INTO job_parts (id, created_at, updated_at, job_id, label, qty, unit_price)"
                           " VALUES ('part1', 1, 1, ?, 'Screw', 2500, 3)"),
            {job.id});
    setSetting(QStringLiteral("company_name"), QStringLiteral("Fix Shop"));
    JobDialog* d = open(job.id);
    ASSERT_TRUE(waitUntil([&] { return d->parts().size() == 1; }));
    EXPECT_EQ(d->partAmounts(), std::vector<int64_t>({7}));
    EXPECT_EQ(d->estimateField()->amount(), 200000);
    EXPECT_EQ(d->width(), 520);
    // Without a configured address the button stays hidden.
    d->setMessageBase(QString());
    EXPECT_FALSE(d->whatsappButton()->isVisible());
    d->setMessageBase(QStringLiteral("https://wa.example.net"));
    // Shown once the customer's row, with the phone, has reached the sheet.
    EXPECT_TRUE(waitUntil([&] { return d->whatsappButton()->isVisible(); }));
    // The parts add 7 hundredths: the estimate field as typed counts, saved or not.
    d->estimateField()->setText(QStringLiteral("2 000"));
    execute(QStringLiteral("UPDATE job_parts SET deleted_at = 1"));
    d->removePart(QStringLiteral("part1"));
    ASSERT_TRUE(waitUntil([&] { return d->parts().empty(); }));
    click(d->whatsappButton());
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    const QString url = QString::fromLatin1(platform.openedUrls[0].toEncoded());
    EXPECT_TRUE(url.startsWith("https://wa.example.net/213550123456?text=")) << url.toStdString();
    EXPECT_TRUE(url.contains("Amount%3A%201%C2%A0500%C2%A0DA.")) << url.toStdString();
    EXPECT_TRUE(url.contains("Fix%20Shop"));

    // Not ready any more: no message.
    d->statusBox()->setCurrentIndex(d->statusBox()->findData(QStringLiteral("in_progress")));
    emit d->statusBox()->activated(d->statusBox()->currentIndex());
    ASSERT_TRUE(waitUntil([&] { return jobColumns(job.id, "status") == "in_progress"; }));
    ASSERT_TRUE(waitUntil([&] { return !d->whatsappButton()->isVisible(); }));
    auto* model = qobject_cast<QStandardItemModel*>(d->statusBox()->model());
    EXPECT_FALSE(model->item(d->statusBox()->findData(QStringLiteral("delivered")))->isEnabled());
    screenshot(d, QStringLiteral("workshop_sheet_en"));
    d->close();
}

// Fault: an estimate past the bound (or not a number) was read as 0 in the message to the
// customer, which then announced only the parts less the deposit. The message, like a save and an
// invoice, now goes nowhere: the field says why and the stored estimate stays. Every way out of
// the sheet that reads the estimate (JobDialog::estimateNow) is tried with "1-2" (no number), a
// value past the bound and "-5"; Enter in the field saves nothing either; a letter never enters.
TEST_F(JobDialogTest, AnEstimateTheStoreCannotKeepIsSaidBeforeAnyMessageOrSave) {
    const QString ali = addCustomer(QStringLiteral("Ali"), QStringLiteral("0550 12 34 56"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"));
    execute(QStringLiteral("UPDATE jobs SET estimate = 200000 WHERE id = ?"), {job.id});
    int invoices = 0;
    setInvoiceEditor([&](QWidget*, AppScope*, const QString&, std::vector<DocLine>, SavedStep, std::optional<AlreadyPaid>) {
        ++invoices;
        return QtFuture::makeReadyFuture(std::optional<db::Document>());
    });
    JobDialog* d = open(job.id);
    d->setMessageBase(QStringLiteral("https://wa.example.net"));
    ASSERT_TRUE(waitUntil([&] { return d->whatsappButton()->isVisible(); }));
    MoneyField* field = d->estimateField();
    field->edit()->selectAll();
    typeInto(field->edit(), QStringLiteral("12a4"));
    EXPECT_EQ(field->text(), "124");
    struct Case {
        const char* typed;
        const char* error;
    } cases[] = {
        {"99999999999999999999", "Value too large for \u201CEstimated price\u201D"},
        {"1-2", "Enter a valid number"},
        {",", "Enter a valid number"},
        {"-5", "The amount cannot be negative."},
    };
    const std::pair<const char*, std::function<void()>> doors[] = {
        {"Send", [&] { click(d->whatsappButton()); }},
        {"Save", [&] { click(d->saveButton()); }},
        {"Invoice", [&] { click(d->invoiceButton()); }},
        {"Enter in the field", [&] { QTest::keyClick(field->edit(), Qt::Key_Return); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->edit()->selectAll();
        QTest::keyClicks(field->edit(), QString::fromUtf8(c.typed));
        for (const auto& [door, use] : doors) {
            SCOPED_TRACE(door);
            use();
            QTest::qWait(50);
            EXPECT_TRUE(field->errorText().startsWith(QString::fromUtf8(c.error))) << field->errorText().toStdString();
            EXPECT_TRUE(platform.openedUrls.empty());
            EXPECT_EQ(invoices, 0);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(jobColumns(job.id, "estimate"), "200000");
        }
    }
    d->close();
}

// Fault: Enter in a field of the repair sheet pressed its first button, the deposit slip, which
// printed and saved nothing. Enter in the technician or the estimate now saves the edits as "Save"
// does (the sheet closes with them stored) and prints nothing.
TEST_F(JobDialogTest, EnterInAFieldSavesTheEditsAndPrintsNothing) {
    const QString ali = addCustomer(QStringLiteral("Ali"), QStringLiteral("0550 12 34 56"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("in_progress"));
    const struct {
        const char* field;
        const char* typed;
        const char* stored;  // technician | estimate
    } cases[] = {{"jobTechnician", "Karim", "Karim|0"}, {"jobEstimate", "1500", "Karim|150000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        JobDialog* d = open(job.id);
        QPointer<JobDialog> sheet(d);
        auto* field = d->findChild<QLineEdit*>(QString::fromLatin1(c.field));
        if (!field) field = d->findChild<MoneyField*>(QString::fromLatin1(c.field))->edit();
        ASSERT_TRUE(field);
        field->setFocus();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return jobColumns(job.id, "ifnull(technician, '') || '|' || ifnull(estimate, 0)") ==
                                           QString::fromLatin1(c.stored); }));
        EXPECT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
        EXPECT_TRUE(platform.printer->asked.empty());
        if (sheet) sheet->close();
    }
}

// Fault: a code scanned into the repair's estimate was saved as the estimate. The scan now says it
// looks like a barcode and the sheet stays open; an estimate beyond any repair is refused too;
// the estimate typed by hand is saved.
TEST_F(JobDialogTest, AScannedOrImplausibleEstimateIsNeverSaved) {
    const QString ali = addCustomer(QStringLiteral("Ali"), QStringLiteral("0550 12 34 56"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("in_progress"));
    JobDialog* d = open(job.id);
    QPointer<JobDialog> sheet(d);
    auto* estimate = d->findChild<MoneyField*>(QStringLiteral("jobEstimate"));
    ASSERT_TRUE(estimate);
    estimate->edit()->setFocus();
    typeAsScanner(estimate->edit(), QStringLiteral("6130000000024"));
    QTest::qWait(50);
    EXPECT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(estimate->errorText(), "This looks like a scanned barcode, not an amount. Type the amount.");
    estimate->edit()->selectAll();
    typeAsPerson(estimate->edit(), QStringLiteral("20000000"));
    QTest::qWait(50);
    EXPECT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(withoutBidiMarks(estimate->errorText()), "Value too large for “Estimated price”: at most 10 000 000 DA.");
    EXPECT_EQ(jobColumns(job.id, "ifnull(estimate, 0)"), "0");
    estimate->edit()->selectAll();
    typeAsPerson(estimate->edit(), QStringLiteral("1500"));
    EXPECT_TRUE(waitUntil([&] { return jobColumns(job.id, "ifnull(estimate, 0)") == "150000"; }));
    if (sheet) sheet->close();
}

// Open across a change of language: the rows of data (the device, the customer, each part) move to
// the new reading side, and the message to the customer is written in the new language.
TEST_F(JobDialogTest, ASheetOpenAcrossALanguageSwitchMirrorsItsRowsAndWritesTheMessageInTheNewLanguage) {
    useLook(Lang::Ar);
    const QString ali = addCustomer(QStringLiteral("Ali"), QStringLiteral("0550 12 34 56"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"));
    execute(QStringLiteral("INSERT INTO job_parts (id, created_at, updated_at, job_id, label, qty, unit_price)"
                           " VALUES ('part1', 1, 1, ?, 'Screw', 1000, 500)"),
            {job.id});
    JobDialog* d = open(job.id);
    d->setMessageBase(QStringLiteral("https://wa.example.net"));
    ASSERT_TRUE(waitUntil([&] { return d->parts().size() == 1; }));
    QLabel* part = nullptr;
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->text() == QLatin1String("Screw")) part = l;
    ASSERT_NE(part, nullptr);
    const std::vector<QLabel*> rows = {part, d->findChild<QLabel*>(QStringLiteral("jobDevice")),
                                       d->findChild<QLabel*>(QStringLiteral("jobCustomerName"))};
    auto side = [](QLabel* l) { return int(l->alignment() & (Qt::AlignLeft | Qt::AlignRight)); };
    for (QLabel* l : rows) EXPECT_EQ(side(l), int(Qt::AlignRight)) << l->text().toStdString();

    useLook(Lang::Fr);
    ASSERT_TRUE(waitUntil([&] { return d->layoutDirection() == Qt::LeftToRight && side(part) == int(Qt::AlignLeft); }));
    for (QLabel* l : rows) EXPECT_EQ(side(l), int(Qt::AlignLeft)) << l->text().toStdString();
    click(d->whatsappButton());
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    const QString url = QString::fromLatin1(platform.openedUrls[0].toEncoded());
    EXPECT_TRUE(url.contains("?text=Bonjour%20Ali%2C%20votre%20Phone%20X")) << url.toStdString();
    d->close();
    useLook(Lang::En);
}

// In 520 px every button of a ready job reads whole, in French and Arabic.
TEST_F(JobDialogTest, EveryButtonOfTheSheetIsWhole) {
    const QString ali = addCustomer(QStringLiteral("Ali"), QStringLiteral("0550 12 34 56"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"));
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        JobDialog* d = open(job.id);
        d->setMessageBase(QStringLiteral("https://wa.example.net"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return d->whatsappButton()->isVisible(); }));
        for (QPushButton* b : {d->slipButton(), d->whatsappButton(), d->saveButton(), d->invoiceButton()}) {
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width()) << int(lang) << " " << b->text().toStdString();
            EXPECT_LE(b->mapTo(d, QPoint(b->width(), 0)).x(), d->width()) << b->text().toStdString();
        }
        d->close();
    }
    useLook(Lang::En);
}

// The parts' completer drops a list whose rows have room around their names, as the program's
// other lists do, in French and Arabic.
TEST_F(JobDialogTest, ThePartsCompleterListsItsRowsWithRoom) {
    const QString ali = addCustomer(QStringLiteral("Ali"), QStringLiteral("0550 12 34 56"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("in_progress"));
    for (const char* name : {"Écran Galaxy A12", "Écran Redmi 9", "Batterie A12"}) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(QString::fromUtf8(name));
        p.price = 250000;
        await(scope->shopService().saveProduct(p, 1000));
    }
    ASSERT_TRUE(waitUntil([&] { return scope->products().value().size() >= 3; }));
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        useLook(lang);
        JobDialog* d = open(job.id);
        QComboBox* picker = d->partPicker();
        picker->lineEdit()->setFocus();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("cran"));
        QAbstractItemView* list = picker->completer()->popup();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
        ASSERT_GE(list->model()->rowCount(), 2);
        const int text = QFontMetrics(list->font()).height();
        for (int r = 0; r < list->model()->rowCount(); ++r)
            EXPECT_GE(list->visualRect(list->model()->index(r, 0)).height(), text + 16) << r;
        list->hide();
        d->close();
    }
    useLook(Lang::En);
}

TEST_F(JobDialogTest, CancellingClosesTheSheetToEdits) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("received"));
    JobDialog* d = open(job.id);
    EXPECT_TRUE(d->invoiceButton()->isVisible());
    EXPECT_FALSE(d->closeButton()->isVisible());
    emit d->statusBox()->activated(d->statusBox()->findData(QStringLiteral("cancelled")));
    ASSERT_TRUE(waitUntil([&] { return !d->isOpen(); }));
    EXPECT_FALSE(d->invoiceButton()->isVisible());
    EXPECT_FALSE(d->saveButton()->isVisible());
    EXPECT_FALSE(d->partPicker()->isVisible());
    EXPECT_FALSE(d->statusBox()->isEnabled());
    EXPECT_TRUE(d->diagnosisField()->isReadOnly());
    EXPECT_TRUE(d->closeButton()->isVisible());

    // The slip is still offered; a print that fails says so.
    EXPECT_TRUE(d->slipButton()->isVisible());
    platform.printer->failDialog = true;
    click(d->slipButton());
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Printing failed"; }));
    EXPECT_TRUE(Toast::current()->isError());

    // Deleted elsewhere: the sheet shows nothing and offers only Close.
    execute(QStringLiteral("UPDATE jobs SET deleted_at = 1"));
    ASSERT_TRUE(waitUntil([&] { return !d->job(); }));
    ASSERT_TRUE(waitUntil([&] { return !d->slipButton()->isVisible(); }));
    EXPECT_TRUE(d->closeButton()->isVisible());
    d->close();
}

TEST_F(JobDialogTest, LeavingTheEditorKeepsTheJobOpenWithItsEditsAndASavedInvoiceDeliversIt) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"), 0, QStringLiteral("Galaxy"));
    std::vector<DocLine> given;
    QString givenParty;
    bool saves = false;
    setInvoiceEditor([&](QWidget*, AppScope*, const QString& party, std::vector<DocLine> lines, SavedStep step,
                         std::optional<AlreadyPaid>) {
        given = std::move(lines);
        givenParty = party;
        return saves ? saveInvoice(std::move(step)) : QtFuture::makeReadyFuture(std::optional<db::Document>());
    });
    JobDialog* d = open(job.id);
    typeInto(d->diagnosisField(), QStringLiteral("  Bad battery "));
    typeInto(d->technicianField(), QStringLiteral("Sami"));
    click(d->invoiceButton());
    ASSERT_TRUE(waitUntil([&] { return !given.empty(); }));
    EXPECT_EQ(givenParty, ali);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].label, "Repair: Galaxy");
    EXPECT_EQ(given[0].qty, 1000);
    EXPECT_EQ(given[0].unitPrice, 0);
    ASSERT_TRUE(waitUntil([&] { return d->invoiceButton()->isEnabled(); }));
    EXPECT_EQ(jobColumns(job.id, "status || '|' || diagnosis || '|' || technician || '|' || estimate"),
              "ready|Bad battery|Sami|0");
    EXPECT_TRUE(d->isVisible());

    saves = true;
    QPointer<JobDialog> alive(d);
    click(d->invoiceButton());
    ASSERT_TRUE(waitUntil([&] { return alive.isNull() || !alive->isVisible(); }));
    EXPECT_EQ(jobColumns(job.id, "status || '|' || document_id || '|' || (delivered_at IS NOT NULL)"),
              "delivered|" + sqlite("SELECT id FROM documents") + "|1");
}

// Fault: the invoice read the estimate again once the job's edits had been written, a turn of the
// event loop after its click: a key typed meanwhile ("2 500" becoming "2 500-", no number) put the
// repair on the invoice at 0 and took the job to hold 0. The invoice and the job take the estimate
// checked at the click.
TEST_F(JobDialogTest, TheInvoiceTakesTheEstimateCheckedAtItsClick) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"), 0, QStringLiteral("Galaxy"));
    std::vector<DocLine> given;
    setInvoiceEditor([&](QWidget*, AppScope*, const QString&, std::vector<DocLine> lines, SavedStep,
                         std::optional<AlreadyPaid>) {
        given = std::move(lines);
        return QtFuture::makeReadyFuture(std::optional<db::Document>());
    });
    JobDialog* d = open(job.id);
    typeInto(d->estimateField()->edit(), QStringLiteral("2 500"));
    click(d->invoiceButton());
    QTest::keyClicks(d->estimateField()->edit(), QStringLiteral("-"));  // before the edits are written
    ASSERT_TRUE(waitUntil([&] { return !given.empty(); }));
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].label, "Repair: Galaxy");
    EXPECT_EQ(given[0].unitPrice, 250000);
    ASSERT_TRUE(waitUntil([&] { return d->invoiceButton()->isEnabled(); }));
    EXPECT_EQ(jobColumns(job.id, "estimate"), "250000");
    // The job is known to hold what was written: the estimate put right saves over it.
    d->estimateField()->setText(QStringLiteral("2 600"));
    click(d->saveButton());
    ASSERT_TRUE(waitUntil([&] { return jobColumns(job.id, "estimate") == "260000"; }));
}

// Fault: the invoice was saved in one transaction and the job delivered in a second one, so a
// crash or a failure between them left an invoice whose job was still open. Now the delivery is
// part of the invoice's own transaction: when it fails, no invoice is kept and the job stays as it
// was; the next try invoices and delivers together.
TEST_F(JobDialogTest, AFailedDeliveryKeepsNoInvoiceAndTheNextTryDeliversWithItsInvoice) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"));
    int opened = 0;
    setInvoiceEditor([&](QWidget*, AppScope*, const QString&, std::vector<DocLine>, SavedStep step,
                         std::optional<AlreadyPaid>) {
        ++opened;
        return saveInvoice(std::move(step));
    });
    JobDialog* d = open(job.id);
    // The delivery alone is refused once.
    execute(QStringLiteral("CREATE TRIGGER no_delivery BEFORE UPDATE OF status ON jobs WHEN NEW.status = 'delivered'"
                           " BEGIN SELECT RAISE(ABORT, 'busy'); END"));
    click(d->invoiceButton());
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    ASSERT_TRUE(waitUntil([&] { return d->invoiceButton()->isEnabled(); }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(jobColumns(job.id, "status || '|' || ifnull(document_id, '')"), "ready|");
    EXPECT_EQ(sqlite("SELECT count(*) FROM documents"), "0");
    execute(QStringLiteral("DROP TRIGGER no_delivery"));
    QPointer<JobDialog> alive(d);
    click(d->invoiceButton());
    ASSERT_TRUE(waitUntil([&] { return jobColumns(job.id, "status") == "delivered"; }));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(sqlite("SELECT count(*) FROM documents"), "1");
    EXPECT_EQ(jobColumns(job.id, "document_id"), sqlite("SELECT id FROM documents"));
}

// The same through the real document editor: its Save stores the invoice and delivers the job in
// one transaction, or neither (the editor then shows the failure and keeps what was typed).
TEST_F(JobDialogTest, TheEditorsSaveDeliversTheJobInTheInvoicesTransaction) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"), 0, QStringLiteral("Galaxy"));
    JobDialog* d = open(job.id);
    QPointer<JobDialog> alive(d);
    execute(QStringLiteral("CREATE TRIGGER no_delivery BEFORE UPDATE OF status ON jobs WHEN NEW.status = 'delivered'"
                           " BEGIN SELECT RAISE(ABORT, 'busy'); END"));
    click(d->invoiceButton());
    DocumentEditor* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* e = qobject_cast<DocumentEditor*>(w); e && e->isVisible()) editor = e;
        return editor != nullptr;
    }));
    QPointer<DocumentEditor> page(editor);
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return !editor->isBusy() && Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(sqlite("SELECT count(*) FROM documents"), "0");
    EXPECT_EQ(jobColumns(job.id, "status"), "ready");
    EXPECT_TRUE(page && page->isVisible());

    execute(QStringLiteral("DROP TRIGGER no_delivery"));
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return jobColumns(job.id, "status") == "delivered"; }));
    EXPECT_EQ(sqlite("SELECT kind || '|' || party_id FROM documents"), "invoice|" + ali);
    EXPECT_EQ(jobColumns(job.id, "document_id"), sqlite("SELECT id FROM documents"));
    EXPECT_TRUE(waitUntil([&] { return alive.isNull() || !alive->isVisible(); }));
}

// The editor's Save of a job's invoice writes the invoice and delivers the job in one transaction
// of its own, which asks whether someone is signed in: once the store counts nobody (the session
// ended there before the Save reached it), nothing is stored, the job stays ready and the editor
// says why; signed in again, the same Save invoices and delivers.
TEST_F(JobDialogTest, TheEditorsSaveOfAJobsInvoiceIsRefusedOnceTheStoreCountsNobody) {
    const db::User owner = signInAs(QStringLiteral("owner"));
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"), 0, QStringLiteral("Galaxy"));
    JobDialog* d = open(job.id);
    click(d->invoiceButton());
    DocumentEditor* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* e = qobject_cast<DocumentEditor*>(w); e && e->isVisible()) editor = e;
        return editor != nullptr;
    }));
    drain(*db);

    db->followSignedIn(std::nullopt);  // the session ended in the store's queue
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return !editor->isBusy() && Toast::current(); }));
    EXPECT_EQ(Toast::current()->message(), "No one is signed in: sign in to do this. Nothing was saved.");
    EXPECT_EQ(sqlite("SELECT count(*) FROM documents"), "0");
    EXPECT_EQ(jobColumns(job.id, "status"), "ready");
    Toast::current()->dismiss();

    db->followSignedIn(owner.id);
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return jobColumns(job.id, "status") == "delivered"; }));
    EXPECT_EQ(jobColumns(job.id, "document_id"), sqlite("SELECT id FROM documents"));
}

// Fault: the editor opened from the sheet asked again for the deposit taken at reception (7 000 left
// where the sheet said 5 999,50), and the invoice paid for what the sheet said stayed owed the
// deposit for ever, past due in the overdue list. The editor now shows the deposit as paid and asks
// for the rest; its Save puts the deposit on the invoice. Another customer chosen in the editor
// leaves the deposit on its own customer's account.
TEST_F(JobDialogTest, TheEditorCountsTheDepositAsPaidAndTheInvoicePaidAsTheSheetSaidIsNotOwed) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    addCustomer(QStringLiteral("Omar"));
    NewJob received;
    received.partyId = ali;
    received.device = QStringLiteral("Galaxy A12");
    received.issue = QStringLiteral("No power");
    received.estimate = 450000;
    received.deposit = 100050;
    const db::Job job = await(scope->workshopService().createJob(received));
    db::ProductsCompanion screen = db::ProductsCompanion::insert(QStringLiteral("Screen"));
    screen.price = 250000;
    const QString screenId = await(scope->shopService().saveProduct(screen, 1000));
    await(scope->workshopService().addPart(job.id, *await(db->table<db::ProductsTable>().byId(screenId))));
    QWidget main;
    main.resize(1280, 720);
    main.show();
    auto* d = new JobDialog(scope.get(), job.id, &main);
    d->open();
    ASSERT_TRUE(waitUntil([&] { return d->job().has_value() && d->parts().size() == 1; }));
    click(d->invoiceButton());
    DocumentEditor* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* e = qobject_cast<DocumentEditor*>(w); e && e->isVisible()) editor = e;
        return editor != nullptr;
    }));
    auto* depositPaid = editor->findChild<MoneyText*>(QStringLiteral("editorAlreadyPaidAmount"));
    auto* remaining = editor->findChild<MoneyText*>(QStringLiteral("editorRemaining"));
    ASSERT_TRUE(depositPaid && remaining);
    EXPECT_EQ(editor->previewTotals().total, 700000);
    EXPECT_TRUE(editor->alreadyPaidRow()->isVisible());
    EXPECT_EQ(editor->alreadyPaidRow()->findChild<QLabel*>()->text(), "Deposit paid");
    EXPECT_EQ(depositPaid->amount(), 100050);
    EXPECT_EQ(remaining->amount(), 599950);

    // Another customer: the deposit is not theirs.
    editor->partyBox()->setCurrentIndex(editor->partyBox()->findText(QStringLiteral("Omar")));
    emit editor->partyBox()->activated(editor->partyBox()->currentIndex());
    EXPECT_FALSE(editor->alreadyPaidRow()->isVisible());
    EXPECT_EQ(remaining->amount(), 700000);
    editor->partyBox()->setCurrentIndex(editor->partyBox()->findText(QStringLiteral("Ali")));
    emit editor->partyBox()->activated(editor->partyBox()->currentIndex());
    EXPECT_TRUE(editor->alreadyPaidRow()->isVisible());
    EXPECT_EQ(remaining->amount(), 599950);

    // What the sheet said is left, on 15 days' terms.
    editor->termsBox()->setCurrentIndex(editor->termsBox()->findData(15));
    typeInto(editor->paidField()->edit(), QStringLiteral("5999,50"));
    EXPECT_EQ(remaining->amount(), 0);
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return jobColumns(job.id, "status") == "delivered"; }));
    const QString invoice = jobColumns(job.id, "document_id");
    EXPECT_EQ(sqlite("SELECT total FROM documents WHERE id = '" + invoice + "'"), "700000");
    // The deposit as it was taken, now on the invoice; the rest paid at saving.
    EXPECT_EQ(sqlite("SELECT amount || '|' || method || '|' || ifnull(note, '') || '|' || date || '|' ||"
                     " ifnull(document_id, '') FROM payments ORDER BY created_at, amount")
                  .toStdString(),
              ("100050|cash|" + job.number + "|" + QString::number(job.createdAt.toSecsSinceEpoch()) + "|" + invoice +
               "\n599950|cash||" + QString::number(platform.clock.toSecsSinceEpoch()) + "|" + invoice)
                  .toStdString());
    EXPECT_EQ(sqlite("SELECT count(*) FROM invoice_dues"), "0");
    platform.advance(16 * 86400);
    EXPECT_TRUE(await(scope->documentService().overdueInvoices().overdue()).empty());
    EXPECT_EQ(await(db->run([ali](db::Session& s) { return s.balances().value(ali); })), 0);
}

// "Invoice and deliver" from a job sheet opened over the main window: the editor covers the main
// window (not the 520 px sheet), the sheet steps aside meanwhile and comes back when the editor is
// left without a save.
TEST_F(JobDialogTest, TheEditorOpenedFromTheSheetCoversTheMainWindow) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("ready"), 0, QStringLiteral("Galaxy"));
    QWidget main;
    main.resize(1280, 720);
    main.show();
    auto* d = new JobDialog(scope.get(), job.id, &main);
    d->open();
    ASSERT_TRUE(waitUntil([&] { return d->job().has_value() && d->partsLoaded(); }));
    click(d->invoiceButton());
    DocumentEditor* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* e = qobject_cast<DocumentEditor*>(w); e && e->isVisible()) editor = e;
        return editor != nullptr;
    }));
    EXPECT_EQ(editor->window(), &main);
    EXPECT_GE(editor->width(), 1200);
    EXPECT_TRUE(editor->sideColumn()->isVisible());  // the wide two-column editor
    EXPECT_FALSE(d->isVisible());
    QPointer<DocumentEditor> page(editor);
    click(main.findChild<QToolButton*>(QStringLiteral("pageBack")));  // left without a save
    // The editor answers "none" as it goes (deleted later, as the event loop would).
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));
    ASSERT_TRUE(waitUntil([&] { return d->isVisible() && d->invoiceButton()->isEnabled(); }));
    EXPECT_EQ(jobColumns(job.id, "status"), "ready");
    d->reject();
}

// Fault: the sheet fills its fields once and wrote them back at Save, over a diagnosis, estimate or
// technician replaced meanwhile (a restore, another PC's change applied by replication). Save now
// writes nothing, the sheet shows the stored values and says so; the next Save writes.
TEST_F(JobDialogTest, ASaveOverFieldsReplacedMeanwhileWritesNothingAndShowsTheStoredValues) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job job = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("in_progress"));
    JobDialog* d = open(job.id);
    typeInto(d->diagnosisField(), QStringLiteral("Bad battery"));
    // As replication applies another PC's row: written whole, with its later updated_at.
    await(db->transaction([id = job.id, later = job.updatedAt.addSecs(600)](db::Session& s) {
        db::JobsCompanion other;
        other.diagnosis = std::optional<QString>(QStringLiteral("Water damage"));
        other.technician = std::optional<QString>(QStringLiteral("Nadia"));
        other.estimate = 800000;
        other.updatedAt = later;
        s.jobs().update(other, QStringLiteral("\"id\" = ?"), {id});
        s.announce({QStringLiteral("jobs")});
    }));
    click(d->saveButton());
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith("These details changed meanwhile"); }))
        << toastText().toStdString();
    EXPECT_EQ(jobColumns(job.id, "diagnosis || '|' || technician || '|' || estimate"), "Water damage|Nadia|800000");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->diagnosisField()->toPlainText(), "Water damage");
    EXPECT_EQ(d->technicianField()->text(), "Nadia");
    EXPECT_EQ(d->estimateField()->amount(), std::optional<int64_t>(800000));

    QPointer<JobDialog> alive(d);
    d->technicianField()->clear();
    typeInto(d->technicianField(), QStringLiteral("Sami"));
    click(d->saveButton());
    ASSERT_TRUE(waitUntil([&] { return alive.isNull() || !alive->isVisible(); }));
    EXPECT_EQ(jobColumns(job.id, "diagnosis || '|' || technician || '|' || estimate"), "Water damage|Sami|800000");
}

}  // namespace
}  // namespace vantrel::test
