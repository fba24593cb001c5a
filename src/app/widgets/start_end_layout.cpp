#include "app/widgets/start_end_layout.h"

#include <QStyle>

#include <algorithm>

namespace vantrel {

StartEndLayout::StartEndLayout(QWidget* parent, int spacing, int lineGap)
    : ItemListLayout(parent), gap_(spacing), lineGap_(lineGap) {
    setContentsMargins(0, 0, 0, 0);
}

QSize StartEndLayout::sizeHint() const {
    QSize size;
    for (QLayoutItem* item : items()) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        size.setWidth(size.width() + (size.width() > 0 ? gap_ : 0) + hint.width());
        size.setHeight(std::max(size.height(), hint.height()));
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// The wider of the two at its least: the end piece can always go under the start piece.
QSize StartEndLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : items())
        if (!item->isEmpty()) size = size.expandedTo(leastSize(item));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

namespace {

// Far wider than any line: the height a piece takes there is its height on one line.
constexpr int kUnbounded = 1 << 20;

// The least width at which `item`, whose text wraps, keeps the height `oneLine` it takes unwrapped:
// found between `least` (which wraps it) and `most` (which does not).
int unwrappedWidth(const QLayoutItem* item, int oneLine, int least, int most) {
    while (least + 1 < most) {
        const int mid = least + (most - least) / 2;
        if (item->heightForWidth(mid) <= oneLine) most = mid;
        else least = mid;
    }
    return most;
}

}  // namespace

int StartEndLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Qt::LayoutDirection dir = direction();
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items())
        if (!item->isEmpty()) shown.push_back(item);
    const QMargins m = contentsMargins();
    if (shown.empty()) return m.top() + m.bottom();
    QLayoutItem* label = shown.front();
    QLayoutItem* figure = shown.size() > 1 ? shown[1] : nullptr;
    const auto fitted = [&](QLayoutItem* item, int width) {
        const int w = std::min(width, std::max(0, area.width()));
        return QSize(w, item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height());
    };
    const auto place = [&](QLayoutItem* item, int x, int y, QSize size) {
        if (apply) item->setGeometry(QStyle::visualRect(dir, area, QRect(QPoint(x, y), size)));
    };
    if (figure == nullptr) {
        const bool grows = (label->expandingDirections() & Qt::Horizontal) != 0;
        const QSize size = fitted(label, grows ? area.width() : label->sizeHint().width());
        place(label, area.x(), area.y(), size);
        return size.height() + m.top() + m.bottom();
    }
    const int figureWidth = std::min(figure->sizeHint().width(), area.width());
    // A start piece that grows (a search field) takes what the end piece leaves, down to its least.
    const bool grows = (label->expandingDirections() & Qt::Horizontal) != 0;
    int labelWidth = grows ? leastSize(label).width() : label->sizeHint().width();
    if (!grows && label->hasHeightForWidth()) {
        // A text that wraps asks, by its hint, a width that breaks a longer text in lines: it is as
        // wide as it reads on one line instead, or the whole line's width when it needs more. So it
        // shares the line with the end piece when both fit on it, and otherwise has the line above
        // it, wrapping only where the line itself is too short for it.
        const int oneLine = label->heightForWidth(kUnbounded);
        const int least = std::min(leastSize(label).width(), area.width());
        labelWidth = label->heightForWidth(area.width()) <= oneLine
                         ? unwrappedWidth(label, oneLine, std::max(0, least - 1), area.width())
                         : area.width();
    }
    if (labelWidth + gap_ + figureWidth <= area.width()) {
        // One line, both centred on it; each piece as wide as it asks, so a text of the other
        // script stays at its side.
        const QSize labelSize = fitted(label, grows ? area.width() - gap_ - figureWidth : labelWidth);
        const QSize figureSize = fitted(figure, figureWidth);
        const int height = std::max(labelSize.height(), figureSize.height());
        // Centred, or at the line's top or foot where the piece was set so (a total in line with
        // the fields beside it, under their labels).
        const auto down = [height](const QLayoutItem* item, int itemHeight) {
            const Qt::Alignment v = item->alignment() & Qt::AlignVertical_Mask;
            if (v & Qt::AlignTop) return 0;
            if (v & Qt::AlignBottom) return height - itemHeight;
            return (height - itemHeight) / 2;
        };
        place(label, area.x(), area.y() + down(label, labelSize.height()), labelSize);
        place(figure, area.x() + area.width() - figureWidth, area.y() + down(figure, figureSize.height()), figureSize);
        return height + m.top() + m.bottom();
    }
    // Two lines: the start piece, then the end piece at the end under it.
    const QSize labelSize = fitted(label, grows ? area.width() : labelWidth);
    const QSize figureSize = fitted(figure, figureWidth);
    place(label, area.x(), area.y(), labelSize);
    place(figure, area.x() + area.width() - figureWidth, area.y() + labelSize.height() + lineGap_, figureSize);
    return labelSize.height() + lineGap_ + figureSize.height() + m.top() + m.bottom();
}

}  // namespace vantrel
