// Credit notes of an earlier version that name no sale, each of which several sales of its
// customer could hold, as an upgraded shop has them by the thousand: the notices say how many in
// one notice, whose button opens their list; every row of the list shows its credit note, its goods,
// what to do and its sales as whole buttons, the list scrolls to its last row, and a click on
// "Link to …" links the credit note and its row goes; in Arabic and in French, at 1280 × 720.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <set>

#include "../frame/frame_fixture.h"
#include "app/assist/notices_model.h"
#include "app/assist/notices_sheet.h"
#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/assist/return_cases_dialog.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/toast.h"
#include "core/services/service_errors.h"
#include "core/db/session.h"
#include "core/money/money_text.h"
#include "l10n/assist_texts.h"
#include "l10n/credit_note_list_texts.h"
#include "l10n/return_case_texts.h"
#include "layout_checks.h"
#include "painted_rows_checks.h"
#include "support/case_list_pointer.h"
#include "support/undecided_credit_notes.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

QString plain(QString text) {
    for (QChar mark : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)}) text.remove(mark);
    return text;
}

class ReturnCaseListTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        scope->signIn(addUser(QStringLiteral("Amina"), QStringLiteral("owner")));
        // The program's window as a shop's PC shows it.
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        useLook(Lang::En);
        FrameTest::TearDown();
    }

    // The notices of the cases of returns, as the model has them.
    std::vector<Notice> caseNotices() {
        std::vector<Notice> out;
        for (const Notice& n : NoticesModel::of(scope.get()).notices().value())
            if (n.key.startsWith(QLatin1String("returnCases:")) || n.key.startsWith(QLatin1String("returnCase:")))
                out.push_back(n);
        return out;
    }
    bool told(int undecided) {
        const auto notices = caseNotices();
        return notices.size() == 1 && notices[0].key == QStringLiteral("returnCases:undecided:%1").arg(undecided);
    }
    UndecidedCreditNotes makeCases(int count, int salesPerCase) {
        const UndecidedCreditNotes made = addUndecidedCreditNotes(*db, count, salesPerCase);
        EXPECT_TRUE(waitUntil([&] { return told(count); }, 60000));
        return made;
    }

    NoticesSheet* openSheet() {
        auto* sheet = showNotices(scope.get(), window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return sheet;
    }

    static ReturnCasesDialog* shownList() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ReturnCasesDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }

    // The notices, then the list through the button of their one notice of credit notes.
    ReturnCasesDialog* openList(int expectedRows) {
        NoticesSheet* sheet = openSheet();
        auto* row = sheet->findChild<QPushButton*>(QStringLiteral("notice_returnCases"));
        EXPECT_TRUE(row);
        if (!row) return nullptr;
        auto* open = row->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
        EXPECT_TRUE(open);
        if (!open) return nullptr;
        QTest::mouseClick(open, Qt::LeftButton);
        ReturnCasesDialog* list = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (list = shownList()) != nullptr; }));
        if (!list) return nullptr;
        EXPECT_TRUE(waitUntil([&] {
            return list->panel()->isLoaded() && list->panel()->model()->rowCount() == expectedRows &&
                   rowsInViewHaveGoods(list->panel()->list());
        }, 60000));
        settle(list);
        return list;
    }

    // The batched layout of a long list done, the view painted.
    static void settle(QWidget* w) {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
        w->repaint();
    }

    // Clicks button `button` of `row` where it is drawn, once the row stood still there.
    static void clickButton(ReturnCaseList* list, int row, int button) {
        list->scrollTo(list->model()->index(row, 0));
        QApplication::processEvents();
        const auto buttons = list->buttonsOf(row);
        ASSERT_LT(button, static_cast<int>(buttons.size()));
        ASSERT_TRUE(clickWhenStill(list, buttons[static_cast<size_t>(button)].rect.center()));
    }


    void shoot(QWidget* w, const QString& name) {
        if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty())
            w->grab().save(QString::fromUtf8(shots) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // The list opened from the notice's button with the store's worker held from just after the
    // click: the goods asked for with the click come (the first rows show), those asked for later
    // wait until the hold is released, as a busy PC's do.
    ReturnCasesDialog* openListWhileItFills(std::unique_ptr<WorkerHold>& hold) {
        NoticesSheet* sheet = openSheet();
        auto* open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
        EXPECT_TRUE(open);
        if (!open) return nullptr;
        QTest::mouseClick(open, Qt::LeftButton);
        hold = std::make_unique<WorkerHold>(*db);
        ReturnCasesDialog* list = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (list = shownList()) != nullptr && list->panel()->isLoaded(); }));
        if (!list) return nullptr;
        ReturnCaseList* view = list->panel()->list();
        EXPECT_TRUE(waitUntil([&] { return view->visualRect(view->model()->index(0, 0)).isValid(); }));
        return list;
    }

    std::unique_ptr<QWidget> window;
};


struct Count {
    int cases;
    int salesPerCase;
    const char* arabicNoun;  // after the count, as Arabic counts
};

class UndecidedCreditNotesList : public ReturnCaseListTest, public ::testing::WithParamInterface<Count> {};

