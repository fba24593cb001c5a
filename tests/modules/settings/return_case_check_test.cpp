// "Check the data" on an upgraded shop's store holding credit notes that name no sale, each of which
// several sales of its customer could hold: with five sales a case (whose buttons the check used to
// squeeze to labels like "-202") and with thousands of cases. Each case is a row of one list, its
// sales as whole buttons; the list scrolls to its last case; a click links from the check itself.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include "report_lines.h"
#include "app/assist/notices_model.h"
#include "core/db/session.h"
#include "core/services/return_cases.h"
#include "l10n/return_case_texts.h"
#include "painted_rows_checks.h"
#include "settings_fixture.h"
#include "support/test_support.h"
#include "support/ui_setup.h"
#include "support/case_list_pointer.h"
#include "support/undecided_credit_notes.h"

namespace vantrel::test {
namespace {

class ReturnCaseCheck : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        signInAs(QStringLiteral("owner"));
        open(1280, 720);
    }
    void TearDown() override {
        useLook(Lang::En);
        SettingsTest::TearDown();
    }
    QDialog* check() {
        in<QWidget>("data", "dataCare");
        click("dataCheck");
        QDialog* report = waitDialog<QDialog>(QStringLiteral("dataCheckDialog"));
        if (report) {
            QApplication::processEvents();
            QTest::qWait(20);
        }
        return report;
    }
    void shoot(QWidget* w, const QString& name) {
        if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty())
            w->grab().save(QString::fromUtf8(shots) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

// Fault: the check laid the five "Link to …" buttons of a case side by side in 420 px, squeezed to
// "-202" and the like.
TEST_F(ReturnCaseCheck, FiveSalesACaseShowWholeAndLinkFromTheCheck) {
    const UndecidedCreditNotes made = addUndecidedCreditNotes(*db, 7, 5);
    int left = 7;
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        QDialog* report = check();
        ASSERT_NE(report, nullptr);
        ReturnCaseList* list = caseListOf(report);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model()->rowCount(), left);
        EXPECT_EQ(readingFindings(report), QStringList());
        shoot(report, QStringLiteral("data_check_five_sales_%1").arg(langCode(lang)));
        // Row by row, every sale a whole button, and no "Handled" (the check lists every case).
        QStringList buttons, expected;
        for (const auto& b : list->buttonsOf(0)) buttons << b.text;
        const int k = 7 - left;  // the first case left
        for (int j = 0; j < 5; ++j) expected << texts::linkCreditNoteTo(L(lang), made.offered(k, j));
        EXPECT_EQ(buttons, expected);
        // The fifth sale of the first case, linked from the check: its row says so, where it stands.
        ASSERT_TRUE(clickWhenStill(list, list->buttonsOf(0)[4].rect.center()));
        ASSERT_TRUE(waitUntil([&] { return list->caseModel()->isSettled(0); }));
        EXPECT_EQ(list->model()->rowCount(), left);
        EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(k)), made.offered(k, 4));
        --left;
        report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
    }
}

// The report opens at once, whatever the store's worker is busy with, saying that the data is being
// checked, with the cases of returns the notices know; the whole check then fills it. Fault: nothing
// showed until the whole store was read (1.9 s on a shop's store of 200 000 documents).
TEST_F(ReturnCaseCheck, TheReportOpensAtOnceWithTheCasesKnownAndTheCheckFillsIt) {
    addUndecidedCreditNotes(*db, 40, 2);
    ASSERT_TRUE(waitUntil([&] { return NoticesModel::of(scope.get()).returnCases().value().size() == 40; }));
    // The worker held, as a shop's store keeps it reading the whole check.
    auto release = std::make_shared<QSemaphore>();
    const QFuture<void> held = db->run([release](db::Session&) { release->acquire(); });
    in<QWidget>("data", "dataCare");
    click("dataCheck");
    QDialog* report = waitDialog<QDialog>(QStringLiteral("dataCheckDialog"));
    ASSERT_NE(report, nullptr);
    auto* checking = report->findChild<QLabel*>(QStringLiteral("dataCheckProgress"));
    ASSERT_NE(checking, nullptr);
    EXPECT_TRUE(checking->isVisible());
    EXPECT_EQ(checking->text(), QStringLiteral("Checking all the data…"));
    auto* panel = report->findChild<ReturnCasePanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(report->property("checked").toBool());
    release->release();
    ReturnCaseList* list = caseListOf(report);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(checking->isVisible());
    EXPECT_EQ(list->model()->rowCount(), 40);
    EXPECT_EQ(readingFindings(report), QStringList());
}

