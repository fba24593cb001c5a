#pragma once
// What a user sees wrong in a window, found from its widgets: a label, button, chip, field, tab or
// table heading whose text is wider than the room it is given (an ellipsis the design puts there
// aside; a button's or heading's text measured as Qt lays it out, to the fraction of a pixel past
// which it clips the text and the letters' ends with it), a
// widget that stands partly outside its window or is cut by its container, and a number of a
// mixed text whose groups the bidirectional algorithm reorders ("45 000" read as "000 45").

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace vantrel::test {

// One thing found: which widget (class, object name, its text) and what is wrong with it.
struct LayoutFinding {
    QString widget;
    QString problem;
    QString text() const { return widget + QStringLiteral(": ") + problem; }
};

// Every finding in the visible widgets of `window` (a top-level widget: the main window or a dialog).
std::vector<LayoutFinding> auditLayout(QWidget* window);

// A dialog opened over the main window `main` (a top-level widget) that stands partly outside it,
// or away from its centre: placed by the program elsewhere (at the screen's corner, its title bar
// off screen) or grown to one side after it was placed. `slack` is what the window frames of the
// platform may move it by.
std::vector<LayoutFinding> auditPlacement(QWidget* dialog, QWidget* main, int slack = 4);

// A window lower than its contents need at its width: its layout then lays them over one another
// or cuts them (a wrapped paragraph over the buttons above it, a label on the field under it).
std::vector<LayoutFinding> auditWindowHeight(QWidget* window);

// Texts and icons of `window` drawn in nearly the colour behind them (dark text on a dark card,
// a light icon on a light rail), read from the window's own picture.
std::vector<LayoutFinding> auditContrast(QWidget* window);

// How far apart two colours read: the ratio of their relative luminances (1 for the same colour,
// 21 for black on white).
double contrastRatio(QRgb a, QRgb b);

// The colour most pixels of `area` in `image` have: what stands behind its text or icon.
QRgb mostCommon(const QImage& image, const QRect& area);

// Where a closed drop-down shows its chosen text, as its style lays it out.
QRect comboTextField(const QComboBox* c);

// Whether a number of `text`, laid out in a paragraph of `direction` with `font`, shows its digit
// groups out of their reading order.
bool numberReordered(const QString& text, const QFont& font, Qt::LayoutDirection direction);

}  // namespace vantrel::test
