#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include "app/widgets/tab_strip.h"
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/lists/row_model.h"
#include "app/lists/row_view.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/money_field.h"
#include "app/widgets/pill.h"
#include "modules/workshop/jobs_screen.h"
#include "modules/workshop/new_job_dialog.h"
#include "modules/workshop/technician_report.h"
#include "modules/workshop/workshop_fixture.h"
#include "modules/workshop/workshop_tile.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class JobsScreenTest : public WorkshopTest {
protected:
    void openScreen() {
        screen = std::make_unique<JobsScreen>(scope.get());
        screen->resize(1280, 720);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return scope->openJobs().isLoaded() && scope->jobs().isLoaded(); }));
        QApplication::processEvents();
    }
    void pickTab(int i) {
        screen->tabs()->setCurrentIndex(i);
        QApplication::processEvents();
    }
    QStringList shownNumbers() const {
        QStringList out;
        for (const db::Job& j : screen->shown()) out << j.number;
        return out;
    }
    NewJobDialog* openNewJob() {
        // The button comes back once the last form's closing has been handled: on a busy machine
        // a moment after the form is gone.
        EXPECT_TRUE(waitUntil([&] { return screen->newButton()->isEnabled(); }));
        click(screen->newButton());
        return waitForModal<NewJobDialog>("newJobDialog");
    }

    // The new job's form for a customer made on the spot, Nadia's iPad cracked, its amounts blank.
    NewJobDialog* openNewJobForNewCustomer() {
        NewJobDialog* dialog = openNewJob();
        if (!dialog) return nullptr;
        click(dialog->newCustomerButton());
        typeInto(dialog->nameField(), QStringLiteral("Nadia"));
        typeInto(dialog->deviceField(), QStringLiteral("iPad"));
        typeInto(dialog->problemField(), QStringLiteral("Cracked"));
        return dialog;
    }

    std::unique_ptr<JobsScreen> screen;
};

