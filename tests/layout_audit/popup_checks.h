#pragma once
// What a window hides until the user opens it, and what the text checks of layout_checks.h do not
// measure: the list of each drop-down (a row cut at the bottom, a row lower than its text), the
// chosen text of a closed drop-down cut by its field, each row of a list of texts to choose from
// lower than its letters, each calendar (a day name cut to an ellipsis, digits other than 0–9)
// whether it stands in a dialog or pops up under a date field, the headings of a table (over the
// side of the column its cells keep to) and its cells' text (clear of the edge), and digits other
// than 0–9 in any text.

#include <vector>

#include "layout_checks.h"

class QComboBox;
class QWidget;

namespace vantrel::test {

// Opens each drop-down list and date field's calendar of `window` in turn, checks it and closes it;
// checks the calendars, tables and texts shown.
std::vector<LayoutFinding> auditPopupsAndTables(QWidget* window);

// Opens the list of one drop-down as a tap opens it, checks it and closes it.
std::vector<LayoutFinding> auditDropDown(QComboBox* box);

}  // namespace vantrel::test