// Faults: at 1280 × 720 the notices showed a notice per credit note: with 7 their "Link to …"
// buttons were cut in half, with 62 the rows lay over each other, with thousands the program froze
// and the sheet could not scroll.
TEST_P(UndecidedCreditNotesList, OneNoticeCountsThemAndItsListShowsEachWholeToTheLast) {
    const Count count = GetParam();
    const UndecidedCreditNotes made = makeCases(count.cases, count.salesPerCase);
    // In Arabic first; French once the last credit note was linked there.
    const QString n = plain(texts::cases::count(count.cases)), m = plain(texts::cases::count(count.cases - 1));
    const struct {
        Lang lang;
        int left;
        QString notice;
        QString inAll;
    } languages[] = {
        {Lang::Ar, count.cases,
         n + QLatin1Char(' ') + QString::fromUtf8(count.arabicNoun) + QStringLiteral(" لا تذكر أي بيع: اختر بيع كلٍّ منها"),
         n + QStringLiteral(" في المجموع")},
        {Lang::Fr, count.cases - 1, m + QStringLiteral(" avoirs ne nomment aucune vente : choisissez la vente de chacun"),
         m + QStringLiteral(" en tout")},
    };
    for (const auto& language : languages) {
        useLook(language.lang);
        const QString lang = langCode(language.lang);
        // One notice, whatever the number, with its count; the sheet's texts whole.
        NoticesSheet* sheet = openSheet();
        const auto rows = sheet->findChildren<QPushButton*>(QStringLiteral("notice_returnCases"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(plain(rows[0]->findChild<QLabel*>(QStringLiteral("noticeText"))->text()), language.notice);
        EXPECT_TRUE(sheet->findChildren<QPushButton*>(QStringLiteral("notice_returnCase")).isEmpty());
        EXPECT_EQ(readingFindings(sheet), QStringList());
        settle(sheet);
        shoot(sheet, QStringLiteral("notices_undecided_%1_%2").arg(count.cases).arg(lang));
        sheet->close();

        ReturnCasesDialog* list = openList(language.left);
        ASSERT_TRUE(list);
        ReturnCaseList* view = list->panel()->list();
        EXPECT_EQ(plain(list->findChild<QLabel*>(QStringLiteral("caseCount"))->text()), language.inAll);
        // Within the window's screen, its rows and buttons whole.
        EXPECT_LE(list->height(), 720);
        EXPECT_EQ(readingFindings(list), QStringList()) << "first rows";
        shoot(list, QStringLiteral("undecided_list_%1_%2").arg(count.cases).arg(lang));
        // The first row as the user reads it: its credit note, its goods, what to do, its sales.
        const ReturnCaseLayout& first = view->caseDelegate()->layoutOf(0, view->viewport()->width(), view->font());
        QStringList texts;
        for (const ReturnCaseText& t : first.texts) texts << plain(t.text);
        EXPECT_EQ(texts.value(0), UndecidedCreditNotes::creditNote(0));
        EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(UndecidedCreditNotes::products()[0]))
            << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts.last(), plain(view->model()->data(view->model()->index(0, 0)).toString()));
        QStringList buttons;
        for (const auto& b : view->buttonsOf(0)) buttons << plain(b.text);
        QStringList expected;
        for (int j = 0; j < count.salesPerCase; ++j)
            expected << plain(texts::linkCreditNoteTo(L(language.lang), made.offered(0, j)));
        expected << L(language.lang)(texts::noticeHandled);
        EXPECT_EQ(buttons, expected);

        // The last row, reached by the keyboard, whole.
        ASSERT_TRUE(scrollToLastRow(view));
        settle(list);
        EXPECT_EQ(readingFindings(list), QStringList()) << "last rows";
        shoot(list, QStringLiteral("undecided_list_end_%1_%2").arg(count.cases).arg(lang));

        // Its second sale, linked from the row: the credit note counts against it, the row stays
        // where it is saying so with nothing more to press, the count and the notice count one less.
        const int k = language.left - 1;
        clickButton(view, k, 1);
        ASSERT_TRUE(waitUntil([&] { return view->caseModel()->isSettled(k); }));
        EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(k)), made.offered(k, 1));
        const QString linked = texts::creditNoteLinked(L(language.lang), UndecidedCreditNotes::creditNote(k), made.offered(k, 1));
        ASSERT_TRUE(waitUntil([&] { return Toast::current() != nullptr; }));
        EXPECT_EQ(plain(Toast::current()->message()), plain(linked));
        EXPECT_TRUE(waitUntil([&] { return told(k); }, 30000));
        EXPECT_EQ(view->model()->rowCount(), language.left);
        EXPECT_TRUE(view->buttonsOf(k).empty());
        EXPECT_EQ(plain(view->caseDelegate()->layoutOf(k, view->viewport()->width(), view->font()).texts.back().text),
                  plain(linked));
        EXPECT_EQ(plain(list->findChild<QLabel*>(QStringLiteral("caseCount"))->text()),
                  plain(texts::casesInAll(L(language.lang), k)));
        settle(list);
        EXPECT_EQ(readingFindings(list), QStringList()) << "the row linked";
        shoot(list, QStringLiteral("undecided_list_linked_%1_%2").arg(count.cases).arg(lang));
        list->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, UndecidedCreditNotesList,
                         ::testing::Values(Count{7, 2, "مرتجعات"}, Count{62, 3, "مرتجعًا"}, Count{4003, 2, "مرتجعات"}),
                         [](const ::testing::TestParamInfo<Count>& info) {
                             return std::to_string(info.param.cases) + "CreditNotes";
                         });

// A credit note that ten sales of its customer could hold: its row shows the sales that fit on two
// lines, then "Other sales (n)…", whose list holds every one with its date, customer and goods, and
// links the one chosen.
TEST_F(ReturnCaseListTest, ManySalesWrapOnTwoLinesAndTheRestAreChosenFromTheirOwnList) {
    useLook(Lang::Fr);
    const UndecidedCreditNotes made = makeCases(7, 10);
    ReturnCasesDialog* list = openList(7);
    ASSERT_TRUE(list);
    ReturnCaseList* view = list->panel()->list();
    const ReturnCase first = view->caseModel()->caseAt(0);
    const int sales = static_cast<int>(first.candidateSaleIds.size());
    ASSERT_GE(sales, 10);
    const auto buttons = view->buttonsOf(0);
    ASSERT_GE(buttons.size(), 3u);
    // The link buttons that fit, on two lines; the others behind one button; "Traité" last.
    const int shown = static_cast<int>(buttons.size()) - 2;
    EXPECT_LT(shown, sales);
    std::set<int> lines;
    for (int i = 0; i < shown; ++i) {
        EXPECT_EQ(plain(buttons[size_t(i)].text), QStringLiteral("Lier à ") + made.offered(0, i));
        lines.insert(buttons[size_t(i)].rect.top());
    }
    EXPECT_EQ(lines.size(), 2u);
    const QString others = plain(buttons[size_t(shown)].text);
    EXPECT_EQ(others, QStringLiteral("Autres ventes (%1)…").arg(sales - shown));
    EXPECT_EQ(readingFindings(list), QStringList());
    shoot(list, QStringLiteral("undecided_list_many_sales_fr"));

    // Every sale in its list, with its date, customer, total and goods; the search keeps the one typed.
    clickButton(view, 0, shown);
    QDialog* chooser = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("saleChoiceDialog") && w->isVisible()) chooser = qobject_cast<QDialog*>(w);
        return chooser != nullptr;
    }));
    auto* choices = chooser->findChild<QListWidget*>(QStringLiteral("saleChoices"));
    ASSERT_EQ(choices->count(), sales);
    ASSERT_TRUE(waitUntil([&] { return choices->item(0)->text().contains(QStringLiteral("Nadia Benali")); }));
    EXPECT_EQ(plain(choices->item(9)->text()),
              made.offered(0, 9) + QStringLiteral(" · 01/01/2025 · Nadia Benali · ") + formatMoney(10000) +
                  QStringLiteral("\nCafé moulu 250 g × 1 à ") + formatMoney(10000))
        << plain(choices->item(9)->text()).toStdString();
    auto* link = chooser->findChild<QPushButton*>(QStringLiteral("saleChoiceLink"));
    EXPECT_FALSE(link->isEnabled());
    EXPECT_EQ(link->text(), QStringLiteral("Lier à la vente choisie"));
    EXPECT_EQ(readingFindings(chooser), QStringList()) << readingFindings(chooser).join(QLatin1Char('\n')).toStdString();
    shoot(chooser, QStringLiteral("sale_choice_fr"));
    QTest::keyClicks(chooser->findChild<QLineEdit*>(QStringLiteral("saleSearch")), made.offered(0, 9).right(6));
    int visible = 0;
    for (int i = 0; i < choices->count(); ++i) visible += choices->item(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 1);
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, choices->visualItemRect(choices->item(9)).center());
    EXPECT_EQ(plain(link->text()), QStringLiteral("Lier à ") + made.offered(0, 9));
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->caseModel()->isSettled(0); }));
    EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(0)), made.offered(0, 9));

    // Enter on a row opens the same list, from the keyboard (on the next row: the linked one offers
    // nothing more).
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("saleChoiceDialog") && w->isVisible()) << "a linked row offered its sales";
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    chooser = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("saleChoiceDialog") && w->isVisible()) chooser = qobject_cast<QDialog*>(w);
        return chooser != nullptr;
    }));
    EXPECT_EQ(chooser->findChild<QListWidget*>(QStringLiteral("saleChoices"))->count(), sales);
    QTest::keyClick(chooser, Qt::Key_Escape);
    EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(1)), QString());
}