TEST_F(JobsScreenTest, TabsCountEveryOpenJobHoweverOldAndMarkUncollectedAndLateOnes) {
    const QString ali = addCustomer(QStringLiteral("Ali Benali"), QStringLiteral("0550 12 34 56"));
    // The oldest open job stands behind 500 newer delivered ones.
    addJob(ali, QStringLiteral("RP-OLD"), QStringLiteral("received"), 400);
    await(db->run([&](db::Session& s) {
        for (int i = 0; i < 500; ++i) {
            db::JobsCompanion rest;
            rest.status = QStringLiteral("delivered");
            rest.createdAt = platform.clock.addSecs(-i * 60);
            s.jobs().insert(db::JobsCompanion::insert(QStringLiteral("RP-D%1").arg(i), ali, QStringLiteral("Tab"),
                                                      QStringLiteral("x"), rest));
        }
    }));
    addJob(ali, QStringLiteral("RP-IP"), QStringLiteral("in_progress"), 1);
    const db::Job waiting = addJob(ali, QStringLiteral("RP-WP"), QStringLiteral("waiting_parts"), 2, QStringLiteral("Laptop"));
    addJob(ali, QStringLiteral("RP-R31"), QStringLiteral("ready"), 31);
    addJob(ali, QStringLiteral("RP-R29"), QStringLiteral("ready"), 29);
    addJob(ali, QStringLiteral("RP-XYZ"), QStringLiteral("xyz"), 1);
    // Promised yesterday and still in the workshop: late.
    execute(QStringLiteral("UPDATE jobs SET due_date = ?, estimate = 250000 WHERE id = ?"),
            {platform.clock.addSecs(-86400).toSecsSinceEpoch(), waiting.id});

    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->tabs()->tabText(0) == "In the workshop (3)"; }));
    EXPECT_EQ(screen->tabs()->tabText(1), "Ready (2)");
    EXPECT_EQ(screen->tabs()->tabText(2), "History (500)");
    EXPECT_EQ(shownNumbers(), QStringList({"RP-IP", "RP-WP", "RP-OLD"}));
    EXPECT_FALSE(shownNumbers().contains("RP-XYZ"));
    EXPECT_FALSE(screen->notCollectedLabel()->isVisible());

    const auto& rows = screen->list()->rowModel()->rows();
    const MoneyRow& late = rows[1];
    EXPECT_EQ(late.title, "Laptop · Ali Benali");
    EXPECT_EQ(late.pill, "Waiting for parts");
    EXPECT_EQ(late.subtitle, "RP-WP · Broken screen · Promised for: " + isolate(QStringLiteral("09/03/2026")));
    EXPECT_TRUE(late.subtitleColor.isValid());
    EXPECT_EQ(late.amount, 250000);
    EXPECT_FALSE(rows[0].subtitleColor.isValid());
    EXPECT_FALSE(rows[0].amount);

    pickTab(1);
    EXPECT_EQ(shownNumbers(), QStringList({"RP-R29", "RP-R31"}));
    EXPECT_TRUE(screen->notCollectedLabel()->isVisible());
    EXPECT_EQ(screen->notCollectedLabel()->text(), "Not collected (30+): 1");
    EXPECT_EQ(screen->list()->rowModel()->rowAt(1).icon, "inventory_2");
    EXPECT_EQ(screen->list()->rowModel()->rowAt(0).icon, "build");

    // The search narrows the list, never the counts; it is used as typed.
    pickTab(0);
    typeInto(screen->searchField(), QStringLiteral("LAPTOP"));
    EXPECT_EQ(shownNumbers(), QStringList({"RP-WP"}));
    EXPECT_EQ(screen->tabs()->tabText(0), "In the workshop (3)");
    screen->searchField()->setText(QStringLiteral("0550 12"));
    EXPECT_EQ(shownNumbers().size(), 3);
    screen->searchField()->setText(QStringLiteral("  laptop"));
    EXPECT_TRUE(shownNumbers().isEmpty());
    EXPECT_TRUE(screen->emptyState()->isVisible());
    EXPECT_EQ(screen->emptyState()->text(), "No repairs here.");
    screen->searchField()->clear();

    WorkshopTile tile(scope.get());
    EXPECT_EQ(tile.activePill()->text(), "3");
    EXPECT_EQ(tile.readyPill()->text(), "2");
    screenshot(screen.get(), QStringLiteral("workshop_jobs_en"));
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        QApplication::processEvents();
        screenshot(screen.get(), QStringLiteral("workshop_jobs_") + langCode(lang));
    }
    useLook(Lang::En);
}

TEST_F(JobsScreenTest, MarksFollowTheClockWithoutAnyChangeOfData) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    // Ready 30 days less a minute ago; promised for today.
    const db::Job ready = addJob(ali, QStringLiteral("RP-R"), QStringLiteral("ready"));
    const db::Job due = addJob(ali, QStringLiteral("RP-D"), QStringLiteral("received"));
    execute(QStringLiteral("UPDATE jobs SET updated_at = ? WHERE id = ?"),
            {platform.clock.toSecsSinceEpoch() - 30 * 86400 + 60, ready.id});
    execute(QStringLiteral("UPDATE jobs SET due_date = ? WHERE id = ?"), {platform.clock.toSecsSinceEpoch(), due.id});
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->shown().size() == 1; }));
    EXPECT_FALSE(screen->list()->rowModel()->rowAt(0).subtitleColor.isValid());
    EXPECT_EQ(screen->minuteTimer()->interval(), 60000);
    EXPECT_TRUE(screen->minuteTimer()->isActive());

    // A day and two minutes later: late, and no longer collected in time.
    platform.advance(86400 + 120);
    screen->minuteTimer()->setInterval(10);
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowModel()->rowAt(0).subtitleColor.isValid(); }));
    pickTab(1);
    EXPECT_TRUE(screen->notCollectedLabel()->isVisible());
    EXPECT_EQ(screen->list()->rowModel()->rowAt(0).icon, "inventory_2");
}

