#pragma once
// The chip of the sign-in and first-run screens: the open store's label and a menu of every
// store, "Add a store" and, with more than one store, "Delete a business".

#include <QToolButton>

namespace vantrel {

class AppScope;

class StorePickerChip : public QToolButton {
    Q_OBJECT
public:
    StorePickerChip(AppScope* scope, QWidget* parent = nullptr);

private:
    void rebuild();
    AppScope* scope_;
};

}  // namespace vantrel