// A sale's number that no case names finds nothing: the search field stays where it was, the words
// saying so under it. Fault: the field jumped to the middle of the report.
TEST_F(ReturnCaseCheck, ASearchThatFindsNothingLeavesTheFieldWhereItIs) {
    addUndecidedCreditNotes(*db, 7, 2);
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        QDialog* report = check();
        ASSERT_NE(report, nullptr);
        ReturnCaseList* list = caseListOf(report);
        ASSERT_NE(list, nullptr);
        auto* search = report->findChild<QLineEdit*>(QStringLiteral("caseSearch"));
        ASSERT_NE(search, nullptr);
        // Its top, its height and the edge its text starts from (its width follows the count beside it).
        const auto placeOf = [&] {
            const QRect r(search->mapTo(report, QPoint(0, 0)), search->size());
            return QList<int>{r.top(), r.height(), lang == Lang::Ar ? r.right() : r.left()};
        };
        const QList<int> before = placeOf();
        QTest::keyClicks(search, QStringLiteral("TK-1999-0001"));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(list->model()->rowCount(), 0);
        EXPECT_EQ(placeOf(), before) << langCode(lang).toStdString();
        EXPECT_EQ(readingFindings(report), QStringList());
        report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
    }
}

TEST_F(ReturnCaseCheck, ThousandsOfCasesOpenAndScrollToTheLast) {
    addUndecidedCreditNotes(*db, 3000, 2);
    useLook(Lang::Ar);
    QDialog* report = check();
    ASSERT_NE(report, nullptr);
    ReturnCaseList* list = caseListOf(report);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 3000);
    EXPECT_EQ(readingFindings(report), QStringList());
    ASSERT_TRUE(scrollToLastRow(list));
    EXPECT_EQ(readingFindings(report), QStringList());
    EXPECT_EQ(list->model()->data(list->model()->index(2999, 0)).toString(),
              texts::creditNoteOfNoSale(L(Lang::Ar), UndecidedCreditNotes::creditNote(2999),
                                        {QStringLiteral("TK-2025-006000"), QStringLiteral("TK-2025-005999")}));
    shoot(report, QStringLiteral("data_check_thousands_end_ar"));
}

// Holds the store's worker from the moment the window named `name` shows: what was asked of the
// store before (the first rows' goods) comes, what is asked after (the whole check) waits, as on a
// busy PC.
class HoldWhenShown : public QObject {
public:
    HoldWhenShown(db::AppDatabase& db, QString name) : db_(db), name_(std::move(name)) { qApp->installEventFilter(this); }
    ~HoldWhenShown() override { qApp->removeEventFilter(this); }
    void release() {
        if (hold_) hold_->release();
    }
    bool holding() const { return hold_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!hold_ && event->type() == QEvent::Show && watched->objectName() == name_)
            hold_ = std::make_unique<WorkerHold>(db_);
        return false;
    }

private:
    db::AppDatabase& db_;
    QString name_;
    std::unique_ptr<WorkerHold> hold_;
};