TEST_F(JobsScreenTest, ANewJobTakesItsDepositInCashAndOffersItsSlip) {
    addCustomer(QStringLiteral("Karim"));
    openScreen();
    NewJobDialog* dialog = openNewJob();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->width(), 480);
    EXPECT_EQ(dialog->earliestDay(), QDate(2026, 3, 9));
    EXPECT_EQ(dialog->latestDay(), QDate(2027, 3, 10));
    EXPECT_EQ(dialog->pickerStart(), QDate(2026, 3, 12));

    // Nothing typed: each required field says so; no customer: the notice says so.
    click(dialog->saveButton());
    EXPECT_EQ(dialog->deviceError()->text(), "This field is required");
    typeInto(dialog->deviceField(), QString(121, QLatin1Char('x')));
    typeInto(dialog->problemField(), QStringLiteral("No power"));
    click(dialog->saveButton());
    EXPECT_EQ(dialog->deviceError()->text(), "At most 120 characters");
    dialog->deviceField()->setText(QStringLiteral("  Galaxy A12 "));
    click(dialog->saveButton());
    EXPECT_EQ(toastText(), "Pick the customer");
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM jobs"), "0");

    ASSERT_EQ(dialog->customerBox()->count(), 1);
    dialog->customerBox()->setCurrentIndex(0);
    ASSERT_TRUE(dialog->chosenCustomer());
    typeInto(dialog->depositField()->edit(), QStringLiteral("500"));
    // The picker offers from yesterday to the same day next year and opens two days ahead.
    click(dialog->promisedButton());
    auto* picker = waitForModal("promisedPicker");
    ASSERT_TRUE(picker);
    auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("promisedCalendar"));
    EXPECT_EQ(calendar->minimumDate(), QDate(2026, 3, 9));
    EXPECT_EQ(calendar->maximumDate(), QDate(2027, 3, 10));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 12));
    click(picker->findChild<QPushButton*>(QStringLiteral("dialogOk")));
    ASSERT_TRUE(waitUntil([&] { return dialog->promised().has_value(); }));
    EXPECT_EQ(dialog->promisedButton()->text(), "12/03/2026");
    click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith("Saved · RP"); }));
    EXPECT_EQ(sqlite("SELECT device || '|' || deposit || '|' || status FROM jobs"), "Galaxy A12|50000|received");
    const QString number = sqlite("SELECT number FROM jobs");
    EXPECT_EQ(sqlite("SELECT amount || '|' || method || '|' || note FROM payments"), "50000|cash|" + number);
    EXPECT_EQ(toastText(), "Saved · " + number);

    ASSERT_TRUE(Toast::current()->actionButton());
    EXPECT_EQ(Toast::current()->actionButton()->text(), "Deposit slip");
    click(Toast::current()->actionButton());
    ASSERT_TRUE(waitUntil([&] { return !platform.printer->printed().empty(); }));
    const QString text = pdfText(platform.printer->printed().back().pdf);
    EXPECT_TRUE(text.contains("Deposit slip"));
    EXPECT_TRUE(text.contains(number));
    EXPECT_TRUE(text.contains("Keep this slip to collect your device."));
    EXPECT_TRUE(text.contains("500 DA"));
    EXPECT_TRUE(text.contains("12/03/2026"));
    EXPECT_FALSE(text.contains("Phone"));
    EXPECT_FALSE(text.contains("Estimated price"));
}

