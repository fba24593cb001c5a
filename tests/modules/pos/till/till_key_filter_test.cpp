/*
 * Sends key events to a small window and checks what lands in the search field and what gets
 * submitted. Each test builds its own Harness, which starts with the focus on the tile, so keys
 * arrive outside a text field until something moves the focus. Submissions come by two paths, the
 * field's returnPressed and the callback given to the filter, and both append to one list and
 * clear the field.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "modules/pos/till/till_key_filter.h"

namespace vantrel {
namespace {

// A till-shaped window: the search field, a focusable tile and another text field (a cart row's).
struct Harness {
    Harness() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new QLineEdit;
        tile = new QPushButton(QStringLiteral("tile"));
        other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(tile);
        layout->addWidget(other);
        QObject::connect(field, &QLineEdit::returnPressed, [this] {
            submitted << field->text();
            field->clear();
        });
        // If both paths ran for one Enter, the list would gain a second entry, so the exact
        // comparisons in the tests also catch a double submission.
        filter = std::make_unique<TillKeyFilter>(window.get(), field, [this](const QString& t) {
            submitted << t;
            field->clear();
        });
        window->show();
        window->activateWindow();
        // The tile can hold the focus only in an active window, so the wait comes before setFocus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        tile->setFocus();
    }
    QWindow* handle() const { return window->windowHandle(); }
    void type(const QString& text) {
        // toLatin1 gives 0 for a character outside Latin-1, so Arabic digits need sendKeyEvent
        // with their text instead.
        for (QChar c : text) QTest::keyClick(handle(), c.toLatin1());
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* field;
    QPushButton* tile;
    QLineEdit* other;
    // Declared after the window, so it is destroyed first, while the window and field it was given
    // still exist.
    std::unique_ptr<TillKeyFilter> filter;
    QStringList submitted;
};

TEST(TillKeyFilter, TypingOnATileGoesToTheFieldOnceAndEnterSubmits) {
    Harness h;
    QTest::keyClick(h.handle(), Qt::Key_A);
    EXPECT_EQ(h.field->text(), "a");  // once, though the press passes the window and the tile
    EXPECT_TRUE(h.field->hasFocus());
    // With the cursor at 0 the next two letters would give "bca".
    EXPECT_EQ(h.field->cursorPosition(), 1);
    h.type(QStringLiteral("bc"));
    QTest::keyClick(h.handle(), Qt::Key_Return);
    EXPECT_EQ(h.submitted, QStringList{QStringLiteral("abc")});
    EXPECT_EQ(h.field->text(), "");
}

TEST(TillKeyFilter, TwoScansInOneBurstGiveTwoSubmissions) {
    Harness h;
    h.type(QStringLiteral("111"));
    QTest::keyClick(h.handle(), Qt::Key_Enter, Qt::KeypadModifier);
    h.type(QStringLiteral("222"));
    QTest::keyClick(h.handle(), Qt::Key_Return);
    EXPECT_EQ(h.submitted, (QStringList{QStringLiteral("111"), QStringLiteral("222")}));
}

TEST(TillKeyFilter, EnterOutsideAFieldSubmitsOnlyWithText) {
    Harness h;
    QTest::keyClick(h.handle(), Qt::Key_Return);
    EXPECT_TRUE(h.submitted.isEmpty());
    h.field->setText(QStringLiteral("42"));
    // With the focus on the tile, Enter does not reach the field by itself.
    h.tile->setFocus();
    QTest::keyClick(h.handle(), Qt::Key_Return);
    EXPECT_EQ(h.submitted, QStringList{QStringLiteral("42")});
}

TEST(TillKeyFilter, LeavesModifiedControlAndTextFieldKeysAlone) {
    Harness h;
    QTest::keyClick(h.handle(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(h.handle(), Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(h.handle(), Qt::Key_Tab);
    QTest::keyClick(h.handle(), Qt::Key_Escape);
    QTest::keyClick(h.handle(), Qt::Key_Backspace);
    EXPECT_EQ(h.field->text(), "");
    // Tab can move the focus on, so the tile takes it back before the Shift case.
    h.tile->setFocus();
    QTest::sendKeyEvent(QTest::Click, h.handle(), Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);  // Shift is allowed
    EXPECT_EQ(h.field->text(), "A");
    h.other->setFocus();
    QTest::keyClick(h.handle(), Qt::Key_B);
    EXPECT_EQ(h.field->text(), "A");
    EXPECT_EQ(h.other->text(), "b");
}

TEST(TillKeyFilter, KeysUnderADialogAndAfterTheTillIsGoneAreLeftAlone) {
    Harness h;
    {
        QDialog dialog(h.window.get());
        dialog.setModal(true);
        dialog.show();
        QTest::keyClick(dialog.windowHandle(), Qt::Key_A);
        // The same key sent to the window behind the modal dialog must not reach the field either.
        QTest::keyClick(h.handle(), Qt::Key_A);
        EXPECT_EQ(h.field->text(), "");
    }
    // The filter object is still alive here; only its window is hidden.
    h.window->hide();
    QTest::keyClick(h.handle(), Qt::Key_A);
    EXPECT_EQ(h.field->text(), "");
}

TEST(TillKeyFilter, ArabicIndicDigitsReadAsAscii) {
    EXPECT_EQ(asciiDigits(QStringLiteral("٠١٢٣٤٥٦٧٨٩-۰۹x")), "0123456789-09x");
    Harness h;
    QTest::sendKeyEvent(QTest::Click, h.handle(), Qt::Key_unknown, QStringLiteral("٣"), Qt::NoModifier);
    EXPECT_EQ(h.field->text(), "3");
}

}  // namespace
}  // namespace vantrel
