#include "runner/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QScreen>

#include "app/widgets/keep_on_screen.h"
#include "core/assets/asset_dir.h"
#include "core/window/system_window.h"

namespace vantrel {

MainWindow::MainWindow(QWidget* content, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowIcon(programIcon());
    // Logical pixels: Qt scales them to the monitor's DPI and follows DPI changes itself. The size
    // it has as a normal window (it is first shown maximised), no larger than the screen's free
    // area: a 1280 × 720 window stood past the right edge of a 1024 × 768 screen.
    const QRect free = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1280 + 20, 720 + 20);
    resize(QSize(1280, 720).boundedTo(free.size() - QSize(20, 20)));
    move(free.topLeft() + QPoint(10, 10));
    view_ = content ? content : new QWidget;
    setCentralWidget(view_);
    // Whatever makes it a normal window again (leaving full screen, the title bar's button, a page
    // that asks for more room), its frame stays inside the screen's free area.
    keepOnScreen(this);
}

MainWindow::~MainWindow() { releaseView(); }

QIcon MainWindow::programIcon() {
    QIcon icon;
    const QDir dir(assetDir() + QStringLiteral("/icons"));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = dir.filePath(QStringLiteral("vantrel-%1.png").arg(size));
        if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

void MainWindow::releaseView() {
    if (!view_) return;
    QWidget* view = takeCentralWidget();
    // The view's scope stops the runners and releases the hub's port as it goes; the store's
    // database stays with the host, which closes it after its queue.
    delete view;
    view_ = nullptr;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!firstShown_) {
        firstShown_ = windowState();
        system_window::applySystemTheme(this);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    // After the close returns: the view may be the one that asked for it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            releaseView();
            emit closed();
        },
        Qt::QueuedConnection);
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (system_window::isSystemThemeChange(eventType, message)) system_window::applySystemTheme(this);
    return QMainWindow::nativeEvent(eventType, message, result);
}

}  // namespace vantrel
