#pragma once
// For widgets built by a function rather than a class of their own (a dialog put together from
// labels and buttons): `apply` sets their texts now and again at every change of language, so an
// open dialog takes a new language as a screen does. It goes with `widget`.

#include <functional>

#include "app/theme/ui_language.h"
#include "l10n/l10n.h"

class QLabel;
class QWidget;

namespace vantrel {

void followLanguage(QWidget* widget, std::function<void()> apply);

// The widget's text (anything with setText: a label, a button, a money field's label through
// setLabel's own wrapper) is `text` in the view's language, now and after every change.
template <class W>
W* bindText(W* widget, const Text& text) {
    followLanguage(widget, [widget, t = &text] { widget->setText(currentL()(*t)); });
    return widget;
}

// A field's label in the forms' label style, `text` in the view's language.
QLabel* fieldLabel(const Text& text, QWidget* parent);

// A message on `label` (a field's error under it): `text` in the view's language, worded again at
// every change of language for as long as it is the one shown; none empties and hides the label.
void showLiveText(QLabel* label, const Text* text);

}  // namespace vantrel
