#pragma once
// What a user reads of the text a widget paints: the pieces it draws that stand wholly inside the
// part of it its parents and its window let show, from the left. A figure drawn past its card's
// edge reads as what is left of it ("780 DA" of "12 780 DA"), which this tells apart from the
// figure the widget was given.

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "support/painted_text.h"

namespace vantrel::test {

// The part of `w` (in its own coordinates) that its parents, up to its window, do not cut off.
// Where nothing of it shows, its right stands left of its left (or its bottom above its top), so
// a caller still tells a figure cut away sideways from one scrolled out of view.
inline QRect shownPartOf(const QWidget* w) {
    int left = 0, top = 0, right = w->width() - 1, bottom = w->height() - 1;
    QPoint offset(0, 0);  // of `w` inside the ancestor looked at
    for (const QWidget* p = w; p->parentWidget() != nullptr && !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        const QRect room = p->parentWidget()->rect().translated(-offset);
        left = std::max(left, room.left());
        top = std::max(top, room.top());
        right = std::min(right, room.right());
        bottom = std::min(bottom, room.bottom());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The pieces of text `w` paints (its children's too), where they land in `w`'s coordinates.
inline std::vector<PaintedText> paintedPieces(QWidget* w) {
    PaintedTextDevice device(w->size());
    w->render(&device);
    return device.pieces();
}

// Whether `piece` stands wholly inside the columns of `area` (half a pixel of rounding allowed).
inline bool standsInside(const PaintedText& piece, const QRect& area) {
    return piece.at.x() >= area.left() - 0.5 && piece.at.x() + piece.width <= area.right() + 1 + 0.5;
}

// The text `w` shows: on each line (the pieces on one baseline, from the top), the pieces it
// paints that stand wholly inside the part of it shown, from the left; the lines joined by '\n'.
inline QString shownText(QWidget* w) {
    std::vector<PaintedText> pieces = paintedPieces(w);
    const QRect shown = shownPartOf(w);
    std::stable_sort(pieces.begin(), pieces.end(), [](const PaintedText& a, const PaintedText& b) {
        return qAbs(a.at.y() - b.at.y()) >= 0.5 ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    QStringList lines;
    qreal baseline = -1e9;
    for (const PaintedText& p : pieces) {
        if (qAbs(p.at.y() - baseline) >= 0.5) {
            lines << QString();
            baseline = p.at.y();
        }
        if (standsInside(p, shown)) lines.last() += p.text;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vantrel::test