// A sale cancelled since the list was read: its button's answer is the store's refusal, said on
// the row in the user's language; the row stays, the credit note still names no sale.
TEST_F(ReturnCaseListTest, ALinkTheStoreRefusesSaysWhyOnItsRow) {
    const UndecidedCreditNotes made = makeCases(3, 2);
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        ReturnCasesDialog* list = openList(3);
        ASSERT_TRUE(list);
        ReturnCaseList* view = list->panel()->list();
        const int k = lang == Lang::Fr ? 0 : 1;
        // Cancelled by another PC's rows, not yet read again here.
        await(db->run([sale = made.offered(k, 1)](db::Session& s) {
            s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE number = ?"), {sale});
        }));
        clickButton(view, k, 1);
        const QString why = refusalMessage(L(lang), Refusal::SaleNotFinal);
        ASSERT_TRUE(waitUntil([&] { return view->caseModel()->problemAt(k) == why; }));
        QStringList texts;
        for (const ReturnCaseText& t : view->caseDelegate()->layoutOf(k, view->viewport()->width(), view->font()).texts)
            texts << t.text;
        EXPECT_TRUE(texts.contains(why)) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(view->model()->rowCount(), 3);
        EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(k)), QString());
        settle(list);
        EXPECT_EQ(readingFindings(list), QStringList());
        shoot(list, QStringLiteral("undecided_list_refused_%1").arg(langCode(lang)));
        list->close();
    }
}

// Notes, at the first paint of a list of cases whose model holds rows, whether its first row is among
// the rows the view finds where it stands (indexAt asks the view's own search of the rows in a
// rectangle, the one its paint draws).
class FirstPaintOfRows : public QObject {
public:
    FirstPaintOfRows() { qApp->installEventFilter(this); }
    ~FirstPaintOfRows() override { qApp->removeEventFilter(this); }
    bool painted = false;
    bool firstRowShown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (painted || event->type() != QEvent::Paint) return false;
        auto* view = qobject_cast<ReturnCaseList*>(watched->parent());
        if (view == nullptr || watched != view->viewport() || view->model()->rowCount() == 0) return false;
        painted = true;
        const QRect first = view->visualRect(view->model()->index(0, 0));
        firstRowShown = first.isValid() && view->indexAt(first.center()).row() == 0;
        return false;
    }
};

// Fault: with thousands of credit notes the list showed empty, with only its scroll bar, until the
// last of its rows was laid out, seconds later; nothing in it answered a click meanwhile.
TEST_F(ReturnCaseListTest, ThousandsOfRowsShowTheFirstAtTheListsFirstPaint) {
    makeCases(4003, 2);
    FirstPaintOfRows watch;
    NoticesSheet* sheet = openSheet();
    auto* open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return watch.painted; }, 60000));
    EXPECT_TRUE(watch.firstRowShown);
    // And its first row's buttons answer at once: "Link to …" of its second sale.
    ReturnCasesDialog* list = shownList();
    ASSERT_TRUE(list);
    ReturnCaseList* view = list->panel()->list();
    const auto buttons = view->buttonsOf(0);
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(view->indexAt(buttons[1].rect.center()).row(), 0);
}

// Fault: with thousands of credit notes, the owner dragged the list down to a row whose goods had
// not come yet and pointed at one of its sales; when the rest of the goods came, the list moved by
// itself by hundreds of rows (every row placed again, only the end kept), so the row at the top and
// the one under the pointer were others.
TEST_F(ReturnCaseListTest, TheRowsInViewStayWhereTheyAreWhileTheRestOfTheGoodsArrive) {
    makeCases(4003, 2);
    std::unique_ptr<WorkerHold> hold;
    ReturnCasesDialog* list = openListWhileItFills(hold);
    ASSERT_TRUE(list);
    ReturnCaseList* view = list->panel()->list();
    dragCaseListTo(view, 3000);
    ASSERT_FALSE(caseRowHasGoods(view, 3000));
    // The pointer on the first sale of the second row in view.
    const QPoint top(view->viewport()->width() / 2, 0);
    const int second = view->indexAt(top).row() + 1;
    const auto buttons = view->buttonsOf(second);
    ASSERT_FALSE(buttons.empty());
    const QPoint pointer = buttons.front().rect.center();
    movePointerOver(view, pointer);
    const CaseUnder atTop = caseUnder(view, top), pointed = caseUnder(view, pointer);
    ASSERT_EQ(pointed.button, buttons.front().text);

    hold->release();
    ASSERT_TRUE(waitUntil([&] { return everyCaseRowHasGoods(view) && view->isMeasured(); }));
    QApplication::processEvents();
    EXPECT_EQ(caseUnder(view, top).key, atTop.key);
    EXPECT_EQ(caseUnder(view, pointer), pointed);
    EXPECT_TRUE(caseRowHasGoods(view, view->indexAt(pointer).row()));
}

