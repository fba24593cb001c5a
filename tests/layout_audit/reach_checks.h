#pragma once
// What a user cannot read whole although the widget has its width: a button's, tab's or group's
// "&" taken as a shortcut mark and hidden ("Profit & loss" shown as "Profit _loss"), and a label
// whose letters reach past the room it shows (the tails and dots of Arabic letters below the line).

#include <vector>

#include "layout_checks.h"

class QCalendarWidget;
class QWidget;

namespace vantrel::test {

// Buttons, tabs and group titles of `window` whose text holds a lone "&": it is not shown.
std::vector<LayoutFinding> auditLostAmpersands(QWidget* window);

// Plain one-line labels of `window` whose drawn letters reach above or below the part of the
// label that shows (its own rectangle, less what its containers cut); check boxes, radio buttons,
// buttons and tabs likewise, and fields, whose text and placeholder are clipped inside their padding.
std::vector<LayoutFinding> auditInkHeight(QWidget* window);

// A calendar whose rows of days do not all show whole (the bottom row cut by its view, or lower
// than the others), or that numbers its weeks where the program's other calendars do not.
std::vector<LayoutFinding> auditCalendarRows(const QCalendarWidget* calendar);

// Fields whose completer drops a list drawn without the program's list look (Qt's own completer
// rows ignore the style sheet: no padding, the text against the edge).
std::vector<LayoutFinding> auditCompleterLists(QWidget* window);

// Empty, editable multi-line fields of a fixed height, filled as a user would with as many lines as
// their height nearly holds (Latin and the deepest Arabic letters on each): every line shows whole,
// without a scroll bar.
std::vector<LayoutFinding> auditFixedHeightFields(QWidget* window);

// Completer lists (a field's suggestions), opened as typing opens them: the text of a row keeps
// the room from the list's edge every other list keeps (its rows' padding).
std::vector<LayoutFinding> auditCompleterPadding(QWidget* window);

// Field labels standing side by side on one row whose lines do not share one baseline (one
// stands lower than the other by a few pixels).
std::vector<LayoutFinding> auditRowBaselines(QWidget* window);

// The ampersands, the completers' lists and the letters' height.
std::vector<LayoutFinding> auditReach(QWidget* window);

}  // namespace vantrel::test
