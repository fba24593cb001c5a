#pragma once
// A window that grows after it was placed (a dialog whose "Options >>" unfolds more fields) may
// reach past the bottom of the screen, its buttons out of reach. Kept on screen, it is moved back
// inside the screen's free area each time it is shown or resized, and made no larger than it.

class QWidget;

namespace vantrel {

// From now on `window` (a top-level widget) stays inside the available area of its screen.
void keepOnScreen(QWidget* window);

// From now on `dialog` (a top-level widget with a parent) stands centred over its parent's window
// when it is shown and each time it grows or shrinks (a dialog whose content arrives after it
// opened), inside its screen's free area, until the user moves it: wherever the window system or
// anything else placed it first.
void keepCentredOverWindow(QWidget* dialog);

}  // namespace vantrel