// What comes between a press on "Link to …" and its release: the press acts on the row pressed, on
// the button pressed, or on nothing; never on another row that came under the pointer or that the
// pointer went to. Fault: the test of it passed as well when the release acted on the row under the
// pointer at the release, which ties a credit note the owner never pressed on.
TEST_F(ReturnCaseListTest, APressActsOnlyOnTheRowPressed) {
    const UndecidedCreditNotes made = makeCases(4003, 2);
    enum class Between { GoodsCome, PressedRowLinkedElsewhere, PointerGoesToAnotherRow };
    const struct {
        const char* name;
        Between between;
        bool pressedRowTied;  // to the sale its pressed button names
    } rounds[] = {
        {"the rest of the goods come", Between::GoodsCome, true},
        {"another PC links the row pressed, the next row comes under the pointer", Between::PressedRowLinkedElsewhere, false},
        {"the pointer goes to the next row's button", Between::PointerGoesToAnotherRow, false},
    };
    int at = 3000;
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        std::unique_ptr<WorkerHold> hold;
        ReturnCasesDialog* list = openListWhileItFills(hold);
        ASSERT_TRUE(list);
        ReturnCaseList* view = list->panel()->list();
        dragCaseListTo(view, at);
        at += 40;
        const int pressed = view->indexAt(QPoint(view->viewport()->width() / 2, 0)).row() + 1;
        // The credit notes of the row pressed and of the next (AV-2025-00001 is credit note 0).
        const auto noteOf = [&](int row) { return view->caseModel()->caseAt(row).creditNotes.value(0).right(5).toInt() - 1; };
        const int k = noteOf(pressed), next = noteOf(pressed + 1);
        ASSERT_EQ(view->caseModel()->caseAt(pressed).creditNotes.value(0), UndecidedCreditNotes::creditNote(k));
        const QString key = view->caseModel()->keyAt(pressed);
        const QPoint point = view->buttonsOf(pressed).front().rect.center();
        movePointerOver(view, point);
        ASSERT_TRUE(waitUntil([&] { return view->actsOnPressAt(point); }));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, point);
        QPoint release = point;
        switch (round.between) {
        case Between::GoodsCome:
            hold->release();
            ASSERT_TRUE(waitUntil([&] { return everyCaseRowHasGoods(view) && view->isMeasured(); }));
            break;
        case Between::PressedRowLinkedElsewhere: {
            hold->release();
            await(linkCreditNoteToSale(*db, scope->clock(), QStringLiteral("cu-%1").arg(k),
                                       QStringLiteral("su-%1").arg(k * 2), std::nullopt, QStringLiteral("pc-b")));
            ASSERT_TRUE(waitUntil([&] { return view->caseModel()->rowOf(key) < 0; }));
            QApplication::processEvents();
            ASSERT_EQ(view->caseModel()->caseAt(view->indexAt(point).row()).creditNotes.value(0),
                      UndecidedCreditNotes::creditNote(next))
                << "the next row is not under the pointer";
            break;
        }
        case Between::PointerGoesToAnotherRow:
            release = view->buttonsOf(pressed + 1).front().rect.center();
            movePointerOver(view, release);
            hold->release();
            break;
        }
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, release);
        if (round.pressedRowTied) {
            EXPECT_TRUE(waitUntil([&] { return saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(k)) == made.offered(k, 0); }));
            ASSERT_TRUE(waitUntil([&] { return Toast::current() != nullptr; }));
            EXPECT_EQ(plain(Toast::current()->message()),
                      plain(texts::creditNoteLinked(L(Lang::En), UndecidedCreditNotes::creditNote(k), made.offered(k, 0))));
            Toast::current()->dismiss();
        } else {
            // Whatever the store is still doing is done, and nothing more was tied.
            await(db->run([](db::Session&) {}));
            QApplication::processEvents();
            EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(next)), QString());
            if (round.between == Between::PointerGoesToAnotherRow)
                EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(k)), QString());
        }
        list->close();
    }
}

// A press acts only on a row shown still under it for a moment. Fault: the rows moved under a still
// pointer (the list knew of no pointer: the owner had dragged the scroll bar) as the store's list
// changed, and a press right then tied the row that had just come there, which the owner never saw.
TEST_F(ReturnCaseListTest, APressOnARowThatJustCameUnderThePointerDoesNothing) {
    const UndecidedCreditNotes made = makeCases(62, 2);
    ReturnCasesDialog* list = openList(62);
    ASSERT_TRUE(list);
    ReturnCaseList* view = list->panel()->list();
    dragCaseListTo(view, 30);
    const QPoint top(view->viewport()->width() / 2, 0);
    const int first = view->indexAt(top).row();
    const QPoint point = view->buttonsOf(first + 1).front().rect.center();
    ASSERT_TRUE(waitUntil([&] { return view->actsOnPressAt(point); }));
    // Another PC links the row at the top: the rows under it move up, another one under the point.
    await(linkCreditNoteToSale(*db, scope->clock(), QStringLiteral("cu-%1").arg(first), QStringLiteral("su-%1").arg(first * 2),
                               std::nullopt, QStringLiteral("pc-b")));
    const QString gone = UndecidedCreditNotes::creditNote(first);
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 61; }));
    settle(list);
    const int now = view->indexAt(point).row();
    const QString cameThere = view->caseModel()->caseAt(now).creditNotes.value(0);
    ASSERT_NE(cameThere, UndecidedCreditNotes::creditNote(first + 1)) << "the row under the point did not change";
    const int k = UndecidedCreditNotes::creditNote(first + 2) == cameThere ? first + 2 : -1;
    ASSERT_GE(k, 0) << cameThere.toStdString();
    ASSERT_EQ(caseUnder(view, point).button, view->buttonsOf(now).front().text);
    // Pressed as it came: nothing.
    EXPECT_FALSE(view->actsOnPressAt(point));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    await(db->run([](db::Session&) {}));
    QApplication::processEvents();
    EXPECT_FALSE(view->caseModel()->isBusy(now));
    EXPECT_EQ(saleOfCreditNote(*db, cameThere), QString());
    // Shown there a moment, it is what the owner sees and presses on: its own sale.
    ASSERT_TRUE(clickWhenStill(view, point));
    EXPECT_TRUE(waitUntil([&] { return saleOfCreditNote(*db, cameThere) == made.offered(k, 0); }));
    EXPECT_EQ(saleOfCreditNote(*db, gone), made.sale(first, 0));
}

// A row under a still pointer stays there when a row above it goes (another PC linked it): the
// rows above close up, the one the owner points at does not move. Fault: the list kept its scroll
// bar where it stood, so the row below took the place under the pointer.
TEST_F(ReturnCaseListTest, ARowUnderAStillPointerStaysWhenARowAboveItGoes) {
    makeCases(62, 2);
    ReturnCasesDialog* list = openList(62);
    ASSERT_TRUE(list);
    ReturnCaseList* view = list->panel()->list();
    dragCaseListTo(view, 30);
    const int first = view->indexAt(QPoint(view->viewport()->width() / 2, 0)).row();
    const QPoint point = view->buttonsOf(first + 2).front().rect.center();
    movePointerOver(view, point);
    const CaseUnder pointed = caseUnder(view, point);
    ASSERT_FALSE(pointed.button.isEmpty());
    await(linkCreditNoteToSale(*db, scope->clock(), QStringLiteral("cu-%1").arg(first), QStringLiteral("su-%1").arg(first * 2),
                               std::nullopt, QStringLiteral("pc-b")));
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 61; }));
    settle(list);
    EXPECT_EQ(caseUnder(view, point), pointed);
}

