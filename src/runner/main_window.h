#pragma once

#include <QMainWindow>

namespace vantrel {

// The program's one top-level window; `content` (the application view) fills it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* content = nullptr, QWidget* parent = nullptr);
};

}  // namespace vantrel
