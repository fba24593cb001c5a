#pragma once
// A wrapping grid of painted cards at most `maxWidth` wide with a fixed width-to-height ratio and
// equal gaps, over any list model. A tap and a long press (or the context menu) are told apart, and
// a press that travels (a drag) is neither.

#include <QListView>
#include <QTimer>

#include "app/widgets/item_taps.h"

namespace vantrel {

class CardGridView : public QListView {
    Q_OBJECT
public:
    CardGridView(int maxWidth, double ratio, int gap, int margin, QWidget* parent = nullptr);

    int columns() const { return columns_; }
    // The card's own size (without the gap that follows it).
    QSize cardSize() const { return card_; }
    int gap() const { return gap_; }
    // A cell holds a card and the gap around it: what a delegate's sizeHint gives.
    QSize cellSize() const { return cell_; }
    // The card inside the cell `cell` (a delegate's option.rect).
    QRect cardRect(const QRect& cell) const;

    // Each tap counts: the second of a quick pair is a tap of its own, and Enter on the current card
    // taps it (a menu, where each tap adds one dish). Off, the second tap of a double-click is
    // dropped (a floor, where a tap opens an order and a quick pair would open two).
    void setEachTapCounts(bool on) { eachTapCounts_ = on; }

signals:
    void tapped(const QModelIndex& index);
    void longPressed(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void relayout();

    int maxWidth_;
    double ratio_;
    int gap_;
    int columns_ = 1;
    QSize card_;
    QSize cell_;
    QTimer hold_;
    ItemTaps taps_{this};
    bool held_ = false;
    bool eachTapCounts_ = false;
};

}  // namespace vantrel
