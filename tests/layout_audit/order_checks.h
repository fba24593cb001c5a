#pragma once
// What a user sees in the wrong order or on the wrong side of a window: a dialog's "Cancel" after
// its confirming button, a title standing on the far side of the interface's reading direction, a
// paragraph of a multi-line field reordered by the field's direction ("12 rue Didouche Mourad" shown
// as "rue Didouche Mourad 12" in Arabic), and the pieces of a mixed text ("Vantrel · الإصدار
// 0.1.8.2", "فيتامين C × 4") read out of their order in the interface's direction.

#include <QFont>
#include <QString>

#include <vector>

#include "layout_checks.h"

class QWidget;

namespace vantrel::test {

// In a dialog, any "Cancel" (by its text, its rejecting role in a button box or its name) that
// stands after a confirming button (filled, the default one, or accepting in a button box) of the
// same row, in the reading order of the interface.
std::vector<LayoutFinding> auditCancelFirst(QWidget* window);

// Titles (labels in the title or page-title style) whose text leans to the far side of the row
// they stand in, in the interface's reading direction.
std::vector<LayoutFinding> auditTitleSide(QWidget* window);

// Every empty, editable multi-line field is typed into as a user would (a Latin paragraph led by a
// number, then an Arabic one), checked and emptied again: each paragraph keeps its own reading
// order and starts at the interface's start side.
std::vector<LayoutFinding> auditFieldParagraphs(QWidget* window);

// Whether the pieces of `text` split at " · " and " × " stand out of their order along `reading`
// (the interface's direction) once laid out in a paragraph of `paragraph` with `font`.
bool piecesOutOfOrder(const QString& text, const QFont& font, Qt::LayoutDirection paragraph,
                      Qt::LayoutDirection reading);

// Labels, buttons and pills whose pieces (see piecesOutOfOrder) read out of order.
std::vector<LayoutFinding> auditPieceOrder(QWidget* window);

// All of the above.
std::vector<LayoutFinding> auditOrder(QWidget* window);

}  // namespace vantrel::test
