#pragma once
// The windows of a session go with it.
//
// A dialog opened over a screen is a window of its own, most often a child of the program's
// window so that it opens centred there: it outlives the screen that opened it. When the session
// ends (the idle sign-out, signing out, a store switched, replaced or emptied) or the screens are
// built again (another business type, other rights), nothing of the old session may stay over
// the sign-in page or the new screens, where its Save would write as nobody or continue into a
// screen already gone.
//
// endSessionWindows closes, at once and before the next page shows, every menu and popup, every
// dialog and sheet shown (whatever its parent: the program's window, a screen or none), every page
// over the program's window and the dialogs a page put aside, and the notice whose button acts for
// the session (an "Undo"; Toast::keepAtTheSessionsEnd keeps the program's own). Each window is
// closed as its Cancel would close it, so its caller hears "nothing done" (a sale already recorded
// still goes back to the till), without its own refusal to be dismissed and without a word: the
// focus leaving a field typed in is not heard (teardown_guard.h), and what was typed and not saved
// goes with it. Each is deleted once the event loop runs. A window opened later belongs to what
// comes next.

class QWidget;

namespace vantrel {

// Ends every window other than `view`'s own window (the program's window, which stays), and the
// pages over it.
void endSessionWindows(QWidget* view);

}  // namespace vantrel
