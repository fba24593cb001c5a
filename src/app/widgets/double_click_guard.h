#pragma once
// The second press of a double-click counts only in the window its first press went to. When the
// first click closes a window (a dialog's button, a list row that chooses and closes) or opens one
// (a button that brings a dialog up under the pointer), the window system still calls the next
// press the second click of a pair, and it lands on whatever the first click uncovered or brought:
// a cart's "+", a "Pay" button, a dialog's "Delete". Nobody aimed at that: it does nothing.
//
// One filter on the application covers every button and field of the program; lists that count
// taps themselves (the till's tiles, the restaurant's dishes and tables) apply the same rule per item.

class QApplication;

namespace vantrel {

// Installs the filter on the application once; later calls do nothing.
void installDoubleClickGuard(QApplication& app);

}  // namespace vantrel
