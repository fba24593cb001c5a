#pragma once
// Small dialogs that open without blocking: a dialog is built, opened window-modal over the screen
// that asked and answers through a future when it closes.

#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>

#include "l10n/l10n.h"

class QBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vantrel {

// A new dialog over `context`'s window, deleted when closed. It accepts only when its fields check
// (validateForm): a field's error keeps it open.
QDialog* makeDialog(QWidget* context, const QString& objectName);

// Makes accepting `dialog` (one of makeDialog) run `step` once its fields check, instead of closing
// it: the step does its work and closes the dialog (done(QDialog::Accepted)) when it is done, or
// leaves it open with its words when the work was refused. Each accept while the dialog is open
// runs the step again; the step keeps itself from running twice at once.
void acceptThrough(QDialog* dialog, std::function<void()> step);

// The dialog's layout, its title first: `title()` in the view's language, in the window's bar and
// on top, while the dialog is open.
QVBoxLayout* titledDialogLayout(QDialog* dialog, std::function<QString(const L&)> title, int spacing = 8);
QVBoxLayout* titledDialogLayout(QDialog* dialog, const Text& title, int spacing = 8);

// "Cancel" (rejects) and a filled confirming button (accepts, default) in a row at the end of
// `layout`, after `leading` (a third action, e.g. a delete, at the row's start) when given; the
// confirming button is returned.
QPushButton* addDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& okText, QWidget* leading = nullptr);
// The same with the confirming button's wording, which then follows the view's language while the
// dialog is open (as "Cancel" always does).
QPushButton* addDialogButtons(QDialog* dialog, QBoxLayout* layout, const Text& okText, QWidget* leading = nullptr);

// Opens `dialog`; the future gives its result code (QDialog::Rejected, Accepted, or a done(n)).
QFuture<int> openDialog(QDialog* dialog);

}  // namespace vantrel
