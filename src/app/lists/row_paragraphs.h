#pragma once
// Words a delegate paints in its rows: laid out in lines of a width from the start side of the
// view's direction, measured, drawn, and a list of items kept to a few lines ("a · b · … (+3)").

#include <QString>
#include <QStringList>
#include <Qt>

class QFont;
class QPainter;
class QRect;
class QTextLayout;

namespace vantrel {

// Lays `layout` out in lines of `width` in `dir` (one line when `wrap` is false); returns its
// height and, through `lines`, how many lines it took.
int layParagraph(QTextLayout& layout, int width, Qt::LayoutDirection dir, bool wrap, int* lines = nullptr);
// The height `text` takes in lines of `width`, at least one line's.
int paragraphHeight(const QString& text, const QFont& font, int width, Qt::LayoutDirection dir, int* lines = nullptr);
// `text` in `box` (on screen) from the start side of `dir`: on as many lines as it takes, or on
// one line centred in the box's height when `wrap` is false.
void drawParagraph(QPainter* p, const QRect& box, const QString& text, const QFont& font, Qt::LayoutDirection dir,
                   bool wrap = true);
// `items` joined by " · " on at most `maxLines` lines of `width`: all of them when they fit, else
// the first ones that do and "… (+n)", else the whole cut at its end; its height in `height`.
QString itemsInLines(const QStringList& items, const QFont& font, int width, Qt::LayoutDirection dir, int maxLines,
                     int* height);

}  // namespace vantrel
