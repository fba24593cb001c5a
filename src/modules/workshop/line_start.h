#pragma once
// Data in another script than the interface's (a Latin name in Arabic, an Arabic one in French)
// stays at the start of its line instead of following its own direction.

class QLabel;

namespace vantrel {

// Aligns `label` to the start of the interface's reading direction, now and after every change of
// language; returns it.
QLabel* atLineStart(QLabel* label);

}  // namespace vantrel
