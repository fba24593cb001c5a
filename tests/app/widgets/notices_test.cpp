/*
 * Drives toasts, the confirm dialog and left-to-right fields on shown widgets and checks what the
 * user would see. The toast tests share Toast::current(): a new toast hides the one before it and
 * takes its place, and pressing or dismissing the current one leaves null. The confirm test starts
 * a question that returns a future at once, finds the dialog through openConfirm, answers it, then
 * awaits the result. Positions are read after pending events have run, since resizing and layout
 * can settle later.
 */
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/widgets/confirm_dialog.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "support/test_support.h"
#include "widgets_fixture.h"

namespace vantrel {
namespace {

using test::WidgetsTest;

TEST_F(WidgetsTest, ToastShowsAtTheBottomAndTheNextReplacesIt) {
    auto* content = show(new QLabel("page"), QSize(800, 600));
    Toast* first = toast(content, "Saved");
    Toast* second = toast(content, "Not enough stock: <b>Milk</b>", true);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());  // gone at once, not after its time
    EXPECT_EQ(Toast::current(), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->isError());
    EXPECT_EQ(second->message(), QStringLiteral("Not enough stock: <b>Milk</b>"));
    // With Qt's automatic format the label would take the <b> in the message for markup and hide
    // the tags, so a product name could change how the notice looks.
    EXPECT_EQ(second->findChild<QLabel*>("toastMessage")->textFormat(), Qt::PlainText);
    EXPECT_EQ(second->timeoutMs(), 4000);
    EXPECT_EQ(second->parentWidget(), window.get());
    // At the bottom of the window, centred, above the content.
    EXPECT_EQ(second->geometry().bottom(), window->height() - 16 - 1);
    // One pixel of slack covers the rounding of halves when a width is odd.
    EXPECT_NEAR(second->geometry().center().x(), window->width() / 2, 1);
    // The error notice is drawn on the error colour.
    const QColor bg = second->grab().toImage().pixelColor(second->width() - 4, second->height() / 2);
    EXPECT_EQ(bg, appColors().danger);
    window->resize(600, 500);
    QCoreApplication::processEvents();
    // QRect::bottom() is top + height - 1, so a 16 px gap under the toast in a window 500 high
    // gives 483, not 484.
    EXPECT_EQ(second->geometry().bottom(), 500 - 16 - 1);
    second->dismiss();
    EXPECT_EQ(Toast::current(), nullptr);
    EXPECT_EQ(toast(nullptr, "nowhere"), nullptr);
}

// In a dialog the notice stands above the dialog's buttons, so "Confirm" stays in reach; the
// main window keeps its notices at the bottom.
TEST_F(WidgetsTest, AnErrorNoticeInADialogLeavesItsButtonsUncovered) {
    show(new QLabel("page"), QSize(800, 600));
    QDialog* dialog = makeDialog(window.get(), QStringLiteral("confirmStock"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(QStringLiteral("Sell 3 × Milk?"), dialog));
    addDialogButtons(dialog, column, QStringLiteral("Confirm"));
    dialog->resize(420, 220);
    dialog->show();
    // The buttons need their laid-out places before the toast is put above them and their
    // rectangles are compared.
    QCoreApplication::processEvents();
    Toast* t = toast(dialog, QStringLiteral("Stock insuffisant : Lait demi-écrémé 1 L"), true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parentWidget(), dialog);
    for (const char* name : {"dialogOk", "dialogCancel"}) {
        auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr);
        // A button's own geometry is relative to its parent widget; mapping its corner to the
        // dialog puts it in the same coordinates as the toast, which is the dialog's child.
        const QRect r(b->mapTo(dialog, QPoint(0, 0)), b->size());
        EXPECT_FALSE(t->geometry().intersects(r)) << name;
    }
    // Keeping clear of the buttons must not push the notice out of the top of a dialog only 220
    // high.
    EXPECT_GE(t->geometry().top(), 0);
    t->dismiss();
    dialog->close();
}

TEST_F(WidgetsTest, ToastUndoStaysUntilItsButtonIsPressed) {
    auto* content = show(new QLabel("page"), QSize(800, 600));
    int undone = 0;
    Toast* t = toastUndo(content, "Product deleted", "Undo", [&] { ++undone; });
    EXPECT_EQ(t->timeoutMs(), 0);
    ASSERT_NE(t->actionButton(), nullptr);
    EXPECT_EQ(t->actionButton()->text(), QStringLiteral("Undo"));
    QTest::mouseClick(t->actionButton(), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    // No events are processed between the click and this check, so the press itself must end the
    // toast.
    EXPECT_EQ(Toast::current(), nullptr);
    // Replaced by another notice: its action never runs.
    Toast* again = toastUndo(content, "Party deleted", "Undo", [&] { ++undone; });
    toast(content, "Saved");
    EXPECT_FALSE(again->isVisible());
    // Still 1 from the click on the first toast.
    EXPECT_EQ(undone, 1);
}

// Waits for a visible confirm dialog and returns it, or null if none shows in time, so callers
// assert before use. The visibility test skips dialogs already answered that may not be deleted
// yet.
QDialog* openConfirm() {
    QDialog* found = nullptr;
    test::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "confirmDialog" && w->isVisible()) found = qobject_cast<QDialog*>(w);
        return found != nullptr;
    });
    return found;
}

