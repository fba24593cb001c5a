#pragma once

#include <QMainWindow>

namespace vantrel {

// The program's one top-level window; the application view fills it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace vantrel
