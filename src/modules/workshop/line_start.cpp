#include "modules/workshop/line_start.h"

#include <QLabel>

#include "app/theme/ui_language.h"

namespace vantrel {

QLabel* atLineStart(QLabel* label) {
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (currentL().rightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    return label;
}

}  // namespace vantrel
