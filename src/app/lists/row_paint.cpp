/*
 * Reads theme, direction and hover into one value, and saves the painter before altering it so the
 * caller's restore undoes both changes.
 */
#include "app/lists/row_paint.h"

#include <QPainter>

#include "app/theme/apply_theme.h"

namespace vantrel {

RowPaint startRowPaint(QPainter* p, const QStyleOptionViewItem& option) {
    const RowPaint row{appColors(), currentTheme().scheme, option.direction,
                       (option.state & QStyle::State_MouseOver) != 0};
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setLayoutDirection(row.dir);
    return row;
}

}  // namespace vantrel
