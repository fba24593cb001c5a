#pragma once
// What the widget checks of layout_checks.h cannot see: the rows a list paints itself (the cases
// of returns, a card per case with its texts and buttons; the old credit notes a sale's question
// lists, a card per credit note with its texts). In each shown list of `window`, the rows in view
// lie apart and each holds what it draws; each text stands inside its row, on one line as wide as
// it needs or on as many lines as its box is high; each button is as wide as its text, inside the
// list's width, clear of the texts and of the other buttons.

#include <QStringList>

#include <ostream>
#include <vector>

#include "layout_checks.h"

class QAbstractItemView;
class QWidget;

namespace vantrel::test {

std::vector<LayoutFinding> auditPaintedRows(QWidget* window);

// What a user cannot read in `window`: the findings of auditLayout and auditPaintedRows, as texts.
QStringList readingFindings(QWidget* window);

// Moves to the last row of `view` as the keyboard does (Ctrl+End) and waits until that row stands
// whole in view (a long list is laid out a batch at a time); false when it never does.
bool scrollToLastRow(QAbstractItemView* view);

}  // namespace vantrel::test

// Findings print as their lines when a test expects none.
inline void PrintTo(const QStringList& lines, std::ostream* out) { *out << lines.join(QLatin1Char('\n')).toStdString(); }

