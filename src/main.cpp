#include <QApplication>

#include "app/platform/platform_services.h"
#include "runner/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto program = vantrel::startVantrel(vantrel::systemPlatformServices());
    return app.exec();
}
