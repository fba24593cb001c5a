#pragma once
// Rows the user adds to a dialog (a payment's methods), one under the other. The list stands whole
// and its window grows with each row, as long as the window's frame fits in its screen's free
// area; past that the rows scroll, the window stops at the screen's foot, and what stands beside
// the list (totals, the buttons) stays in view however many rows there are. A window the user makes
// taller gives its list the room.

#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

namespace vantrel {

class GrowingRows : public QScrollArea {
public:
    explicit GrowingRows(QWidget* parent = nullptr);

    // Where the rows go.
    QVBoxLayout* rows() const { return rows_; }
    // Shows `row` (one of the rows) once the list has made room for it: a row just added stands in
    // view even when the list scrolls.
    void bringIntoView(QWidget* row);
    // Makes room for rows just added or grown now rather than at the next turn of the event loop:
    // the list, and its window as far as the screen lets it, take their new height before a click
    // or a screenshot can land on rows still squeezed into the old one.
    void settleNow();

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fit();
    int wholeHeight() const;

    QVBoxLayout* rows_;
    QPointer<QWidget> window_;    // whose size and screen set the room
    QPointer<QWidget> shownRow_;  // kept in view while the list makes room, until the user scrolls
    int least_ = 0;               // the height the list asks for at least
    int leastWidth_ = 0;          // the rows' least width when it was last asked for
    bool fitting_ = false;
};

}  // namespace vantrel
