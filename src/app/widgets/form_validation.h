#pragma once
// Checking every field of a form before it is saved.

class QWidget;

namespace vantrel {

// Calls `validate()` on every field under `form` that declares it (Q_INVOKABLE bool validate(),
// as MoneyField does), so each shows its error; focuses the first invalid one. Returns whether
// all are valid.
bool validateForm(QWidget* form);

}  // namespace vantrel
