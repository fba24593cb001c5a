#pragma once
// For widgets built by a function rather than a class of their own (a dialog put together from
// labels and buttons): `apply` sets their texts now and again at every change of language, so an
// open dialog takes a new language as a screen does. It goes with `widget`.

#include <functional>

class QWidget;

namespace vantrel {

void followLanguage(QWidget* widget, std::function<void()> apply);

}  // namespace vantrel
