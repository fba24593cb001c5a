// Linux and the other non-Windows platforms: the window manager draws the title bar, and the
// program's streams are already those of its terminal or log.
#include "core/window/system_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace vantrel::system_window {

bool systemPrefersDark() {
    // The palette as the platform gave it: read once, before the program's own replaces it.
    static const bool platformDark = [] {
        if (QCoreApplication::instance() == nullptr) return false;
        return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    }();
    return platformDark;
}

void applySystemTheme(QWidget*) {}

bool isSystemThemeChange(const QByteArray&, void*) { return false; }

void attachDiagnosticsConsole() {}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

}  // namespace vantrel::system_window