// Fault: the notice after saving a job stands on the window and outlives the jobs page under it,
// which is built again each time it is shown; its "Deposit slip" printed over that page and, once
// the page had been built again, printed nothing and said nothing. It prints over the window now.
TEST_F(JobsScreenTest, TheNoticesDepositSlipPrintsWhileItShowsEvenOverTheJobsPageBuiltAgain) {
    useLook(Lang::Ar);
    // The page inside the window as the shell holds it.
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    auto* page = new JobsScreen(scope.get(), &window);
    layout->addWidget(page);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return scope->openJobs().isLoaded() && scope->jobs().isLoaded(); }));
    const auto saveNewJob = [&](const QString& customer) {
        // The button comes back once the last form's closing has been handled, a moment after its
        // notice shows.
        EXPECT_TRUE(waitUntil([&] { return page->newButton()->isEnabled(); }));
        click(page->newButton());
        auto* dialog = waitForModal<NewJobDialog>("newJobDialog");
        EXPECT_TRUE(dialog);
        if (!dialog) return QString();
        click(dialog->newCustomerButton());
        dialog->nameField()->setText(customer);
        typeInto(dialog->deviceField(), QStringLiteral("iPad"));
        typeInto(dialog->problemField(), QStringLiteral("Cracked"));
        typeInto(dialog->depositField()->edit(), QStringLiteral("1000,50"));
        const QString before = sqlite("SELECT COUNT(*) FROM jobs");
        click(dialog->saveButton());
        // This job's own notice: the last one may still show.
        EXPECT_TRUE(waitUntil([&] { return sqlite("SELECT COUNT(*) FROM jobs") != before; }));
        const QString number = sqlite("SELECT number FROM jobs ORDER BY created_at DESC, number DESC LIMIT 1");
        EXPECT_TRUE(waitUntil([&] {
            return Toast::current() && Toast::current()->actionButton() && toastText().contains(number);
        }));
        return number;
    };
    const auto slipNumbers = [&] {
        QStringList out;
        for (const RecordedPrint& p : platform.printer->asked) out << p.jobName;
        return out;
    };

    // Clicked while the notice shows over the page it came from.
    const QString first = saveNewJob(QStringLiteral("نادية"));
    ASSERT_TRUE(Toast::current() && Toast::current()->actionButton());
    EXPECT_EQ(Toast::current()->actionButton()->text(), QStringLiteral("وصل الإيداع"));
    EXPECT_EQ(Toast::current()->parentWidget(), &window);
    click(Toast::current()->actionButton());
    ASSERT_TRUE(waitUntil([&] { return slipNumbers().size() == 1; }));
    EXPECT_EQ(slipNumbers(), QStringList({first}));
    const QString text = pdfText(platform.printer->asked.back().pdf);
    EXPECT_TRUE(text.contains(first)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 000,50"))) << text.toStdString();

    // The page is built again (another page and back) while the notice still shows.
    const QString second = saveNewJob(QStringLiteral("كريم"));
    ASSERT_NE(second, first);
    Toast* notice = Toast::current();
    ASSERT_TRUE(notice && notice->actionButton());
    delete page;
    page = new JobsScreen(scope.get(), &window);
    layout->addWidget(page);
    QApplication::processEvents();
    ASSERT_EQ(Toast::current(), notice);
    ASSERT_TRUE(notice->isVisible());
    click(notice->actionButton());
    ASSERT_TRUE(waitUntil([&] { return slipNumbers().size() == 2; }));
    EXPECT_EQ(slipNumbers(), QStringList({first, second}));
    EXPECT_TRUE(pdfText(platform.printer->asked.back().pdf).contains(second));
}

TEST_F(JobsScreenTest, ANewCustomerOwnsTheJobAndAFailedJobKeepsTheFormAndTheCustomer) {
    addCustomer(QStringLiteral("Karim"));
    openScreen();
    NewJobDialog* dialog = openNewJob();
    ASSERT_TRUE(dialog);
    dialog->customerBox()->setCurrentIndex(0);
    click(dialog->newCustomerButton());
    EXPECT_TRUE(dialog->nameField()->isVisible());
    EXPECT_FALSE(dialog->customerBox()->isVisible());
    typeInto(dialog->nameField(), QStringLiteral(" Nadia "));
    typeInto(dialog->phoneField(), QStringLiteral("0661 00 00 00"));
    typeInto(dialog->deviceField(), QStringLiteral("iPad"));
    typeInto(dialog->problemField(), QStringLiteral("Cracked"));
    // The job cannot be written (the table is made read-only for a moment).
    execute(QStringLiteral("CREATE TRIGGER no_jobs BEFORE INSERT ON jobs BEGIN SELECT RAISE(ABORT, 'full'); END"));
    click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(dialog->deviceField()->text(), "iPad");
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM parties WHERE name = 'Nadia'"), "1");

    execute(QStringLiteral("DROP TRIGGER no_jobs"));
    click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith("Saved · "); }));
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM parties WHERE name = 'Nadia'"), "1");
    EXPECT_EQ(sqlite("SELECT p.name || '|' || p.phone || '|' || p.kind FROM jobs j JOIN parties p ON p.id = j.party_id"),
              "Nadia|0661 00 00 00|customer");
}

