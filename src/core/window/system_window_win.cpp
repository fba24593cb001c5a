// Windows: the registry's apps theme, the immersive dark title bar, the diagnostics console and
// the COM apartment of the UI thread. Built only on Windows.
#include "core/window/system_window.h"

#include <QWidget>

#include <cstdio>
#include <ios>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dwmapi.h>
#include <io.h>
#include <objbase.h>

namespace vantrel::system_window {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDKs do not name it.
constexpr DWORD kImmersiveDarkMode = 20;

}  // namespace

bool systemPrefersDark() {
    DWORD light = 1;
    DWORD size = sizeof(light);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    // A missing value or one that is not a DWORD: the system default, light.
    return status == ERROR_SUCCESS && light == 0;
}

void applySystemTheme(QWidget* window) {
    if (window == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return;
    DWORD light = 1;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return;  // the title bar keeps the system default
    const BOOL dark = light == 0 ? TRUE : FALSE;
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    DwmSetWindowAttribute(hwnd, kImmersiveDarkMode, &dark, sizeof(dark));
}

bool isSystemThemeChange(const QByteArray& eventType, void* message) {
    if (eventType != "windows_generic_MSG" || message == nullptr) return false;
    return static_cast<const MSG*>(message)->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

void attachDiagnosticsConsole() {
    // Started from a prompt: its console already shows the output; nothing else to do.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!IsDebuggerPresent()) return;
    if (!AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

ComApartment::ComApartment() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    initialised_ = SUCCEEDED(hr);
}

ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

}  // namespace vantrel::system_window
