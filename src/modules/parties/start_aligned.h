#pragma once
// A label showing data (a name, an address, a date and number) at the start side of the layout
// around it. A plain QLabel aligns by its text's own direction, so a French name in the Arabic
// layout would stand on the left.

#include <QLabel>

namespace vantrel {

inline void alignToStart(QLabel* label, Qt::LayoutDirection around) {
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (around == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

inline void alignToStart(QLabel* label) { alignToStart(label, label->layoutDirection()); }

}  // namespace vantrel