// New repair read the customers once: opened while the store was busy it listed none, and stayed
// empty until opened again. It follows them while open now: the customers arrive in the open list,
// one added meanwhile takes its place, and the customer chosen stays chosen as the rows move
// under it; the job is saved for the customer the list showed.
TEST_F(JobsScreenTest, NewRepairsCustomersArriveWhileItIsOpenAndTheChosenOneOwnsTheJob) {
    // The store busy as New repair opens: the customers are not there to read yet.
    auto release = std::make_shared<QSemaphore>();
    const QFuture<int> held = db->run([release](db::Session&) {
        release->acquire();
        return 0;
    });
    std::vector<QFuture<db::Party>> stored;
    for (const char* name : {"Tom Reed", "Nadia Benali", "Karim Haddad"})
        stored.push_back(db->table<db::PartiesTable>().insertReturning(
            db::PartiesCompanion::insert(QStringLiteral("customer"), QString::fromUtf8(name))));
    screen = std::make_unique<JobsScreen>(scope.get());
    screen->resize(1280, 720);
    screen->show();
    QApplication::processEvents();
    click(screen->newButton());
    NewJobDialog* dialog = waitForModal<NewJobDialog>("newJobDialog");
    ASSERT_TRUE(dialog);
    QComboBox* box = dialog->customerBox();
    EXPECT_EQ(box->count(), 0);

    release->release();
    ASSERT_TRUE(waitUntil([&] { return box->count() == 3; }));
    const auto rows = [box] {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    };
    EXPECT_EQ(rows(), (QStringList{"Karim Haddad", "Nadia Benali", "Tom Reed"}));
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->currentText(), "");

    // Nadia, picked from the open list as a user picks her.
    box->showPopup();
    QAbstractItemView* popup = box->view();
    ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); }));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(1, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return !popup->isVisible(); }));
    EXPECT_EQ(box->currentText(), "Nadia Benali");

    // Another customer, written elsewhere, comes before her: she stays chosen.
    addCustomer(QStringLiteral("Amel Amrani"));
    ASSERT_TRUE(waitUntil([&] { return box->count() == 4; }));
    EXPECT_EQ(rows(), (QStringList{"Amel Amrani", "Karim Haddad", "Nadia Benali", "Tom Reed"}));
    EXPECT_EQ(box->currentText(), "Nadia Benali");
    EXPECT_EQ(dialog->chosenCustomer(), stored[1].result().id);

    typeInto(dialog->deviceField(), QStringLiteral("Galaxy A12"));
    typeInto(dialog->problemField(), QStringLiteral("No power"));
    click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith("Saved · RP"); }));
    EXPECT_EQ(sqlite("SELECT p.name || '|' || j.device FROM jobs j JOIN parties p ON p.id = j.party_id"), "Nadia Benali|Galaxy A12");
}

// Text typed into New repair's customer box (a name searched for) stays as typed when the list
// changes under it, and chooses no one until a customer is picked.
TEST_F(JobsScreenTest, TextTypedIntoNewRepairsCustomerBoxStaysWhenTheListChanges) {
    addCustomer(QStringLiteral("Karim Haddad"));
    openScreen();
    NewJobDialog* dialog = openNewJob();
    ASSERT_TRUE(dialog);
    QComboBox* box = dialog->customerBox();
    ASSERT_TRUE(waitUntil([&] { return box->count() == 1; }));
    box->lineEdit()->setFocus();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Nad"));
    addCustomer(QStringLiteral("Nadia Benali"));
    ASSERT_TRUE(waitUntil([&] { return box->count() == 2; }));
    EXPECT_EQ(box->lineEdit()->text(), "Nad");
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 3);
    EXPECT_FALSE(dialog->chosenCustomer());
}

