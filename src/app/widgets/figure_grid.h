#pragma once
// Cards side by side in equal columns: as many columns as the width holds with every card at
// least as wide as it asks (a figure card asks the width of its figure whole), so a narrow page
// or a long figure takes fewer columns instead of cutting a figure. The counts of columns it may
// take are given, most first ({4, 2, 1}: four cards never stand three over one). A right-to-left
// widget fills its rows from the right; each row is as tall as its tallest card.

#include <functional>
#include <vector>

#include "app/widgets/item_list_layout.h"

namespace vantrel {

class FigureGrid : public ItemListLayout {
public:
    explicit FigureGrid(std::vector<int> columnCounts, QWidget* parent = nullptr, int gap = 12);

    // The most columns the page allows at a width (a narrow page's two); the first count when none.
    void setMostColumns(std::function<int(int width)> most);

    // The columns taken at `width`, and at the width the grid has now.
    int columnsAt(int width) const;
    int columns() const { return columnsAt(geometry().width()); }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    std::vector<QLayoutItem*> shown() const;
    static int widestCard(const std::vector<QLayoutItem*>& cards);

    std::vector<int> counts_;
    std::function<int(int)> most_;
    int gap_;
};

}  // namespace vantrel
