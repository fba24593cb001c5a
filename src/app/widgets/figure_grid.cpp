/*
 * Places cards row by row in equal columns, choosing the number of columns from the width.
 * columnsAt makes that choice from the widest least width among the cards shown, and arrange
 * follows it both to measure and to place. Hidden cards are left out throughout, so the ones after
 * them close up.
 */
#include "app/widgets/figure_grid.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vantrel {

FigureGrid::FigureGrid(std::vector<int> columnCounts, QWidget* parent, int gap)
    : ItemListLayout(parent), counts_(std::move(columnCounts)), gap_(gap) {
    setContentsMargins(0, 0, 0, 0);
    // front() and back() are read without a check later, and arrange divides by the count, so
    // there is at least one entry.
    if (counts_.empty()) counts_.push_back(1);
}

void FigureGrid::setMostColumns(std::function<int(int)> most) {
    most_ = std::move(most);
    invalidate();
}

std::vector<QLayoutItem*> FigureGrid::shown() const {
    std::vector<QLayoutItem*> out;
    for (QLayoutItem* item : items())
        if (!item->isEmpty()) out.push_back(item);
    return out;
}

// The least width every card asks, whatever its size policy says.
int FigureGrid::widestCard(const std::vector<QLayoutItem*>& cards) {
    int widest = 0;
    for (QLayoutItem* item : cards) widest = std::max(widest, leastSize(item).width());
    return widest;
}

int FigureGrid::columnsAt(int width) const {
    const std::vector<QLayoutItem*> cards = shown();
    const int most = most_ ? most_(width) : counts_.front();
    const int least = widestCard(cards);
    const QMargins m = contentsMargins();
    const int room = width - m.left() - m.right();
    int fewest = counts_.back();
    // Takes the first count that fits, which is the largest as long as the counts run downwards.
    // With {4, 2, 1}, cards of 200 and a gap of 12, four need 836 and two need 412, so a room of
    // 500 gives two. If none fits, the last count allowed is taken; if `most` rules out all of
    // them, the last in the list.
    for (int n : counts_) {
        if (n > most) continue;
        fewest = n;
        if (n * least + (n - 1) * gap_ <= room) return n;
    }
    return fewest;
}

QSize FigureGrid::minimumSize() const {
    const QMargins m = contentsMargins();
    int tallest = 0;
    for (QLayoutItem* item : shown()) tallest = std::max(tallest, item->minimumSize().height());
    return QSize(widestCard(shown()), tallest) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FigureGrid::sizeHint() const {
    const std::vector<QLayoutItem*> cards = shown();
    int wanted = 0;
    for (QLayoutItem* item : cards) wanted = std::max(wanted, item->sizeHint().width());
    // Fewer cards than columns ask no room for empty places; with no card, n is 0 and max keeps
    // the gaps from going negative.
    const int n = std::min<int>(static_cast<int>(cards.size()), counts_.front());
    const QMargins m = contentsMargins();
    const int width = n * wanted + std::max(0, n - 1) * gap_ + m.left() + m.right();
    return {width, heightForWidth(width)};
}

int FigureGrid::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Qt::LayoutDirection dir = direction();
    const std::vector<QLayoutItem*> cards = shown();
    const int n = columnsAt(rect.width());
    // Rounded down: 501 with two columns and a gap of 12 gives 244 each, and the odd pixel stays
    // at the row's end.
    const int columnWidth = std::max(0, (area.width() - (n - 1) * gap_) / n);
    int y = area.y();
    for (size_t first = 0; first < cards.size(); first += static_cast<size_t>(n)) {
        const size_t end = std::min(cards.size(), first + static_cast<size_t>(n));
        int rowHeight = 0;
        // The whole row is measured before any card is placed, since all its cards get the height
        // of the tallest.
        for (size_t i = first; i < end; ++i) {
            QLayoutItem* item = cards[i];
            const int h = item->hasHeightForWidth() ? item->heightForWidth(columnWidth) : item->sizeHint().height();
            rowHeight = std::max({rowHeight, h, item->minimumSize().height()});
        }
        if (apply) {
            for (size_t i = first; i < end; ++i) {
                const int column = static_cast<int>(i - first);
                const QRect box(area.x() + column * (columnWidth + gap_), y, columnWidth, rowHeight);
                cards[i]->setGeometry(QStyle::visualRect(dir, area, box));
            }
        }
        y += rowHeight + gap_;
    }
    // The loop adds a gap after the last row too, taken back here: two rows of 90 move y by 204
    // and use 192. Without cards there is no gap to take back.
    const int used = cards.empty() ? 0 : y - gap_ - area.y();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace vantrel
