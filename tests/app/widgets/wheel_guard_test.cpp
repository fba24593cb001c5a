// The mouse wheel over a choice, a number, a date or a slider the user has not focused scrolls the
// page and changes nothing; once focused, the wheel steps the value. Lists keep scrolling.
#include <QComboBox>
#include <QDateEdit>
#include <QDial>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>

#include <functional>

#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

// One notch is 120 units of angle, and the minus sign turns the wheel towards the user: roll(w, 1)
// sends -120, which scrolls down. sendEvent delivers before it returns, so callers can check at
// once, and an event the widget ignores goes on to its parents.
void roll(QWidget* w, int notches) {
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// Values are read as text so that one comparison serves every kind of control. `make` returns a
// widget without a parent; adding it to the page's layout gives it one.
struct Control {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> value;
};

TEST_F(WidgetsTest, TheWheelOverAnUnfocusedControlScrollsThePageAndOverAFocusedOneStepsIt) {
    // The starting values leave the wheel room to act, or the focused half would fail at a limit:
    // the spin box can go from 50 to 49, and a combo box on its first item moves forward when the
    // wheel rolls down.
    const Control controls[] = {
        {"combo box",
         [] {
             auto* c = new QComboBox;
             c->addItems({QStringLiteral("workshop"), QStringLiteral("restaurant"), QStringLiteral("shop")});
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"editable combo box",
         [] {
             auto* c = new QComboBox;
             c->setEditable(true);
             c->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"spin box",
         [] {
             auto* s = new QSpinBox;
             s->setRange(0, 100);
             s->setValue(50);
             return s;
         },
         [](QWidget* w) { return QString::number(static_cast<QSpinBox*>(w)->value()); }},
        {"decimal box",
         [] {
             auto* s = new QDoubleSpinBox;
             s->setValue(5);
             return s;
         },
         [](QWidget* w) { return QString::number(static_cast<QDoubleSpinBox*>(w)->value()); }},
        {"date box",
         [] { return new QDateEdit(QDate(2025, 3, 7)); },
         [](QWidget* w) { return static_cast<QDateEdit*>(w)->date().toString(Qt::ISODate); }},
        {"slider",
         [] {
             auto* s = new QSlider(Qt::Horizontal);
             s->setRange(0, 10);
             s->setValue(7);
             return s;
         },
         [](QWidget* w) { return QString::number(static_cast<QSlider*>(w)->value()); }},
        {"dial",
         [] {
             auto* d = new QDial;
             d->setRange(0, 100);
             d->setValue(50);
             return d;
         },
         [](QWidget* w) { return QString::number(static_cast<QDial*>(w)->value()); }},
    };
    for (const Control& c : controls) {
        // A page taller than its view, the control near its top, a field to hold the focus.
        auto* area = new QScrollArea;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* elsewhere = new QSpinBox(page);
        column->addWidget(elsewhere);
        QWidget* control = c.make();
        column->addWidget(control);
        // Makes the page far taller than the fixture's 320 px window, so the scroll bar has
        // somewhere to go.
        column->addSpacing(2000);
        area->setWidget(page);
        area->setWidgetResizable(true);
        // Replaces the fixture's window, which destroys the previous case's page and controls.
        show(area);
        window->activateWindow();
        // Without an active window hasFocus stays false, and both focus checks below would mean
        // nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << c.name;
        elsewhere->setFocus();
        const QString before = c.value(control);
        // Qt::WheelFocus is StrongFocus plus one more bit, so the whole mask is compared; a plain
        // test for non-zero would also reject a control focused by Tab or click.
        EXPECT_FALSE((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) << c.name;

        roll(control, 1);
        EXPECT_EQ(c.value(control), before) << c.name;
        EXPECT_GT(area->verticalScrollBar()->value(), 0) << c.name << ": the page did not scroll";
        EXPECT_TRUE(elsewhere->hasFocus()) << c.name;

        control->setFocus();
        ASSERT_TRUE(control->hasFocus()) << c.name;
        // The first roll has already moved the page, so its present position is the reference, not
        // 0.
        const int scrolled = area->verticalScrollBar()->value();
        roll(control, 1);
        EXPECT_NE(c.value(control), before) << c.name;
        EXPECT_EQ(area->verticalScrollBar()->value(), scrolled) << c.name;
    }
}

// A list on the page scrolls under the wheel without being clicked first: its scroll bars move a
// view and change no value, so the guard leaves them the wheel.
TEST_F(WidgetsTest, TheWheelOverAListOnAScrollingPageScrollsTheList) {
    auto* area = new QScrollArea;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* elsewhere = new QSpinBox(page);
    column->addWidget(elsewhere);
    auto* list = new QListWidget(page);
    for (int i = 0; i < 100; ++i) list->addItem(QStringLiteral("Item %1").arg(i));
    // Far too low for 100 rows, so the list has a scroll range of its own.
    list->setFixedHeight(120);
    column->addWidget(list);
    column->addSpacing(2000);
    area->setWidget(page);
    area->setWidgetResizable(true);
    show(area);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    elsewhere->setFocus();

    // In an item view the mouse is over the viewport, not the list widget itself, so the event is
    // sent there.
    roll(list->viewport(), 1);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    // The page could scroll too, so 0 shows that the list kept the event.
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(elsewhere->hasFocus());
}

}  // namespace
}  // namespace vantrel::test