// Credit notes read while the list shows them: the rows in view keep their places to the pixel as
// their goods come, under a still point of the view the list knows nothing of (no pointer over it),
// and a press where the third row's "Link to …" was shown ties that row's credit note. Fault: at the
// middle of a long list the rows showed without goods, then moved down 17, 34, 51 px as their
// goods came, and a press on the third row's button tied the row above.
TEST_F(ReturnCaseListTest, TheRowsKeepTheirPlacesAsTheirGoodsComeAndAPressTiesTheRowShown) {
    const UndecidedCreditNotes made = makeCases(4003, 2);
    std::unique_ptr<WorkerHold> hold;
    ReturnCasesDialog* list = openListWhileItFills(hold);
    ASSERT_TRUE(list);
    ReturnCaseList* view = list->panel()->list();
    // Dragged down as the first rows show, where no goods are read yet (past the first rows and the
    // batch read with them).
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() * 3 / 4);
    QApplication::processEvents();
    const QPoint middle(view->viewport()->width() / 2, view->viewport()->height() / 2);
    const int third = view->indexAt(QPoint(middle.x(), 0)).row() + 2;
    ASSERT_FALSE(caseRowHasGoods(view, third));
    const RowsShown before = rowsShown(view);
    const CaseUnder atMiddle = caseUnder(view, middle);
    const QPoint aim = view->buttonsOf(third).front().rect.center();
    const QString aimed = view->caseModel()->caseAt(third).creditNotes.value(0);
    ASSERT_EQ(aimed, UndecidedCreditNotes::creditNote(third));

    hold->release();
    ASSERT_TRUE(waitUntil([&] { return rowsInViewHaveGoods(view); }));
    settle(list);
    EXPECT_EQ(rowsMoved(before, view), QStringList());
    EXPECT_EQ(caseUnder(view, middle), atMiddle);
    ASSERT_TRUE(clickWhenStill(view, aim));
    EXPECT_TRUE(waitUntil([&] { return saleOfCreditNote(*db, aimed) == made.offered(third, 0); }));
    EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(third - 1)), QString());
    // Once every goods came and every row is laid out, nothing moved either.
    ASSERT_TRUE(waitUntil([&] { return everyCaseRowHasGoods(view) && view->isMeasured(); }));
    settle(list);
    EXPECT_EQ(rowsMoved(before, view), QStringList());
}

// Fault: a search typed while the goods were still coming kept the rows it found then: "Nadia"
// found 20 of 4 003 and still 20 once every goods had come (typed again: 801).
TEST_F(ReturnCaseListTest, ASearchTypedWhileTheGoodsArriveFindsEveryRowOnceTheyCome) {
    makeCases(4003, 2);
    std::unique_ptr<WorkerHold> hold;
    ReturnCasesDialog* list = openListWhileItFills(hold);
    ASSERT_TRUE(list);
    ReturnCaseModel* model = list->panel()->list()->caseModel();
    QTest::keyClicks(list->panel()->searchField(), QStringLiteral("Nadia"));
    auto* count = list->findChild<QLabel*>(QStringLiteral("caseCount"));
    ASSERT_LT(model->rowCount(), 801);
    EXPECT_EQ(plain(count->text()), plain(texts::casesShown(L(Lang::En), model->rowCount(), 4003)));
    hold->release();
    // Every credit note of Nadia Benali's (one case in five), and the count says so.
    ASSERT_TRUE(waitUntil([&] { return everyCaseRowHasGoods(list->panel()->list()) && model->rowCount() == 801; }))
        << model->rowCount();
    for (int row = 0; row < model->rowCount(); ++row)
        ASSERT_EQ(model->goodsOf(model->caseAt(row).creditNoteIds.value(0))->partyName.value_or(QString()),
                  QStringLiteral("Nadia Benali"))
            << row;
    EXPECT_EQ(plain(count->text()), QStringLiteral("801 of 4") + QChar(0x00A0) + QStringLiteral("003"));
}

// What a row shows of its credit notes' goods, as it is painted.
QStringList goodsShown(ReturnCaseList* view, int row) {
    QStringList out;
    for (const ReturnCaseText& t : view->caseDelegate()->layoutOf(row, view->viewport()->width(), view->font()).texts)
        if (t.part == ReturnCaseText::Part::Goods) out << t.text;
    return out;
}

// A row painted while its goods were on their way shows them once they come, whether it is still in
// view or scrolled back to (no walk over every case tells its row that they came).
TEST_F(ReturnCaseListTest, ARowPaintedBeforeItsGoodsShowsThemOnceTheyComeInViewOrScrolledBackTo) {
    makeCases(4003, 2);
    std::unique_ptr<WorkerHold> hold;
    ReturnCasesDialog* list = openListWhileItFills(hold);
    ASSERT_TRUE(list);
    ReturnCaseList* view = list->panel()->list();
    dragCaseListTo(view, 2000);
    settle(list);
    const int left = view->rowsInView().first;
    ASSERT_EQ(goodsShown(view, left), QStringList());
    dragCaseListTo(view, 3000);
    settle(list);
    const int stays = view->rowsInView().first;
    ASSERT_EQ(goodsShown(view, stays), QStringList());

    hold->release();
    ASSERT_TRUE(waitUntil([&] { return everyCaseRowHasGoods(view); }));
    settle(list);
    EXPECT_EQ(goodsShown(view, stays).size(), 1);
    dragCaseListTo(view, left);
    settle(list);
    EXPECT_EQ(goodsShown(view, left).size(), 1);
}

// Fault: "Tie each to its own customer's sale" said "5001 credit notes tied…" where the list writes
// its counts "5 002": the count is written as the list writes it, in every language.
TEST_F(ReturnCaseListTest, TheTiesMessageWritesItsCountAsTheListDoes) {
    const struct {
        Lang lang;
        int ties;
        QString said;
    } rounds[] = {
        {Lang::Ar, 1001, QStringLiteral("رُبط من المرتجعات 1\u00A0001 ببيع زبونها.")},
        {Lang::Fr, 1002, QStringLiteral("1\u00A0002 avoirs liés à la vente de leur client.")},
        {Lang::En, 1003, QStringLiteral("1\u00A0003 credit notes tied to their customer's sale.")},
    };
    int from = 0;
    for (const auto& round : rounds) {
        useLook(round.lang);
        addCreditNotesOfOwnCustomersSale(*db, from, round.ties);
        from += round.ties;
        ASSERT_TRUE(waitUntil([&] { return told(round.ties); }, 60000)) << langCode(round.lang).toStdString();
        ReturnCasesDialog* list = openList(round.ties);
        ASSERT_TRUE(list);
        QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("tieEachToOwnCustomersSale")), Qt::LeftButton);
        QWidget* asked = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("confirmDialog") && w->isVisible()) asked = w;
            return asked != nullptr;
        }));
        QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
        EXPECT_EQ(plain(Toast::current()->message()), round.said);
        Toast::current()->dismiss();
        list->close();
    }
}

