#include "app/widgets/form_validation.h"

#include <QMetaObject>
#include <QWidget>

namespace vantrel {

bool shownOnForm(const QWidget* field, const QWidget* form) { return field == form || field->isVisibleTo(form); }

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
