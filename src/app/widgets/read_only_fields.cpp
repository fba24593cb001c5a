/*
 * Finds a form's fields by widget class and switches them between editable and read-only, through
 * setReadOnly where the class has it and by disabling the others.
 */
#include "app/widgets/read_only_fields.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vantrel {

// Reaches only the children that exist at the call. Passing false also enables drop-downs and
// ticks the form had disabled for reasons of its own.
void setFieldsReadOnly(QWidget* root, bool readOnly) {
    for (auto* field : root->findChildren<QLineEdit*>()) field->setReadOnly(readOnly);
    for (auto* field : root->findChildren<QPlainTextEdit*>()) field->setReadOnly(readOnly);
    for (auto* field : root->findChildren<QTextEdit*>()) field->setReadOnly(readOnly);
    for (auto* field : root->findChildren<QAbstractSpinBox*>()) field->setReadOnly(readOnly);
    for (auto* box : root->findChildren<QComboBox*>()) box->setEnabled(!readOnly);
    // Ticks and choices; a push button is an action, which the form hides or keeps.
    for (auto* tick : root->findChildren<QAbstractButton*>())
        if (tick->isCheckable() && !tick->inherits("QPushButton")) tick->setEnabled(!readOnly);
}

}  // namespace vantrel
