#pragma once
// The figures a window shows, each whole: an amount or a count standing alone (a card's value, a
// total, a balance, the amount at a row's end) must read as the program wrote it. A figure cut at
// its start ("780 DA" of 12 780 DA) or its end reads as another, real figure; an ellipsis in place
// of its digits hides it. Every label whose text is a figure is read as the user sees it (the
// pieces it paints inside the part of it the window shows), and so is every figure a list paints
// in its rows or a widget of the program paints itself (a chart's amount), and every amount or
// quantity a field holds, which must have the field's room for its text. In a table, a figure set
// in smaller type than the table's other figures while its cell has room for it at their size is
// found too: fitted to a width it does not take, it reads as a lesser amount.

#include <QString>

#include <vector>

#include "layout_checks.h"

class QWidget;

namespace vantrel::test {

// Whether `text` is a figure alone: digits in groups, with a sign, a decimal part and the
// currency symbol ("12 780 DA", "-4 500,50 DA", "7"), or such a figure elided ("1 234…").
bool isFigure(const QString& text);

// Every figure of `window` not shown whole: which widget, what it reads and what it was given.
std::vector<LayoutFinding> auditFigures(QWidget* window);

}  // namespace vantrel::test
