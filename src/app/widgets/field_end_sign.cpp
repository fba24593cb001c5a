/*
 * Moves a label to the end side of a line edit and sets the edit's text margins, so that what is
 * typed stops before it.
 */
#include "app/widgets/field_end_sign.h"

#include <QLabel>
#include <QLineEdit>

namespace vantrel {

void placeAtFieldEnd(QLineEdit* edit, QLabel* sign, bool rightToLeft, int edge, int gap) {
    sign->adjustSize();
    const int w = sign->text().isEmpty() ? 0 : sign->sizeHint().width();
    sign->move(rightToLeft ? edge : edit->width() - edge - w, (edit->height() - sign->height()) / 2);
    const int room = w == 0 ? 0 : w + gap;
    // The other side goes back to 0, so a call after a change of direction leaves no old room.
    edit->setTextMargins(rightToLeft ? room : 0, 0, rightToLeft ? 0 : room, 0);
}

}  // namespace vantrel