// The new job's estimate and deposit are checked at Save (validateFields) before they are read:
// "1-2" (no number), a value past the bound and "-5" are said under their field, by Save and by
// Enter in the field, and no job, customer or deposit is written; a letter never enters.
TEST_F(JobsScreenTest, AnEstimateOrADepositThatCannotBeReadOrKeptOrWasScannedIsSaidAtSave) {
    openScreen();
    NewJobDialog* dialog = openNewJobForNewCustomer();
    ASSERT_TRUE(dialog);
    const QString stored = QStringLiteral("SELECT (SELECT COUNT(*) FROM jobs) || '|' || (SELECT COUNT(*) FROM parties) || "
                                          "'|' || (SELECT COUNT(*) FROM payments)");
    const QString before = sqlite(stored);
    const QPointer<NewJobDialog> open(dialog);
    const struct Field {
        MoneyField* field;
        const char* label;
    } fields[] = {{dialog->estimateField(), "Estimated price"}, {dialog->depositField(), "Deposit"}};
    const struct Typed {
        const char* text;
        const char* said;  // the field's label in place of %1
    } texts[] = {
        {"1-2", "Enter a valid number"},
        {"99999999999999999999", "Value too large for \u201C%1\u201D"},
        {"-5", "The amount cannot be negative."},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.label);
        EXPECT_EQ(f.field->findChild<QLabel*>()->text(), QString::fromLatin1(f.label));
        typeInto(f.field->edit(), QStringLiteral("12a4"));
        EXPECT_EQ(f.field->text(), "124");
        for (const Typed& t : texts) {
            SCOPED_TRACE(t.text);
            f.field->edit()->selectAll();
            QTest::keyClicks(f.field->edit(), QString::fromLatin1(t.text));
            for (const bool enter : {false, true}) {
                SCOPED_TRACE(enter ? "Enter in the field" : "Save");
                ASSERT_FALSE(open.isNull());
                if (enter) QTest::keyClick(f.field->edit(), Qt::Key_Return);
                else click(dialog->saveButton());
                QTest::qWait(50);
                ASSERT_EQ(QApplication::activeModalWidget(), dialog);
                EXPECT_TRUE(f.field->errorText().startsWith(QString::fromUtf8(t.said).replace("%1", QString::fromLatin1(f.label))))
                    << f.field->errorText().toStdString();
                EXPECT_TRUE(dialog->saveButton()->isEnabled());
                EXPECT_EQ(sqlite(stored), before);
            }
        }
        // A code scanned into the field, its Enter with it: said as a barcode, never saved as the amount.
        f.field->edit()->selectAll();
        typeAsScanner(f.field->edit(), QStringLiteral("6130000000024"));
        QTest::qWait(50);
        ASSERT_EQ(QApplication::activeModalWidget(), dialog);
        EXPECT_EQ(f.field->errorText(), "This looks like a scanned barcode, not an amount. Type the amount.");
        click(dialog->saveButton());
        QTest::qWait(50);
        ASSERT_EQ(QApplication::activeModalWidget(), dialog);
        EXPECT_EQ(sqlite(stored), before);
        f.field->edit()->clear();
    }
}