// A row linked down the list stays where it stood, saying what was done: no row moves after a link.
// Faults: a row linked from under the pointer took the list with it (the row after it jumped to the
// top of the list); then the row after it took its place under the pointer, and a second press at
// the same spot, as on a double click, tied that credit note too.
TEST_F(ReturnCaseListTest, ARowLinkedDownTheListStaysWhereItStoodAndASecondPressTiesNothing) {
    const UndecidedCreditNotes made = makeCases(62, 2);
    const struct {
        const char* name;
        int below;  // rows below the top row in view
    } rounds[] = {{"the row at the top", 0}, {"the second row in view", 1}};
    int left = 62;
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        ReturnCasesDialog* list = openList(left);
        ASSERT_TRUE(list);
        ReturnCaseList* view = list->panel()->list();
        dragCaseListTo(view, 30);
        const QPoint top(view->viewport()->width() / 2, 0);
        const int linked = view->indexAt(top).row() + round.below;
        const int k = view->caseModel()->caseAt(linked).creditNotes.value(0).right(5).toInt() - 1;
        const QString next = view->caseModel()->caseAt(linked + 1).creditNotes.value(0);
        const auto buttons = view->buttonsOf(linked);
        ASSERT_FALSE(buttons.empty());
        const QPoint point = buttons.front().rect.center();
        movePointerOver(view, point);
        const RowsShown before = rowsShown(view);
        // The link on its way ("Linking…" on the row), then made.
        auto hold = std::make_unique<WorkerHold>(*db);
        ASSERT_TRUE(clickWhenStill(view, point));
        ASSERT_TRUE(waitUntil([&] { return view->caseModel()->isBusy(linked); }));
        settle(list);
        EXPECT_EQ(rowsMoved(before, view), QStringList()) << "as the link went to the store";
        hold->release();
        --left;
        ASSERT_TRUE(waitUntil([&] { return view->caseModel()->isSettled(linked) && told(left); }));
        EXPECT_EQ(saleOfCreditNote(*db, UndecidedCreditNotes::creditNote(k)), made.offered(k, 0));
        settle(list);
        EXPECT_EQ(rowsMoved(before, view), QStringList()) << "once linked";
        EXPECT_TRUE(view->buttonsOf(linked).empty());
        EXPECT_FALSE(view->actsOnPressAt(point));
        // A second press at the same spot finds no button: the next credit note stays undecided.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        await(db->run([](db::Session&) {}));
        QApplication::processEvents();
        EXPECT_EQ(saleOfCreditNote(*db, next), QString());
        EXPECT_EQ(rowsMoved(before, view), QStringList());
        EXPECT_EQ(plain(list->findChild<QLabel*>(QStringLiteral("caseCount"))->text()),
                  plain(texts::casesInAll(L(Lang::En), left)));
        EXPECT_EQ(readingFindings(list), QStringList());
        shoot(list, QStringLiteral("undecided_list_linked_%1").arg(round.below));
        list->close();
    }
}

// The owner settles the top row (links its credit note, or marks it handled), closes the list and
// opens it again from the notices before the store's lists were read again (at 50 000 credit notes
// on a busy PC that read takes seconds): the notice counts one less and the list no longer offers
// the row, then or once the store's lists come.
// Fault: the list opened again offered the credit note just linked with its "Link to …" button (and
// the notice still counted it) until the store's list, read again, came.
TEST_F(ReturnCaseListTest, ARowSettledIsNotOfferedAgainWhenTheListOpensBeforeTheStoreIsReadAgain) {
    const struct {
        const char* name;
        bool handled;  // "Handled", else the first "Link to …"
    } rounds[] = {{"linked", false}, {"handled", true}};
    const UndecidedCreditNotes made = makeCases(12, 2);
    int left = 12;
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        ReturnCasesDialog* list = openList(left);
        ASSERT_TRUE(list);
        ReturnCaseList* view = list->panel()->list();
        const QString note = view->caseModel()->caseAt(0).creditNotes.value(0);
        const QString key = view->caseModel()->keyAt(0);
        const auto buttons = view->buttonsOf(0);
        ASSERT_GE(buttons.size(), 2u);
        const QPoint point = (round.handled ? buttons.back() : buttons.front()).rect.center();
        EXPECT_EQ(buttons.back().text, L(Lang::En)(texts::noticeHandled));
        movePointerOver(view, point);
        std::unique_ptr<WorkerHold> reads = clickWithTheStoresListsLate(*db, view, point);
        ASSERT_TRUE(reads);
        ASSERT_TRUE(waitUntil([&] { return view->caseModel()->isSettled(0); }));
        --left;
        QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("returnCasesClose")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return shownList() == nullptr; }));

        // Bell ▸ "See the list" again while the store's lists wait.
        EXPECT_TRUE(told(left));
        NoticesSheet* sheet = openSheet();
        auto* open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
        ASSERT_TRUE(open);
        QTest::mouseClick(open, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return (list = shownList()) != nullptr && list->panel()->isLoaded(); }));
        view = list->panel()->list();
        const auto offered = [&] {
            QStringList rows;
            for (int r = 0; r < view->model()->rowCount(); ++r)
                if (view->caseModel()->keyAt(r) == key) rows << QString::number(r);
            return rows;
        };
        EXPECT_EQ(offered(), QStringList()) << "before the store's lists were read again";
        EXPECT_EQ(view->model()->rowCount(), left);
        EXPECT_NE(view->caseModel()->caseAt(0).creditNotes.value(0), note);

        reads->release();
        const int k = note.right(5).toInt() - 1;
        if (!round.handled) EXPECT_TRUE(waitUntil([&] { return saleOfCreditNote(*db, note) == made.offered(k, 0); }));
        await(db->run([](db::Session&) {}));
        QApplication::processEvents();
        EXPECT_EQ(offered(), QStringList()) << "once they came";
        EXPECT_EQ(view->model()->rowCount(), left);
        EXPECT_TRUE(told(left));
        list->close();
        ASSERT_TRUE(waitUntil([&] { return shownList() == nullptr; }));
    }
}

