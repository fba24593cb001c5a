#pragma once
// How every painted row of a list starts: the theme's colours, the view's direction and whether
// the mouse is over the row, with the painter saved, antialiased and laid out in that direction.
// The delegate restores the painter when the row is drawn.
//
//   const auto [colors, scheme, dir, hovered] = startRowPaint(p, option);
//   …
//   p->restore();

#include <QStyleOptionViewItem>

class QPainter;

namespace vantrel {

struct AppColors;
struct ColorScheme;

struct RowPaint {
    const AppColors& colors;
    const ColorScheme& scheme;
    Qt::LayoutDirection dir;
    bool hovered;
};

RowPaint startRowPaint(QPainter* p, const QStyleOptionViewItem& option);

}  // namespace vantrel