// Fault: with a new customer the job was written once the customer had been saved, its estimate
// and deposit read again then: a key typed meanwhile ("500" becoming "500-", no number) stored the
// job at 0 and took no deposit. The job takes what Save checked.
TEST_F(JobsScreenTest, ANewCustomersJobTakesTheAmountsSaveChecked) {
    openScreen();
    NewJobDialog* dialog = openNewJobForNewCustomer();
    ASSERT_TRUE(dialog);
    typeInto(dialog->estimateField()->edit(), QStringLiteral("3 000"));
    typeInto(dialog->depositField()->edit(), QStringLiteral("500"));
    click(dialog->saveButton());
    // Before the customer is written.
    QTest::keyClicks(dialog->estimateField()->edit(), QStringLiteral("-"));
    QTest::keyClicks(dialog->depositField()->edit(), QStringLiteral("-"));
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith("Saved · "); }));
    EXPECT_EQ(sqlite("SELECT estimate || '|' || deposit FROM jobs"), "300000|50000");
    EXPECT_EQ(sqlite("SELECT amount || '|' || method FROM payments"), "50000|cash");
}

TEST_F(JobsScreenTest, TheWarrantyLineFollowsTheSerialInTheField) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const db::Job old = addJob(ali, QStringLiteral("RP-2026-0001"), QStringLiteral("delivered"), 20);
    execute(QStringLiteral("UPDATE jobs SET serial = 'IMEI1', delivered_at = ? WHERE id = ?"),
            {platform.clock.addSecs(-10 * 86400).toSecsSinceEpoch(), old.id});
    openScreen();
    NewJobDialog* dialog = openNewJob();
    ASSERT_TRUE(dialog);
    typeInto(dialog->serialField(), QStringLiteral("IMEI1"));
    ASSERT_TRUE(waitUntil([&] { return dialog->warrantyLine()->isVisible(); }));
    EXPECT_EQ(dialog->warrantyLine()->text(), "Under warranty: repaired on 28/02/2026 (RP-2026-0001)");
    typeInto(dialog->serialField(), QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return !dialog->warrantyLine()->isVisible(); }));
    screenshot(dialog, QStringLiteral("workshop_new_job_en"));
    dialog->close();

    execute(QStringLiteral("UPDATE jobs SET delivered_at = ? WHERE id = ?"),
            {platform.clock.addSecs(-100 * 86400).toSecsSinceEpoch(), old.id});
    dialog = openNewJob();
    ASSERT_TRUE(dialog);
    typeInto(dialog->serialField(), QStringLiteral("IMEI1"));
    drain(*db);
    EXPECT_FALSE(dialog->warrantyLine()->isVisible());
}

TEST_F(JobsScreenTest, TheReportCountsTheLocalMonthFromItsFirstMidnight) {
    const QString ali = addCustomer(QStringLiteral("Ali"));
    const auto [from, to] = monthAround(platform.clock);
    EXPECT_EQ(from, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(to, QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    const db::Job first = addJob(ali, QStringLiteral("RP-1"), QStringLiteral("delivered"), 20);
    const db::Job before = addJob(ali, QStringLiteral("RP-2"), QStringLiteral("delivered"), 20);
    const db::Job noTech = addJob(ali, QStringLiteral("RP-3"), QStringLiteral("delivered"), 20);
    execute(QStringLiteral("UPDATE jobs SET technician = 'Sami', delivered_at = ? WHERE id = ?"),
            {from.toSecsSinceEpoch(), first.id});
    execute(QStringLiteral("UPDATE jobs SET technician = 'Sami', delivered_at = ? WHERE id = ?"),
            {from.toSecsSinceEpoch() - 1, before.id});
    execute(QStringLiteral("UPDATE jobs SET delivered_at = ? WHERE id = ?"),
            {platform.clock.toSecsSinceEpoch(), noTech.id});
    openScreen();
    click(screen->reportButton());
    auto* report = waitForModal<TechnicianReport>("technicianReport");
    ASSERT_TRUE(report);
    ASSERT_TRUE(waitUntil([&] { return report->loaded(); }));
    ASSERT_EQ(report->lines().size(), 2u);
    QStringList seen;
    for (const auto& line : report->lines()) seen << line.name + "|" + QString::number(line.count) + "|" + QString::number(line.total);
    seen.sort();
    EXPECT_EQ(seen, QStringList({"Sami|1|0", "—|1|0"}));
}

}  // namespace
}  // namespace vantrel::test
