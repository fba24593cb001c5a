#pragma once
// The money screen's small dialogs open with their title on top.

#include <functional>

#include <QString>

class QDialog;
class QVBoxLayout;

namespace vantrel {

class L;

// The dialog's layout, its title first: `title()` in the view's language, in the window's bar and
// on top, while the dialog is open.
QVBoxLayout* titledDialogLayout(QDialog* dialog, std::function<QString(const L&)> title);

}  // namespace vantrel
