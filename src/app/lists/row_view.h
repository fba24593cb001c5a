#pragma once
// A list of MoneyRows. Inside a scrolling page it takes the height of its rows and no room at
// all when empty (`fitsContent`); as the body of a page it scrolls itself. A tap on a row, a tap
// on one of its buttons, and a long press (or the context menu) on a row are told apart.

#include <QListView>

class QTimer;

namespace vantrel {

class MoneyRowDelegate;
class MoneyRowModel;

class MoneyRowList : public QListView {
    Q_OBJECT
public:
    MoneyRowList(bool cards, bool fitsContent, QWidget* parent = nullptr);

    MoneyRowModel* rowModel() const { return model_; }
    MoneyRowDelegate* rowDelegate() const { return delegate_; }
    // The centre of a row's button, in viewport coordinates (for tests and accessibility).
    QPoint actionCenter(int row, int action) const;

    QSize sizeHint() const override;

signals:
    void rowClicked(int row);
    void actionClicked(int row, int action);
    void longPressed(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    int contentHeight() const;

    MoneyRowModel* model_;
    MoneyRowDelegate* delegate_;
    bool fits_;
    QTimer* hold_;
    QPoint pressedAt_;
    int pressedRow_ = -1;
    int laidOutWidth_ = -1;
    bool held_ = false;
};

}  // namespace vantrel