// "Tie each to its own customer's sale" settles each credit note it tied for every list of this PC at
// once: the list opened again before the store's lists are read again no longer offers them.
// Fault: the list opened again offered every credit note just tied, with its "Link to …" buttons
// (the press refused), and the notice still counted them, until the store's lists came.
TEST_F(ReturnCaseListTest, CreditNotesTiedEachToTheirSaleAreNotOfferedAgainWhenTheListOpensBeforeTheStoreIsReadAgain) {
    makeCases(4, 2);
    addCreditNotesOfOwnCustomersSale(*db, 0, 3);
    ASSERT_TRUE(waitUntil([&] { return told(7); }, 60000));
    ReturnCasesDialog* list = openList(7);
    ASSERT_TRUE(list);
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("tieEachToOwnCustomersSale")), Qt::LeftButton);
    QWidget* asked = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("confirmDialog") && w->isVisible()) asked = w;
        return asked != nullptr;
    }));
    // The ties reach the store; its lists, read again after them, wait.
    auto tie = std::make_unique<WorkerHold>(*db);
    QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    auto reads = std::make_unique<WorkerHold>(*db);
    tie->release();
    ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
    EXPECT_EQ(plain(Toast::current()->message()), QStringLiteral("3 credit notes tied to their customer's sale."));
    Toast::current()->dismiss();
    const auto offered = [](ReturnCasesDialog* shown) {
        QStringList notes;
        for (int r = 0; r < shown->panel()->model()->rowCount(); ++r)
            notes << shown->panel()->model()->caseAt(r).creditNotes.value(0);
        return notes;
    };
    EXPECT_TRUE(waitUntil([&] { return offered(list).size() == 4; })) << offered(list).join(QLatin1Char(' ')).toStdString();
    const QStringList left = offered(list);
    list->close();
    ASSERT_TRUE(waitUntil([&] { return shownList() == nullptr; }));

    // Bell ▸ "See the list" again while the store's lists wait.
    EXPECT_TRUE(told(4));
    NoticesSheet* sheet = openSheet();
    auto* open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (list = shownList()) != nullptr && list->panel()->isLoaded(); }));
    EXPECT_EQ(offered(list), left) << "before the store's lists were read again";
    reads->release();
    await(db->run([](db::Session&) {}));
    QApplication::processEvents();
    EXPECT_EQ(offered(list), left) << "once they came";
    EXPECT_TRUE(told(4));
}

// Fault: the end asked for (Ctrl+End) while the rows were still being laid out, as on a busy PC,
// was lost as the rows above the end grew to their real heights, and asking again did nothing.
TEST_F(ReturnCaseListTest, TheEndAskedForWhileRowsAreLaidOutStaysInView) {
    makeCases(4003, 2);
    NoticesSheet* sheet = openSheet();
    auto* open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownList() && shownList()->panel()->list()->model()->rowCount() > 0; }, 60000));
    ReturnCaseList* view = shownList()->panel()->list();
    ASSERT_TRUE(waitUntil([&] { return view->visualRect(view->model()->index(0, 0)).isValid(); }, 60000));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return view->isMeasured(); }, 60000));
    QApplication::processEvents();
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(last)))
        << "last row at " << view->visualRect(last).top() << " of " << view->viewport()->height();
}

// The search takes a number the row shows, whatever part of the row names it: the sales a credit note
// was answered not to be made for, those that gave its goods back since, those cancelled, the sales
// it can still go to, its sale and the credit notes before it. Fault: only the sales that could
// still hold a credit note were searched, so "TK-2026-0001" found nothing though AV-2026-0003's row
// names it.
TEST_F(ReturnCaseListTest, TheSearchFindsARowByEveryNumberItShows) {
    useLook(Lang::Fr);
    ReturnCase answered;
    answered.kind = ReturnCase::Kind::PaidBackTwice;
    answered.creditNotes = {QStringLiteral("AV-2026-0003")};
    answered.creditNoteIds = {QStringLiteral("cn-3")};
    answered.answeredSales = {QStringLiteral("TK-2026-0001"), QStringLiteral("TK-2026-0002")};
    answered.answeredSaleIds = {QStringLiteral("s-1"), QStringLiteral("s-2")};
    ReturnCase undecided;
    undecided.kind = ReturnCase::Kind::UndecidedCreditNote;
    undecided.creditNotes = {QStringLiteral("AV-2026-0004")};
    undecided.creditNoteIds = {QStringLiteral("cn-4")};
    undecided.candidateSales = {QStringLiteral("TK-2026-0007")};
    undecided.candidateSaleIds = {QStringLiteral("s-7")};
    undecided.candidateSalesTotal = 1;
    undecided.spentSales = {QStringLiteral("TK-2026-0005")};
    undecided.spentSaleIds = {QStringLiteral("s-5")};
    undecided.cancelledSales = {QStringLiteral("TK-2026-0006")};
    undecided.cancelledSaleIds = {QStringLiteral("s-6")};
    ReturnCase second;
    second.kind = ReturnCase::Kind::PaidBackTwice;
    second.saleId = QStringLiteral("s-8");
    second.saleNumber = QStringLiteral("TK-2026-0008");
    second.creditNotes = {QStringLiteral("AV-2026-0010")};
    second.creditNoteIds = {QStringLiteral("cn-10")};
    second.earlierCreditNotes = {QStringLiteral("AV-2026-0009")};

    QDialog dialog(window.get());
    auto* column = new QVBoxLayout(&dialog);
    auto* panel = new ReturnCasePanel(scope.get(), &dialog);
    column->addWidget(panel);
    dialog.resize(960, 612);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    panel->setCases({answered, undecided, second});
    ASSERT_TRUE(waitUntil([&] { return panel->isLoaded() && panel->model()->rowCount() == 3; }));

    const struct {
        const char* typed;
        const char* found;
    } searches[] = {
        {"TK-2026-0001", "AV-2026-0003"},  // answered not made for it
        {"tk-2026-0002", "AV-2026-0003"},
        {"TK-2026-0005", "AV-2026-0004"},  // gave its goods back since
        {"TK-2026-0006", "AV-2026-0004"},  // cancelled since
        {"TK-2026-0007", "AV-2026-0004"},  // can still hold it
        {"TK-2026-0008", "AV-2026-0010"},  // its sale
        {"AV-2026-0009", "AV-2026-0010"},  // the credit note before it
        {"AV-2026-0003", "AV-2026-0003"},
    };
    for (const auto& search : searches) {
        const QString typed = QString::fromLatin1(search.typed);
        panel->searchField()->clear();
        QTest::keyClicks(panel->searchField(), typed);
        QApplication::processEvents();
        ASSERT_EQ(panel->model()->rowCount(), 1) << search.typed;
        const ReturnCase& shown = panel->model()->caseAt(0);
        EXPECT_EQ(shown.creditNotes.value(0), QString::fromLatin1(search.found)) << search.typed;
        // The row shows the number typed.
        EXPECT_TRUE(plain(panel->model()->data(panel->model()->index(0, 0)).toString()).contains(typed, Qt::CaseInsensitive))
            << search.typed;
        EXPECT_TRUE(panel->list()->isVisible()) << search.typed;
    }
}

