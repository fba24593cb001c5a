/*
 * Renders the workshop's screens, dialogs and tile to pictures, once in Arabic and once in French,
 * from a single set of jobs. The jobs are stored first, most of them written directly and one
 * created through the service. Each language pass then builds fresh widgets, waits for their data
 * where it loads later, takes the picture and closes the dialog before the next one opens. Both
 * passes share the store, so a pass must not leave an extra active job behind: the second would
 * then miss its expected row count.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include "app/widgets/tab_strip.h"
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/widgets/money_field.h"
#include "modules/documents/editor/document_editor.h"
#include "modules/workshop/job_dialog.h"
#include "modules/workshop/jobs_screen.h"
#include "modules/workshop/new_job_dialog.h"
#include "modules/workshop/technician_report.h"
#include "modules/workshop/workshop_fixture.h"
#include "modules/workshop/workshop_tile.h"

namespace vantrel::test {
namespace {

class WorkshopPictures : public WorkshopTest {};

// Every workshop view in Arabic and French, for the eye; only when pictures are asked for.
TEST_F(WorkshopPictures, EveryViewInArabicAndFrench) {
    // An unset variable and an empty one both skip the test, before any job is written.
    if (qEnvironmentVariableIsEmpty("VANTREL_SCREENSHOT_DIR")) GTEST_SKIP() << "no picture folder";
    const QString ali = addCustomer(QStringLiteral("علي بن علي"), QStringLiteral("0550 12 34 56"));
    const QString marie = addCustomer(QStringLiteral("Marie Dupont-Lefèvre"));
    const db::Job a = addJob(ali, QStringLiteral("RP-2026-0007"), QStringLiteral("received"), 3, QStringLiteral("Samsung Galaxy A12"));
    addJob(marie, QStringLiteral("RP-2026-0008"), QStringLiteral("in_progress"), 2, QStringLiteral("HP EliteBook 840 G5"));
    addJob(ali, QStringLiteral("RP-2026-0009"), QStringLiteral("waiting_parts"), 1, QStringLiteral("iPhone 11"));
    const db::Job r = addJob(marie, QStringLiteral("RP-2026-0003"), QStringLiteral("ready"), 40, QStringLiteral("Xiaomi Redmi Note 9"));
    // The due date is one day before the fixture's clock, so this job is already overdue. Dates
    // are bound as seconds since the epoch, the form the raw SQL stores.
    execute(QStringLiteral("UPDATE jobs SET due_date = ?, estimate = 350000, deposit = 100000, serial = '356938035643809',"
                           " technician = 'Sami' WHERE id = ?"),
            {platform.clock.addSecs(-86400).toSecsSinceEpoch(), a.id});
    // Quantity 1000 is one piece, priced at 2 500.00.
    execute(QStringLiteral("INSERT INTO job_parts (id, created_at, updated_at, job_id, label, qty, unit_price)"
                           " VALUES ('part1', 1, 1, ?, 'Écran LCD', 1000, 250000)"),
            {a.id});
    const db::Job done = addJob(ali, QStringLiteral("RP-2026-0001"), QStringLiteral("delivered"), 5);
    // Created five days ago and delivered at the fixture's present time, under the same technician
    // as the first job.
    execute(QStringLiteral("UPDATE jobs SET technician = 'Sami', delivered_at = ? WHERE id = ?"),
            {platform.clock.toSecsSinceEpoch(), done.id});
    Q_UNUSED(r);
    // Received through the service, so that its deposit was paid: the invoice's editor counts it.
    NewJob withDeposit;
    withDeposit.partyId = ali;
    withDeposit.device = QStringLiteral("Galaxy A12");
    withDeposit.issue = QStringLiteral("No power");
    withDeposit.estimate = 450000;
    // In hundredths this is 1 000.50, an amount with a fraction to display.
    withDeposit.deposit = 100050;
    const db::Job paid = await(scope->workshopService().createJob(withDeposit));

    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        // The language is set before the widgets are built, so their texts are created in it.
        useLook(lang);
        const QString suffix = QLatin1Char('_') + langCode(lang);
        JobsScreen screen(scope.get());
        screen.resize(1280, 720);
        screen.show();
        // The four are the received, in-progress and waiting jobs plus the one made through the
        // service; the ready and delivered ones fall under other tabs. Adding an active job to the
        // data above means changing this number.
        ASSERT_TRUE(waitUntil([&] { return screen.shown().size() == 4; }));
        screenshot(&screen, QStringLiteral("workshop_jobs") + suffix);
        screen.tabs()->setCurrentIndex(1);
        screenshot(&screen, QStringLiteral("workshop_ready") + suffix);

        WorkshopTile tile(scope.get());
        tile.resize(360, 140);
        tile.show();
        screenshot(&tile, QStringLiteral("workshop_tile") + suffix);

        screen.openNewJob();
        auto* form = waitForModal<NewJobDialog>("newJobDialog");
        ASSERT_TRUE(form);
        typeInto(form->deviceField(), QStringLiteral("Samsung Galaxy S9"));
        typeInto(form->problemField(), QStringLiteral("Ne charge plus"));
        // The promised day is counted from the fixture's clock, not the real one, so it stays in
        // step with the ages of the jobs.
        form->setPromised(platform.clock.addDays(2));
        screenshot(form, QStringLiteral("workshop_new_job") + suffix);
        // The form is closed without being submitted, so the typed job is not added to the list.
        form->close();
        QApplication::processEvents();

        // The dialog is allocated with a parent, which owns it. open() returns at once, unlike
        // exec(), so the test can go on to wait for the parts and take the picture.
        auto* sheet = new JobDialog(scope.get(), a.id, screen.window());
        sheet->open();
        ASSERT_TRUE(waitUntil([&] { return sheet->partsLoaded(); }));
        screenshot(sheet, QStringLiteral("workshop_sheet") + suffix);
        sheet->close();
        QApplication::processEvents();

        {
            // A separate host window for the invoice: the editor appears inside the dialog's
            // parent window, which is why it is searched for and photographed there. The block's
            // end destroys the window along with whatever it still owns.
            QWidget main;
            main.resize(1280, 720);
            main.show();
            auto* invoiced = new JobDialog(scope.get(), paid.id, &main);
            invoiced->open();
            ASSERT_TRUE(waitUntil([&] { return invoiced->partsLoaded(); }));
            QTest::mouseClick(invoiced->invoiceButton(), Qt::LeftButton);
            DocumentEditor* editor = nullptr;
            // The editor does not exist until the click has been handled, so the search is
            // repeated until one is found and visible. The pointer is captured by reference for
            // use after the wait.
            ASSERT_TRUE(waitUntil([&] {
                editor = main.findChild<DocumentEditor*>();
                return editor && editor->isVisible();
            }));
            typeInto(editor->paidField()->edit(), QStringLiteral("1000"));
            screenshot(&main, QStringLiteral("workshop_invoice_editor") + suffix);
            // The editor is left by its back button before the job dialog that opened it is
            // closed.
            QTest::mouseClick(main.findChild<QToolButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
            QApplication::processEvents();
            invoiced->close();
            QApplication::processEvents();
        }

        screen.openReport();
        auto* report = waitForModal<TechnicianReport>("technicianReport");
        ASSERT_TRUE(report);
        // The report's figures arrive after the dialog opens, so the picture waits for them.
        ASSERT_TRUE(waitUntil([&] { return report->loaded(); }));
        screenshot(report, QStringLiteral("workshop_report") + suffix);
        report->close();
        QApplication::processEvents();
    }
    // Puts the look back to English for tests that run later in the same process.
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