// Fault: with thousands of cases, the owner went down the report's list and pointed at a sale while
// the whole check was still being read; when it came (with a case marked handled on this PC above,
// which the notices leave out) the list went back to its top, and as the rest of the goods came it
// moved by hundreds of rows.
TEST_F(ReturnCaseCheck, TheRowsInViewStayWhereTheyAreWhileTheWholeCheckFillsTheReport) {
    addUndecidedCreditNotes(*db, 4003, 2);
    NoticesModel& notices = NoticesModel::of(scope.get());
    ASSERT_TRUE(waitUntil([&] { return notices.returnCases().value().size() == 4003; }));
    const ReturnCase handled = notices.returnCases().value().at(5);
    await(markReturnCaseHandled(*db, scope->clock(), handled));
    ASSERT_TRUE(waitUntil([&] { return notices.returnCases().value().size() == 4002; }));

    HoldWhenShown hold(*db, QStringLiteral("dataCheckDialog"));
    in<QWidget>("data", "dataCare");
    click("dataCheck");
    QDialog* report = waitDialog<QDialog>(QStringLiteral("dataCheckDialog"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(hold.holding());
    auto* panel = report->findChild<ReturnCasePanel*>();
    ASSERT_NE(panel, nullptr);
    ReturnCaseList* view = panel->list();
    ASSERT_TRUE(waitUntil([&] {
        return panel->isLoaded() && view->model()->rowCount() == 4002 && view->visualRect(view->model()->index(0, 0)).isValid();
    }));
    dragCaseListTo(view, 3000);
    ASSERT_FALSE(caseRowHasGoods(view, 3000));
    const QPoint top(view->viewport()->width() / 2, 0);
    const auto buttons = view->buttonsOf(view->indexAt(top).row() + 1);
    ASSERT_FALSE(buttons.empty());
    const QPoint pointer = buttons.front().rect.center();
    movePointerOver(view, pointer);
    const CaseUnder atTop = caseUnder(view, top), pointed = caseUnder(view, pointer);

    hold.release();
    ASSERT_TRUE(checkDone(report));
    ASSERT_TRUE(waitUntil([&] {
        return view->model()->rowCount() == 4003 && everyCaseRowHasGoods(view) && view->isMeasured();
    }));
    QApplication::processEvents();
    EXPECT_EQ(caseUnder(view, top).key, atTop.key);
    EXPECT_EQ(caseUnder(view, pointer), pointed);
    // The case marked handled is listed again, where the store lists it.
    EXPECT_EQ(view->caseModel()->keyAt(5), returnCaseKey(handled));
}

// Thousands of cases, the owner gone down the report's list while the whole check is still being
// read, aiming at the third row's "Link to …": as the whole check and the goods of the rows in view
// come, the rows stay where they are to the pixel, and a press right then ties the row aimed at.
// Fault: the rows in view showed no goods until the whole check came, then moved down 36 to 87 px,
// and a press as it came tied the row above.
TEST_F(ReturnCaseCheck, APressAsTheWholeCheckArrivesTiesTheRowShown) {
    const UndecidedCreditNotes made = addUndecidedCreditNotes(*db, 4003, 2);
    NoticesModel& notices = NoticesModel::of(scope.get());
    ASSERT_TRUE(waitUntil([&] { return notices.returnCases().value().size() == 4003; }));
    HoldWhenShown hold(*db, QStringLiteral("dataCheckDialog"));
    in<QWidget>("data", "dataCare");
    click("dataCheck");
    QDialog* report = waitDialog<QDialog>(QStringLiteral("dataCheckDialog"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(hold.holding());
    auto* panel = report->findChild<ReturnCasePanel*>();
    ASSERT_NE(panel, nullptr);
    ReturnCaseList* view = panel->list();
    ASSERT_TRUE(waitUntil([&] { return panel->isLoaded() && view->visualRect(view->model()->index(0, 0)).isValid(); }));
    dragCaseListTo(view, 3000);
    const int third = view->indexAt(QPoint(view->viewport()->width() / 2, 0)).row() + 2;
    ASSERT_FALSE(caseRowHasGoods(view, third));
    const QString aimed = view->caseModel()->caseAt(third).creditNotes.value(0);
    ASSERT_EQ(aimed, UndecidedCreditNotes::creditNote(third));
    const QPoint aim = view->buttonsOf(third).front().rect.center();
    ASSERT_TRUE(waitUntil([&] { return view->actsOnPressAt(aim); }));
    const RowsShown before = rowsShown(view);

    hold.release();
    ASSERT_TRUE(checkDone(report));
    ASSERT_TRUE(waitUntil([&] { return caseRowHasGoods(view, third); }));
    QApplication::processEvents();
    EXPECT_EQ(rowsMoved(before, view), QStringList());
    EXPECT_TRUE(view->actsOnPressAt(aim));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, aim);
    EXPECT_TRUE(waitUntil([&] { return saleOfCreditNote(*db, aimed) == made.offered(third, 0); }));
    EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(third - 1)), QString());
    QApplication::processEvents();
    EXPECT_EQ(rowsMoved(before, view), QStringList());
}

// The owner links the third row's credit note from "Check the data", closes the report and checks
// again before the store's lists were read again (seconds at 50 000 credit notes on a busy PC): the
// cases the report shows first no longer offer it, nor does the whole check once it comes.
// Fault: the report opened again offered the credit note just linked with its "Link to …" button.
TEST_F(ReturnCaseCheck, ACreditNoteLinkedIsNotOfferedAgainWhenTheDataIsCheckedAgainAtOnce) {
    // Thousands, as the notices go through them off the screen's thread.
    constexpr int cases = 2003;
    const UndecidedCreditNotes made = addUndecidedCreditNotes(*db, cases, 2);
    NoticesModel& notices = NoticesModel::of(scope.get());
    ASSERT_TRUE(waitUntil([&] { return notices.returnCases().value().size() == cases; }));
    QDialog* report = check();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(checkDone(report));
    auto* panel = report->findChild<ReturnCasePanel*>();
    ASSERT_NE(panel, nullptr);
    ReturnCaseList* view = panel->list();
    ASSERT_TRUE(waitUntil([&] { return rowsInViewHaveGoods(view) && view->isMeasured(); }, 60000));
    const QString note = view->caseModel()->caseAt(2).creditNotes.value(0);
    const QString key = view->caseModel()->keyAt(2);
    const int k = note.right(5).toInt() - 1;
    const QPoint aim = view->buttonsOf(2).front().rect.center();
    movePointerOver(view, aim);
    std::unique_ptr<WorkerHold> reads = clickWithTheStoresListsLate(*db, view, aim);
    ASSERT_TRUE(reads);
    ASSERT_TRUE(waitUntil([&] { return view->caseModel()->isSettled(2); }));
    QPointer<QDialog> first(report);
    report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    report = check();
    ASSERT_NE(report, nullptr);
    panel = report->findChild<ReturnCasePanel*>();
    ASSERT_NE(panel, nullptr);
    view = panel->list();
    const auto offered = [&] {
        QStringList rows;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->caseModel()->keyAt(r) == key) rows << QString::number(r);
        return rows;
    };
    ASSERT_TRUE(panel->isLoaded());
    EXPECT_EQ(view->model()->rowCount(), cases - 1);
    EXPECT_EQ(offered(), QStringList()) << "as the report opened, before the store was read again";
    reads->release();
    ASSERT_TRUE(checkDone(report));
    EXPECT_EQ(saleOfCreditNote(*db, note), made.offered(k, 0));
    EXPECT_EQ(view->model()->rowCount(), cases - 1);
    EXPECT_EQ(offered(), QStringList()) << "in the whole check";
}

}  // namespace
}  // namespace vantrel::test
