#pragma once
// No slot of a dialog, form or screen runs on it once its destruction has begun.
//
// C++ destroys a widget from the outside in: its own destructor body, then its members, then its
// base classes, last ~QDialog (which hides the window) and ~QWidget (which clears the focus and
// deletes the children). Until ~QObject, every connection whose context is the widget still fires.
// So a field that held the focus loses it while its owner is already half gone, and what follows
// the focus-out (QLineEdit's editingFinished, a money field's check of what was typed, a list
// editor's delegate committing its data, an event filter that stores a typed setting) would call
// into members that no longer exist: a read of freed memory, a crash on another day.
//
// The guard is one filter on the application, set up for every program that links the app library
// (the program itself, the test programs, the gallery, the benchmarks) as the QApplication is
// made. When a widget takes the focus it notes the dynamic type of the widget and of each widget
// around it; a destructor that has begun changes that type back to a base class. A focus-out (or a
// focus about to change) reaching a widget of which one such widget is no longer what it was is
// taken there: nothing of the half-destroyed owner runs.
//
// What an owner must still do at its end it does from its own destructor body, while it is whole
// (the settings screen stores the settings typed and not yet stored there).

class QWidget;

namespace vantrel {

// Whether `widget` or a widget around it has begun its destruction since `widget` last took the
// focus (false for a widget that never had it). What the guard asks; tests ask it too.
bool focusOwnerTearingDown(const QWidget* widget);

// From now on `widget` and every widget in it go as a whole, without a word: whoever ends them
// (the end of a session) hides them and deletes them soon after. Hiding moves the focus, so a
// field typed in would end its typing into an owner that is going: the guard takes every focus-out
// reaching them, as for an owner whose destruction has begun, and what was typed goes with them.
void goingAsAWhole(QWidget* widget);

}  // namespace vantrel
