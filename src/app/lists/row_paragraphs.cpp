/*
 * Measures and draws text through one layout routine, so both break lines by the same rules.
 * layParagraph does the breaking; paragraphHeight and drawParagraph each build a QTextLayout and
 * hand it over, and itemsInLines tries ever shorter texts against paragraphHeight until one fits.
 */
#include "app/lists/row_paragraphs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vantrel {

int layParagraph(QTextLayout& layout, int width, Qt::LayoutDirection dir, bool wrap, int* lines) {
    // Alignments are physical here: the start of a line is the right side in right-to-left text.
    QTextOption option((dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    option.setTextDirection(dir);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int n = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++n;
        // Without wrapping only the first line is kept, so a line separator in the text adds no
        // height.
        if (!wrap) break;
    }
    layout.endLayout();
    if (lines) *lines = n;
    // Rounded up so a height of 33.2 reserves 34 pixels and the last line is not clipped.
    return static_cast<int>(std::ceil(y));
}

int paragraphHeight(const QString& text, const QFont& font, int width, Qt::LayoutDirection dir, int* lines) {
    QTextLayout layout(text, font);
    return std::max(layParagraph(layout, width, dir, true, lines), QFontMetrics(font).height());
}

void drawParagraph(QPainter* p, const QRect& box, const QString& text, const QFont& font, Qt::LayoutDirection dir,
                   bool wrap) {
    QTextLayout layout(text, font, p->device());
    const int h = layParagraph(layout, box.width(), dir, wrap);
    const int top = wrap ? box.top() : box.top() + (box.height() - h) / 2;
    layout.draw(p, QPointF(box.left(), top));
}

QString itemsInLines(const QStringList& items, const QFont& font, int width, Qt::LayoutDirection dir, int maxLines,
                     int* height) {
    const QString dot = QStringLiteral(" · ");
    const auto fits = [&](const QString& text) {
        int lines = 0;
        *height = paragraphHeight(text, font, width, dir, &lines);
        return lines <= maxLines;
    };
    const QString all = items.join(dot);
    if (fits(all)) return all;
    // With five items the first try keeps four and ends in "… (+1)", the next keeps three and ends
    // in "… (+2)". A single item skips the loop.
    for (qsizetype k = items.size() - 1; k >= 1; --k) {
        const QString some = QStringList(items.mid(0, k)).join(dot) + dot + QStringLiteral("… (+%1)").arg(items.size() - k);
        if (fits(some)) return some;
    }
    // One item longer than the room: cut at its end.
    const QFontMetrics fm(font);
    // Wrapped lines leave unused ends that elision does not count, so four average characters are
    // held back: width 200, two lines and an average of 7 give 400 - 28 = 372.
    const QString cut = fm.elidedText(all, Qt::ElideRight, width * maxLines - fm.averageCharWidth() * 4);
    // Called only to set height, which still holds the measure of the last text that did not fit.
    fits(cut);
    return cut;
}

}  // namespace vantrel
