#pragma once
// What Enter does in a dialog's one-line fields, as a user presses it there: it presses the
// dialog's confirming button (its filled one, or the few named in enter_checks.cpp), or nothing,
// but never another button that merely comes first after the field (a picture or file picker, a
// printing, a date button, a secondary action).

#include <vector>

#include "layout_checks.h"

class QWidget;

namespace vantrel::test {

// Each editable one-line field of the dialog `window` (nothing when it is no dialog) whose Enter
// presses a button that is not its confirming one. The buttons are only watched: what they would do is not run.
std::vector<LayoutFinding> auditEnter(QWidget* window);

}  // namespace vantrel::test
