#pragma once
// "Stores": one row per store of this installation (the one in use marked), each with its menu
// (open, rename, delete another), and "Add a store" under them.

#include <QWidget>

class QVBoxLayout;

namespace vantrel {

class AppScope;

class StoresSection : public QWidget {
    Q_OBJECT
public:
    StoresSection(AppScope* scope, QWidget* parent = nullptr);

private:
    void rebuild();
    AppScope* scope_;
    QVBoxLayout* rows_;
};

}  // namespace vantrel
