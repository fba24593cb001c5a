#pragma once
// Items side by side that go on to a new line when the width runs out, as chips do. Each item is
// given at most the whole width, so one long chip shortens instead of widening its window; a
// right-to-left widget fills its lines from the right.

#include "app/widgets/item_list_layout.h"

namespace vantrel {

class FlowLayout : public ItemListLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    int gap_;
};

}  // namespace vantrel
