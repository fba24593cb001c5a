#include "modules/workshop/line_start.h"

#include <QLabel>

#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"

namespace vantrel {

QLabel* atLineStart(QLabel* label) {
    // An absolute side, so it is set again when the language changes the reading direction.
    followLanguage(label, [label] {
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                            (currentL().rightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    });
    return label;
}

}  // namespace vantrel
