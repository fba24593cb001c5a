#pragma once
// A window that grows after it was placed (a dialog whose "Options >>" unfolds more fields) may
// reach past the bottom of the screen, its buttons out of reach. Kept on screen, it is moved back
// inside the screen's free area each time it is shown, resized or made a normal window again, and
// made no larger than it as far as its contents let it shrink (a list that scrolls). A window the
// manager lays out itself (maximised, full screen) is left to it.
//
// A dialog stands centred over the window it was opened from. A window manager places a window
// itself when it maps it, frames it, and answers a move or a resize in its own time, so a dialog is
// placed again whenever the window system reports it elsewhere than asked (placed, framed, grown)
// until it stands there, and left where the user drags it.

#include <optional>

class QApplication;
class QWidget;

namespace vantrel {

// From now on `window` (a top-level widget) stays inside the available area of its screen.
void keepOnScreen(QWidget* window);

// From now on `dialog` (a top-level widget with a parent) stands centred over its parent's window
// when it is shown and each time it grows or shrinks (a dialog whose content arrives after it
// opened), inside its screen's free area and no taller than it as far as its contents let it
// shrink, until the user moves it: wherever the window system or anything else placed it first.
// Contents that can grow without end (rows the user adds) keep the buttons in reach by scrolling
// (GrowingRows).
void keepCentredOverWindow(QWidget* dialog);

// The most height `window` may have for its frame, as the window system has it now, to stand
// inside its screen's free area; none for a window on no screen.
std::optional<int> mostHeightOnScreen(const QWidget* window);

// Every dialog opened over a window is kept centred over it (keepCentredOverWindow) from its first
// showing, except one the program placed itself before showing it (a sheet rising from the
// window's foot). Installed on the application once; later calls do nothing.
void keepDialogsCentred(QApplication& app);

}  // namespace vantrel
