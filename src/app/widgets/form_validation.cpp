#include "app/widgets/form_validation.h"

#include <QMetaObject>
#include <QWidget>

namespace vantrel {

bool shownOnForm(const QWidget* field, const QWidget* form) {
    // Hidden by the form's own choice only: a widget just made or moved to another column is
    // hidden too until its parent's layout shows it a moment later, and that one the user sees.
    for (const QWidget* w = field; w != nullptr && w != form; w = w->parentWidget()) {
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return false;
        if (w->isWindow()) break;
    }
    return true;
}

bool validateForm(QWidget* form) {
    bool allValid = true;
    QWidget* firstInvalid = nullptr;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->metaObject()->indexOfMethod("validate()") < 0) continue;
        // The words of a check show only while it refuses: what decides is its field.
        const QWidget* field = w->focusProxy() != nullptr ? w->focusProxy() : w;
        if (!shownOnForm(field, form)) continue;
        bool valid = true;
        QMetaObject::invokeMethod(w, "validate", Qt::DirectConnection, Q_RETURN_ARG(bool, valid));
        if (!valid) {
            allValid = false;
            if (firstInvalid == nullptr) firstInvalid = w;
        }
    }
    if (firstInvalid != nullptr) firstInvalid->setFocus(Qt::OtherFocusReason);
    return allValid;
}

}  // namespace vantrel
