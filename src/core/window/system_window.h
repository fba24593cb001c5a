#pragma once
// The few things of the main window that only the operating system knows: whether it prefers a
// dark look, a title bar that follows it, a console for diagnostics, and the COM apartment of the
// UI thread. One implementation per platform, chosen by the build: Windows reads its registry and
// asks DWM; elsewhere the window manager draws the title bar and there is no console to attach.

#include <QByteArray>

class QWidget;

namespace vantrel::system_window {

// Windows: HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize "AppsUseLightTheme"
// is 0 (a missing or unreadable value means light). Elsewhere: the platform's palette as Qt
// started with it, read once before the program's own palette replaces it.
bool systemPrefersDark();

// Windows: a dark title bar exactly when the system prefers dark (DWM attribute 20). Elsewhere
// nothing. Safe on a window without a native handle yet (it does nothing then).
void applySystemTheme(QWidget* window);

// Whether a native message announces that the system's colours changed
// (WM_DWMCOLORIZATIONCOLORCHANGED on Windows); never elsewhere.
bool isSystemThemeChange(const QByteArray& eventType, void* message);

// Windows: attaches to the console of the parent process; without one, and only under a
// debugger, opens a new console; standard output and error then write to it. Elsewhere nothing:
// the streams are already those of the terminal or the log.
void attachDiagnosticsConsole();

// The UI thread's COM apartment (apartment-threaded) for the lifetime of this object; made before
// the QApplication. Nothing elsewhere.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_ = false;
};

}  // namespace vantrel::system_window