TEST_F(WidgetsTest, ConfirmDialogAnswers) {
    test::useLook(Lang::Fr);
    auto* content = show(new QLabel("page"));
    QFuture<bool> yes = confirmDialog(content, "Supprimer <b>Lait</b> ?");
    QDialog* d = openConfirm();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->findChild<QLabel*>("confirmMessage")->text(), QStringLiteral("Supprimer <b>Lait</b> ?"));
    EXPECT_EQ(d->findChild<QLabel*>("confirmMessage")->textFormat(), Qt::PlainText);
    EXPECT_EQ(d->findChild<QPushButton*>("confirmCancel")->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(d->findChild<QPushButton*>("confirmOk")->text(), QStringLiteral("Confirmer"));
    EXPECT_FALSE(yes.isFinished());  // the caller was not blocked
    QTest::mouseClick(d->findChild<QPushButton*>("confirmOk"), Qt::LeftButton);
    EXPECT_TRUE(test::await(yes));

    QFuture<bool> no = confirmDialog(content, "?");
    d = openConfirm();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->findChild<QPushButton*>("confirmCancel"), Qt::LeftButton);
    EXPECT_FALSE(test::await(no));

    QFuture<bool> escaped = confirmDialog(content, "?");
    d = openConfirm();
    ASSERT_NE(d, nullptr);
    // Escape and closing the dialog press neither button, yet both must settle the future as
    // false, or the caller would wait for an answer that never comes.
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(test::await(escaped));

    QFuture<bool> closed = confirmDialog(content, "?");
    d = openConfirm();
    ASSERT_NE(d, nullptr);
    d->close();
    EXPECT_FALSE(test::await(closed));
}

TEST_F(WidgetsTest, CodesStayLeftToRightAndFollowTheLanguage) {
    test::useLook(Lang::Ar);
    auto* pin = new QLineEdit;
    keepLeftToRight(pin);
    show(pin);
    EXPECT_EQ(pin->layoutDirection(), Qt::LeftToRight);
    // Alignment is a set of flags, so one bit is tested. The digits run left to right, but the
    // text sits on the side where Arabic lines begin.
    EXPECT_TRUE(pin->alignment() & Qt::AlignRight);
    applyLanguage(Lang::En);
    QCoreApplication::processEvents();
    // The language switch moves the text to the other side of the field already on screen, while
    // its direction stays as it was.
    EXPECT_EQ(pin->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(pin->alignment() & Qt::AlignLeft);
}

}  // namespace
}  // namespace vantrel
