#include "runner/main_window.h"

namespace vantrel {

MainWindow::MainWindow(QWidget* content, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Vantrel"));
    // Qt scales logical pixels to the monitor's DPI itself.
    resize(1280, 720);
    move(10, 10);
    setCentralWidget(content ? content : new QWidget(this));
}

}  // namespace vantrel
