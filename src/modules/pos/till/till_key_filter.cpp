/*
 * Sends key presses made on the till to its search field, whichever of its widgets has the focus.
 * The application-wide filter hands each press to onKey, which lets it through untouched unless it
 * arrives at its target widget, nothing covers the till and no text field has the focus. What
 * remains is added to the field, which then takes the focus, or, for Enter, is handed to submit_.
 * Once the field has the focus, later keys, Enter included, are left to the field itself.
 */
#include "modules/pos/till/till_key_filter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/widgets/page_host.h"

namespace vantrel {

namespace {

// Read-only text edits and combo boxes that cannot be edited do not count, so keys pressed there
// still go to the search field.
bool isTextField(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    return false;
}

// Looks at the parents too, since the focus can sit on a child of an editable control; stops at
// the window, because parentWidget() would go on into the window that owns it.
bool inTextField(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (isTextField(w)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

}  // namespace

QString asciiDigits(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // U+0663 is 3 above U+0660, so it becomes '0' + 3 = '3'; characters outside both ranges
        // stay as they are.
        if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u'0' + (u - 0x06F0));
    }
    return text;
}

TillKeyFilter::TillKeyFilter(QWidget* till, QLineEdit* field, std::function<void(const QString&)> submit,
                             QObject* parent)
    : QObject(parent), till_(till), field_(field), submit_(std::move(submit)) {
    qApp->installEventFilter(this);
}

TillKeyFilter::~TillKeyFilter() {
    // qApp is null once the application object is gone.
    if (qApp) qApp->removeEventFilter(this);
}

bool TillKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;  // 1: releases, ShortcutOverride, …
    return onKey(watched, static_cast<QKeyEvent*>(event));
}

// A dialog, menu, sheet or another page above the till: its keys are its own.
bool TillKeyFilter::coveredOrGone() const {
    if (!till_ || !field_) return true;
    if (!till_->isVisible()) return true;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return true;
    if (pageOpenOver(till_)) return true;
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() != till_->window();
}

bool TillKeyFilter::onKey(QObject* receiver, QKeyEvent* event) {
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat()) return false;  // 1
    // Once per press: at the focus widget, or at the till's window when nothing has the focus.
    QWidget* focus = QApplication::focusWidget();
    if (!receiver->isWidgetType()) return false;
    if (focus ? receiver != focus : (!till_ || receiver != till_->window())) return false;
    // This also proves that field_ is alive, which the lines below rely on.
    if (coveredOrGone()) return false;             // 2, 3
    if (focus && inTextField(focus)) return false;  // 4
    // Shift is not in the list: capitals and shifted symbols need it.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;  // 5
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {  // 6
        const QString text = field_->text();
        // With nothing to submit, Enter goes on to the focus widget, such as a button.
        if (text.isEmpty()) return false;
        submit_(text);
        return true;
    }
    const QString typed = event->text();  // 7
    // Backspace (8), Tab (9) and Escape (27) carry text below 32 and arrow keys carry none; they
    // keep their usual effect.
    if (typed.isEmpty() || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 0x7f) return false;
    // A code left selected in the field (one that found nothing) gives way to the key, as it would
    // to a key typed in the field itself.
    const bool replace = field_->hasSelectedText() && field_->selectedText() == field_->text();
    field_->setText((replace ? QString() : field_->text()) + asciiDigits(typed));
    field_->setCursorPosition(static_cast<int>(field_->text().size()));
    field_->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace vantrel
