#pragma once
// What a user sees wrong in a window that is not a matter of room: a choice that looks the same
// chosen or not, an icon standing away from its text, a multi-line field or a dialog's buttons in
// the other direction than the view's, a count read on the wrong side of the name it counts.

#include <QFont>
#include <QString>

#include <vector>

#include "layout_checks.h"

class QWidget;

namespace vantrel::test {

// Every checkable button (push button, tool button; check boxes and radio buttons have their mark)
// drawn in both states, from the window's picture: it must look clearly different chosen and not
// chosen, and keep its text readable when chosen. Each button is put back as it was.
std::vector<LayoutFinding> auditCheckedLooks(QWidget* window);

// Buttons with an icon and a text whose picture shows a wide empty stretch between the two.
std::vector<LayoutFinding> auditIconBesideText(QWidget* window);

// Multi-line text fields whose first line starts on the other side than the view's start side.
std::vector<LayoutFinding> auditFieldDirection(QWidget* window);

// In a dialog's row of actions at its foot, a "Cancel" that stands after the confirming (filled)
// button in the reading order of the view.
std::vector<LayoutFinding> auditDialogButtonOrder(QWidget* window);

// Texts of the form "<name> × <count>" whose count, laid out in a paragraph of `direction` with
// `font`, does not stand at the end of the line in reading order ("فيتامين 4 × C").
bool countOutOfPlace(const QString& text, const QFont& font, Qt::LayoutDirection direction);

// All of the above, the texts' counts included, in that order (the checked looks last: they
// redraw the buttons).
std::vector<LayoutFinding> auditLook(QWidget* window);

}  // namespace vantrel::test
