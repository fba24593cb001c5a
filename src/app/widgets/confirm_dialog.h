#pragma once
// A yes/no question in a modal dialog that does not block the caller.

#include <QFuture>
#include <QString>

class QPushButton;
class QWidget;

namespace vantrel {

// What Enter answers in a question.
enum class EnterAnswers {
    confirm,  // the confirming button
    // "Cancel": for a question whose confirming answer drops what the user typed (a form closed,
    // a held sale or an open order thrown away). Such a question often comes up while codes are
    // being scanned, and a scanner ends each code with Enter: that Enter, meant for the screen
    // below, keeps the typing. The user confirms with a click (or Tab and Enter).
    cancel,
};

// Shows `message` with "Cancel" (false) and "Confirm" (true); any other way of closing the
// dialog (Escape, the window's close button) gives false.
QFuture<bool> confirmDialog(QWidget* context, const QString& message, EnterAnswers enter = EnterAnswers::confirm);

// Makes `keep` the button Enter presses in its dialog, with the focus, and `drop` one that
// only a click or the focus makes pressed: the question's default keeps what the user typed.
void enterKeeps(QPushButton* keep, QPushButton* drop);

}  // namespace vantrel
