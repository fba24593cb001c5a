#include "runner/main_window.h"

#include "app/root_view.h"

namespace vantrel {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Vantrel"));
    // Qt scales logical pixels to the monitor's DPI itself.
    resize(1280, 720);
    move(10, 10);
    setCentralWidget(createRootView(this));
}

}  // namespace vantrel
