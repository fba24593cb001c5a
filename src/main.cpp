#include <QApplication>

#include "runner/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    vantrel::MainWindow window;
    window.show();
    return app.exec();
}
