#pragma once
// Two pieces on one line, the first at the start and the second at the end (a label and its
// figure, a title and its button), as long as both fit; in a narrower room the second goes to a
// line of its own under the first, still at the end. Neither is cut to keep them side by side: the
// line breaks instead, and the layout asks no more width than the wider of the two. A start piece
// that grows sideways (a search field) takes the line's free width, and the line breaks when less
// than its least is left. A start piece whose text wraps (a name, a name with a line under it) is
// as wide as its text on one line: it shares the line with the end piece when both fit there, and
// otherwise takes the whole line above the end piece, wrapping only where that line is too short.
//
// Add the start piece first, then the end piece. On one line both stand centred, or at its top or
// foot when set so (setAlignment with Qt::AlignTop or Qt::AlignBottom).

#include "app/widgets/item_list_layout.h"

namespace vantrel {

class StartEndLayout : public ItemListLayout {
public:
    explicit StartEndLayout(QWidget* parent = nullptr, int spacing = 12, int lineGap = 0);

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    int gap_;
    int lineGap_;
};

}  // namespace vantrel
