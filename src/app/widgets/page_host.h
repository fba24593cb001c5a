#pragma once
// Full-window pages and the back-office form host.
//
// A page covers the whole window of the screen that opened it, under a bar with a back button and
// its title, until it is closed; the screen below keeps its state. A back-office form opens as a
// dialog (its content at most 560 × 720) when the window is at least 700 wide, else as a page.
// Both answer through a future when they close, so the caller never blocks. In both, Enter in a
// field presses the form's confirming button (the push button it marked default with setDefault),
// and Enter on a focused button presses that button.

#include <QFuture>
#include <QString>

class QWidget;

namespace vantrel {

inline constexpr int kFormDialogMinWindowWidth = 700;
inline constexpr int kFormDialogMaxWidth = 560;
inline constexpr int kFormDialogMaxHeight = 720;

// Shows `page` over `context`'s window under `title`; the future gives the result passed to
// closeHost, or 0 when the user leaves (the back button, Escape). The page is deleted when closed.
QFuture<int> pushPage(QWidget* context, QWidget* page, const QString& title);

// Shows a form: a dialog when the window is at least 700 wide, else a page. Same answer as pushPage
// (0 when dismissed).
QFuture<int> showFormHost(QWidget* context, QWidget* content, const QString& title);

// Closes the page or dialog that holds `content` with `result`. Does nothing when `content` is not
// in one.
void closeHost(QWidget* content, int result);

// Gives the page or dialog that holds `content` a new title (a page's title after a change of
// language). Does nothing when `content` is not in one.
void setHostTitle(QWidget* content, const QString& title);

// Whether a page is open over `widget`'s window (key handlers of the screen below leave keys alone).
bool pageOpenOver(const QWidget* widget);

// Closes every page open over `window` for good (the end of a session): each answers 0, as when the
// user leaves it, and the dialogs it had put aside close too (rejected) instead of coming back.
void closePagesOver(QWidget* window);

}  // namespace vantrel
