#pragma once
// Windows as a window manager shows them: the program on X11 with openbox, as a user's desktop
// runs it (the placement checks run so on a virtual display, see under_window_manager.sh). A
// manager places a window when it maps it, draws a frame around it and takes the program's moves
// and resizes in its own time, so where a window stands is read from the X server itself (over a
// connection of the test's own), once the manager has left it still.

#include <QRect>

#include <optional>
#include <vector>

#include "layout_checks.h"

class QWidget;

namespace vantrel::test {

// Whether the windows are shown by a window system with a manager (the xcb platform), rather
// than the offscreen platform that places a window at once where the program asks.
bool underWindowManager();

// Where the X server has a top-level window: its own area, and the frame the manager drew around
// it (the manager's window holding it; its own area when it has none).
struct OnScreen {
    QRect client;
    QRect frame;
};

// `window` as the X server has it now, or nothing when it is not mapped.
std::optional<OnScreen> onScreen(const QWidget* window);

// Waits (a few seconds at most) until the manager has mapped `window`, framed it and left it
// still, and tells where it stands then; nothing when it never settled.
std::optional<OnScreen> placedByWindowManager(QWidget* window);

// Asks the manager, over the test's own connection as another program would, to give `window` a
// client area of `size`: what the user does dragging its frame's corner. The window learns of it
// from the window system, as of a drag.
void resizeAsUser(QWidget* window, QSize size);

// A dialog as placed by the manager (`at`): its frame inside the screen's free area, each of its
// shown buttons inside that area too, and, unless `centred` is false (a sheet placed on purpose),
// its frame centred over `main`'s own area as far as the free area lets it. `slack` is the
// rounding allowed.
std::vector<LayoutFinding> auditPlacedDialog(QWidget* dialog, const OnScreen& at, QWidget* main, bool centred,
                                             int slack = 2);

}  // namespace vantrel::test
