#pragma once
// The program's one top-level window, titled "Vantrel" with the program's icon. As a normal window
// it stands at (10, 10) of the screen's free area with 1280 × 720 logical pixels (Qt scales them
// to the monitor and follows DPI changes), or less on a smaller screen, its frame always inside
// that area. The application view fills it. Its title bar follows the system's light or dark
// choice where the system lets the program choose (core/window/system_window.h). Closing it
// tears the view down: its runners stop and the hub's port is released before the loop ends.

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

namespace vantrel {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* content = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The application view, until the window closed.
    QWidget* view() const { return view_; }
    // Deletes the view now (nothing when already done).
    void releaseView();
    // The window state when the window was first shown (none before).
    std::optional<Qt::WindowStates> firstShownState() const { return firstShown_; }

    // The program's icon from the PNGs in <assets>/icons.
    static QIcon programIcon();

signals:
    // The window was closed (after its view was released).
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> view_;
    std::optional<Qt::WindowStates> firstShown_;
};

}  // namespace vantrel
