#pragma once
// A hand-made layout (chips that flow, a grid of figure cards): it keeps its items in a list of its
// own, in the order they were added, deletes them with itself, and places them by an `arrange` of
// its own, which also tells the height they take at a width.

#include <QLayout>
#include <QList>

namespace vantrel {

class ItemListLayout : public QLayout {
public:
    using QLayout::QLayout;
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;

protected:
    // Places the items in `rect` when `apply`, and tells the height they take there.
    virtual int arrange(const QRect& rect, bool apply) const = 0;

    const QList<QLayoutItem*>& items() const { return items_; }
    // The direction of the widget it lays out: a right-to-left one is filled from the right.
    Qt::LayoutDirection direction() const;
    // What `item` needs at the least: a widget's own minimum, not the one its size policy would
    // make of its hint.
    static QSize leastSize(const QLayoutItem* item);

private:
    QList<QLayoutItem*> items_;
};

}  // namespace vantrel
