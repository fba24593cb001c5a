// The audit's reach checks (reach_checks.h) on small windows whose faults are known, and on the
// same windows done right, which pass.

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/dates/date_calendar.h"
#include "app/widgets/ink_room.h"
#include "app/widgets/labels.h"
#include "reach_checks.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

QStringList findingTexts(const std::vector<LayoutFinding>& found) {
    QStringList out;
    for (const LayoutFinding& f : found) out << f.text();
    return out;
}

class ReachChecks : public ::testing::Test {
protected:
    void TearDown() override { useLook(Lang::En); }
};

// A tab and a button holding a lone "&" lose it; doubled, it shows.
TEST_F(ReachChecks, ALoneAmpersandOfATabOrButtonIsFound) {
    useLook(Lang::En);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* tabs = new QTabBar(&window);
    tabs->addTab(QStringLiteral("Accounts"));
    tabs->addTab(QStringLiteral("Profit & loss"));
    auto* button = new QPushButton(QStringLiteral("Data & sync"), &window);
    auto* label = new QLabel(QStringLiteral("Electricity & gas"), &window);  // a label shows it as it is
    column->addWidget(tabs);
    column->addWidget(button);
    column->addWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList found = findingTexts(auditLostAmpersands(&window));
    ASSERT_EQ(found.size(), 2) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.join(QLatin1Char('\n')).contains(QStringLiteral("Profit & loss")));
    EXPECT_TRUE(found.join(QLatin1Char('\n')).contains(QStringLiteral("Data & sync")));

    tabs->setTabText(1, QStringLiteral("Profit && loss"));
    button->setText(QStringLiteral("Data && sync"));
    EXPECT_TRUE(auditLostAmpersands(&window).empty());
}

// An Arabic name whose last letter's tail and dots fall below the room its row gives it is found;
// the same name given room for its letters is not.
TEST_F(ReachChecks, ArabicLettersBelowTheRoomOfTheirLabelAreFound) {
    useLook(Lang::Ar);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(400, 120);
    auto* whole = new QLabel(QStringLiteral("المحل الرئيسي"), &window);
    makeRoomForInk(whole);
    whole->move(10, 10);
    whole->resize(300, whole->sizeHint().height());
    auto* holder = new QWidget(&window);
    const QFontMetrics fm(whole->font());
    // The row shows the label's line down to its baseline and a pixel: the tail of "ي" is lost.
    holder->setGeometry(10, 60, 300, fm.ascent() + 1);
    auto* cut = new QLabel(QStringLiteral("المحل الرئيسي"), holder);
    cut->setAlignment(Qt::AlignTop | Qt::AlignRight);
    cut->setGeometry(0, 0, 300, fm.height());
    // A check box in a row as low loses the dots under its "ي" the same way.
    auto* boxHolder = new QWidget(&window);
    boxHolder->setGeometry(10, 90, 300, fm.ascent() + 1);
    auto* box = new QCheckBox(QStringLiteral("زر سريع في الصندوق"), boxHolder);
    box->setGeometry(0, 0, 300, box->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList found = findingTexts(auditInkHeight(&window));
    ASSERT_EQ(found.size(), 2) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("its letters reach"))) << found[0].toStdString();
    EXPECT_TRUE(found[1].contains(QStringLiteral("QCheckBox"))) << found[1].toStdString();
    boxHolder->hide();

    makeRoomForInk(cut);
    cut->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    cut->resize(300, cut->sizeHint().height());
    holder->resize(300, cut->height());
    const QStringList none = findingTexts(auditInkHeight(&window));
    EXPECT_TRUE(none.isEmpty()) << none.join(QLatin1Char('\n')).toStdString();
}

// A form written with plain labels and no thought for the letters' room keeps them whole: a field
// label stacked over its field, one whose text arrives after the form is shown, a heading whose
// screen sets its own margins after making it, a check box and a radio button.
TEST_F(ReachChecks, ArabicLabelsOfAFormKeepTheirLettersWhole) {
    useLook(Lang::Ar);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(&window);
    column->setSpacing(0);
    auto* heading = new QLabel(QStringLiteral("زر سريع في الصندوق"), &window);
    heading->setContentsMargins(24, 16, 24, 0);
    column->addWidget(heading);
    auto* barcode = new QLabel(QStringLiteral("الرمز الشريطي"), &window);
    column->addWidget(barcode);
    column->addWidget(new QLineEdit(&window));
    column->addWidget(new QCheckBox(QStringLiteral("زر سريع في الصندوق"), &window));
    column->addWidget(new QRadioButton(QStringLiteral("استبدال: استعماله الآن في بيع جديد"), &window));
    auto* later = new QLabel(&window);
    column->addWidget(later);
    column->addWidget(new QLineEdit(&window));
    column->addStretch(1);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    later->setText(QStringLiteral("السبب (مكسور، منتهي الصلاحية، مسروق…)"));
    // The form lays the new text out on its next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return later->height() >= later->sizeHint().height(); }));
    QCoreApplication::processEvents();
    const QStringList found = findingTexts(auditInkHeight(&window));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    // The room is below the line, where the dots fall; the heading keeps its own margins.
    EXPECT_GT(barcode->contentsMargins().bottom(), 0);
    EXPECT_EQ(heading->contentsMargins().top(), 16);
    EXPECT_EQ(heading->contentsMargins().left(), 24);
}

