#include <QApplication>

#include "core/window/system_window.h"
#include "runner/start_up.h"

int main(int argc, char** argv) {
    using namespace vantrel;
    // Before Qt: the console for diagnostics (where the system has one) and the UI thread's COM.
    system_window::attachDiagnosticsConsole();
    const system_window::ComApartment com;
    QApplication app(argc, argv);
    return runVantrel(app);
}
