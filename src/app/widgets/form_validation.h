#pragma once
// Checking every field of a form before it is saved.

class QWidget;

namespace vantrel {

// Calls `validate()` on every field under `form` that declares it (Q_INVOKABLE bool validate(),
// as MoneyField does) and that the user can see there, so each shows its error; focuses the first
// invalid one. Returns whether all are valid.
//
// A field hidden by a switch or a choice of the form (a product's stock once "Track stock" is
// off, a section folded away) is not checked: the form never refuses for words the user cannot
// see, and a form that hides a field saves nothing of it either. A check that stands beside its
// field (a FieldCheck) counts as shown when the field that takes its focus is.
bool validateForm(QWidget* form);

// Whether `field` shows on `form` as far as the form decides: neither it nor a widget between
// them was hidden (hide(), setVisible(false)). The form itself may not be on screen yet, and a
// field just added waits for its layout to show it: both count as shown.
bool shownOnForm(const QWidget* field, const QWidget* form);

}  // namespace vantrel