// Two field labels side by side, one ending in "ي" and one without, keep their fields on one line.
TEST_F(ReachChecks, ArabicFieldLabelsSideBySideKeepTheirFieldsOnOneLine) {
    useLook(Lang::Ar);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(&window);
    std::vector<QLineEdit*> fields;
    for (const QString& text : {QStringLiteral("دين سابق"), QStringLiteral("حد الكريدي (0 = بدون حد)")}) {
        auto* column = new QVBoxLayout;
        column->addWidget(plainLabel(text, TextStyle::FieldLabel, &window));
        fields.push_back(new QLineEdit(&window));
        column->addWidget(fields.back());
        column->addStretch(1);
        row->addLayout(column);
    }
    window.resize(500, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList found = findingTexts(auditInkHeight(&window));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fields[0]->geometry().top(), fields[1]->geometry().top());
}

// A field's text and placeholder are clipped inside its padding: the till's Arabic placeholder and
// Arabic typed into a field keep the dots under their last "ي", at the height a Latin field has, also
// after a screen sets the field's side margins; a field squeezed to one line with no padding to
// spare is found.
TEST_F(ReachChecks, ArabicTextOfAFieldKeepsItsLettersWhole) {
    useLook(Lang::Ar);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(&window);
    auto* scan = new QLineEdit(&window);
    scan->setPlaceholderText(QStringLiteral("امسح الرمز الشريطي أو ابحث"));
    auto* name = new QLineEdit(&window);
    auto* latin = new QLineEdit(&window);
    latin->setPlaceholderText(QStringLiteral("Scanner ou rechercher"));
    column->addWidget(scan);
    column->addWidget(name);
    column->addWidget(latin);
    column->addStretch(1);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    name->setFocus();
    // Typed as an Arabic keyboard sends it: each key with its letter.
    for (const QChar c : QStringLiteral("الرمز الشريطي"))
        QTest::sendKeyEvent(QTest::Click, name, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown, QString(c), Qt::NoModifier);
    ASSERT_EQ(name->text(), QStringLiteral("الرمز الشريطي"));
    QStringList found = findingTexts(auditInkHeight(&window));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scan->height(), latin->height());
    EXPECT_EQ(name->height(), latin->height());

    // A screen making room for a suffix beside the text.
    scan->setTextMargins(0, 0, 30, 0);
    QTRY_VERIFY(scan->textMargins().top() < 0);
    EXPECT_EQ(scan->textMargins().right(), 30);
    found = findingTexts(auditInkHeight(&window));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scan->height(), latin->height());

    auto* squeezed = new QLineEdit(&window);
    squeezed->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; border: none; }"));
    squeezed->setPlaceholderText(QStringLiteral("امسح الرمز الشريطي أو ابحث"));
    squeezed->setFixedHeight(QFontMetrics(squeezed->font()).height());
    column->insertWidget(0, squeezed);
    QTRY_VERIFY(squeezed->isVisible());
    found = findingTexts(auditInkHeight(&window));
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("QLineEdit \"امسح"))) << found[0].toStdString();
}

// Buttons and tabs of the program's look give their Arabic titles the room of their letters; a
// button whose own style takes its padding and height away, one line of the font high, is found.
TEST_F(ReachChecks, ArabicTitlesOfButtonsAndTabsAreFoundWhenCut) {
    useLook(Lang::Ar);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(&window);
    auto* tabs = new QTabBar(&window);
    tabs->addTab(QStringLiteral("الرمز الشريطي"));
    tabs->addTab(QStringLiteral("المورد"));
    column->addWidget(tabs);
    column->addWidget(new QPushButton(QStringLiteral("طباعة الرمز الشريطي"), &window));
    auto* squeezed = new QPushButton(QStringLiteral("بيع جديد بالرمز الشريطي"), &window);
    squeezed->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; min-height: 0px; border: none; }"));
    column->addWidget(squeezed);
    column->addStretch(1);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList found = findingTexts(auditInkHeight(&window));
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("QPushButton \"بيع جديد"))) << found[0].toStdString();
}

// The program's calendar in a dialog shows its six weeks whole and no week numbers; a calendar
// squeezed below its rows, or numbering its weeks, is found.
TEST_F(ReachChecks, ACalendarsBottomRowAndWeekNumbersAreFound) {
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        useLook(lang);
        QDialog dialog;
        auto* column = new QVBoxLayout(&dialog);
        auto* calendar = new DateCalendar(&dialog);
        column->addWidget(calendar);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(0);
        QApplication::processEvents();
        const QStringList none = findingTexts(auditCalendarRows(calendar));
        EXPECT_TRUE(none.isEmpty()) << none.join(QLatin1Char('\n')).toStdString();

        calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
        calendar->setFixedHeight(calendar->height() - 8);
        QApplication::processEvents();
        const QString found = findingTexts(auditCalendarRows(calendar)).join(QLatin1Char('\n'));
        EXPECT_TRUE(found.contains(QStringLiteral("numbers its weeks"))) << found.toStdString();
        EXPECT_TRUE(found.contains(QStringLiteral("its bottom row shows"))) << found.toStdString();
    }
}

}  // namespace
}  // namespace vantrel::test