// A search that finds nothing says so under the field, which stays where it was, in the list of the
// notices and in the data check. Fault: the field jumped to the middle of the window.
TEST_F(ReturnCaseListTest, ASearchThatFindsNothingLeavesTheFieldWhereItIs) {
    makeCases(7, 2);
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        ReturnCasesDialog* list = openList(7);
        ASSERT_TRUE(list);
        QLineEdit* search = list->panel()->searchField();
        // Its top, its height and the edge its text starts from (its width follows the count beside it).
        const auto placeOf = [&] {
            const QRect r(search->mapTo(list, QPoint(0, 0)), search->size());
            return QList<int>{r.top(), r.height(), lang == Lang::Ar ? r.right() : r.left()};
        };
        const QList<int> before = placeOf();
        QTest::keyClicks(search, QStringLiteral("ZZ-9999"));
        settle(list);
        EXPECT_EQ(list->panel()->model()->rowCount(), 0);
        auto* state = list->findChild<QLabel*>(QStringLiteral("caseState"));
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->isVisible());
        EXPECT_EQ(placeOf(), before) << langCode(lang).toStdString();
        // The words saying so just under it.
        EXPECT_LT(state->mapTo(list, QPoint(0, 0)).y(), before[0] + before[1] + 40);
        EXPECT_EQ(readingFindings(list), QStringList());
        shoot(list, QStringLiteral("undecided_list_no_match_%1").arg(langCode(lang)));
        search->clear();
        settle(list);
        EXPECT_EQ(placeOf(), before);
        list->close();
    }
}

// Every kind of notice at once, many of each: sixty-two credit notes to link and ten returns of
// cancelled sales (one notice each for their kind), twelve numbers issued on two PCs, low stock, no
// backup. Each notice is whole, none lies over another, the sheet stays within the window and
// scrolls to its last notice; the cases of cancelled sales open their own list.
TEST_F(ReturnCaseListTest, ThePanelWithManyNoticesOfEveryKindStaysReadableAndScrolls) {
    makeCases(62, 2);
    const int64_t recent = platform.clock.toSecsSinceEpoch() - 86400;
    await(db->run([recent](db::Session& s) {
        for (int i = 1; i <= 10; ++i) {
            const QString sale = QStringLiteral("sc-%1").arg(i), note = QStringLiteral("cc-%1").arg(i);
            s.execute(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, total) "
                                     "VALUES (?, ?, ?, 'receipt', ?, ?, 'cancelled', 90000)"),
                      {sale, recent, recent, QStringLiteral("TK-2025-9%1").arg(i, 3, 10, QLatin1Char('0')), recent});
            s.execute(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, total, "
                                     "sale_id) VALUES (?, ?, ?, 'credit_note', ?, ?, 'final', 90000, ?)"),
                      {note, recent + i, recent + i, QStringLiteral("AVB-2025-%1").arg(i, 4, 10, QLatin1Char('0')),
                       recent + i, sale});
            s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, "
                                     "unit_price, line_total, source_line_id) VALUES (?, ?, ?, ?, 'Cadenas', 1000, 90000, "
                                     "90000, ?)"),
                      {QStringLiteral("l-") + note, recent, recent, note, QStringLiteral("l-") + sale});
        }
        QStringList clashes;
        for (int i = 1; i <= 12; ++i)
            clashes << QStringLiteral("{\"number\":\"TK-2025-%1\",\"amounts\":[11000,11100]}").arg(i, 4, 10, QLatin1Char('0'));
        s.setSetting(QStringLiteral("number_clashes"), QLatin1Char('[') + clashes.join(QLatin1Char(',')) + QLatin1Char(']'));
        s.announce({QStringLiteral("documents"), QStringLiteral("document_lines")});
    }));
    const auto counted = [&] {
        QStringList keys;
        for (const Notice& n : NoticesModel::of(scope.get()).notices().value()) keys << n.key;
        return keys;
    };
    ASSERT_TRUE(waitUntil([&] {
        const QStringList keys = counted();
        return keys.contains(QStringLiteral("returnCases:others:10")) && keys.contains(QStringLiteral("returnCases:undecided:62")) &&
               keys.filter(QStringLiteral("numberClash:")).size() == 12;
    })) << counted().join(QLatin1Char(' ')).toStdString();

    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        NoticesSheet* sheet = openSheet();
        settle(sheet);
        auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("noticesScroll"));
        ASSERT_TRUE(scroll);
        const auto rows = scroll->widget()->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^notice_")));
        EXPECT_EQ(rows.size(), counted().size());
        EXPECT_LE(sheet->frameGeometry().bottom(), window->geometry().bottom());
        EXPECT_GE(sheet->geometry().top(), window->geometry().top());
        for (int i = 1; i < rows.size(); ++i)
            EXPECT_FALSE(rows[i - 1]->geometry().intersects(rows[i]->geometry())) << i;
        EXPECT_EQ(readingFindings(sheet), QStringList());
        shoot(sheet, QStringLiteral("notices_every_kind_%1").arg(langCode(lang)));
        // Down to the last notice, whole in view.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle(sheet);
        QPushButton* last = rows.last();
        const QRect lastInView(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(lastInView)) << lastInView.y() << " " << scroll->viewport()->height();
        EXPECT_EQ(readingFindings(sheet), QStringList());
        shoot(sheet, QStringLiteral("notices_every_kind_end_%1").arg(langCode(lang)));
        sheet->close();
    }

    // The returns of cancelled sales: their list, each with its sentence and "Handled", no link.
    useLook(Lang::Fr);
    NoticesSheet* sheet = openSheet();
    QPushButton* others = nullptr;
    for (auto* row : sheet->findChildren<QPushButton*>(QStringLiteral("notice_returnCases")))
        if (plain(row->findChild<QLabel*>(QStringLiteral("noticeText"))->text()) ==
            QStringLiteral("10 cas de retour demandent votre attention : voyez la liste"))
            others = row;
    ASSERT_TRUE(others);
    QTest::mouseClick(others, Qt::LeftButton);
    ReturnCasesDialog* list = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (list = shownList()) != nullptr && list->panel()->model()->rowCount() == 10; }));
    settle(list);
    ReturnCaseList* view = list->panel()->list();
    EXPECT_EQ(plain(view->model()->data(view->model()->index(0, 0)).toString()),
              QStringLiteral("La vente TK-2025-9001 a été annulée sur un PC pendant que l'avoir AVB-2025-0001 en reprenait des "
                             "articles sur un autre. Annulez AVB-2025-0001 : ses articles et son argent sont revenus deux fois."));
    QStringList buttons;
    for (const auto& b : view->buttonsOf(0)) buttons << b.text;
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Traité")});
    EXPECT_EQ(readingFindings(list), QStringList());
    shoot(list, QStringLiteral("other_cases_fr"));
    clickButton(view, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return view->caseModel()->isSettled(0); }));
    EXPECT_TRUE(view->buttonsOf(0).empty());
    EXPECT_EQ(view->caseDelegate()->layoutOf(0, view->viewport()->width(), view->font()).texts.back().text,
              QStringLiteral("Marqué comme traité sur ce PC."));
    EXPECT_TRUE(waitUntil([&] { return counted().contains(QStringLiteral("returnCases:others:9")); }));
}

}  // namespace
