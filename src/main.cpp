#include <QApplication>

#include "core/window/system_window.h"
#include "runner/start_up.h"

int main(int argc, char** argv) {
    using namespace vantrel;
#if defined(Q_OS_LINUX)
    // Every date read from the store is shown in local time. Without TZ, the C library reads
    // /etc/localtime again for each conversion (a long list pays it per row, about 20 times the
    // conversion itself); naming the same file once lets it load the zone a single time.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
#endif
    // Before Qt: the console for diagnostics (where the system has one) and the UI thread's COM.
    system_window::attachDiagnosticsConsole();
    const system_window::ComApartment com;
    QApplication app(argc, argv);
    return runVantrel(app);
}
