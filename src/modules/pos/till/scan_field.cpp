#include "modules/pos/till/scan_field.h"

#include <QKeyEvent>

#include <utility>

namespace vantrel {

namespace {

bool typesText(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = event->text();
    return !typed.isEmpty() && typed.at(0).unicode() >= 32 && typed.at(0).unicode() != 0x7f;
}

}  // namespace

ScanField::ScanField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != unfound_) unfound_.clear();
    });
}

void ScanField::showUnfound(const QString& code) {
    setText(code);
    unfound_ = code;
    selectAll();
}

void ScanField::keyPressEvent(QKeyEvent* event) {
    if (holdsUnfound()) {
        if (typesText(event)) {
            clear();  // whatever became of the selection, the code gives way to the key
        } else if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter &&
                   event->key() != Qt::Key_Shift && !(event->modifiers() & Qt::ControlModifier)) {
            unfound_.clear();  // moving or deleting in it: the cashier edits the code
        }
    }
    QLineEdit::keyPressEvent(event);
}

// The press that brings the focus back keeps the code selected; a press in the focused field
// places the cursor to edit it.
void ScanField::mousePressEvent(QMouseEvent* event) {
    const bool refocus = std::exchange(pressFocused_, false) && holdsUnfound();
    if (!refocus) unfound_.clear();
    QLineEdit::mousePressEvent(event);
    if (refocus) selectAll();
}

void ScanField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The focus comes before the press that brought it.
    pressFocused_ = event->reason() == Qt::MouseFocusReason;
    if (holdsUnfound()) selectAll();
}

void ScanField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);  // deselects
    if (holdsUnfound()) selectAll();
}

}  // namespace vantrel
